#pragma once

#include "shell/PictureFetch.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace qb {

// Fetches pictures over HTTP(S) with Qt's network classes: the transfer runs in Qt's network
// thread and the body is decoded on a worker thread, so the bar never waits. A transfer that
// stalls for `timeoutMs` or grows beyond `maxBytes` is abandoned, as is a picture larger than
// 4096 pixels a side. UI thread.
class TNetPictureFetch final : public QObject, public IPictureFetch {
    Q_OBJECT
public:
    explicit TNetPictureFetch(int timeoutMs = 5000, qint64 maxBytes = 8 << 20, QObject* parent = nullptr);
    ~TNetPictureFetch() override;

    void Fetch(const QUrl& address, TDone done) override;

private:
    int FTimeoutMs;
    qint64 FMaxBytes;
    QNetworkAccessManager FNet;
};

} // namespace qb
