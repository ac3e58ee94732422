/*
 * Downloads a picture over http or https and hands it to a callback as (ok, image). The request
 * has a transfer timeout, bypasses caches, and is aborted once the received or announced size
 * passes the byte limit. A status-200 body within the limit is decoded on a worker thread and
 * reported back on this object's thread. ok only reflects the download: the image is null when
 * decoding fails or the picture is too large.
 */
#include "shell/NetPictureFetch.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace qb {

namespace {

constexpr int KMaxSide = 4096;

QImage Decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // size() reads only the header, so pictures beyond 4096 on a side, or of unknown size, are
    // refused before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > KMaxSide || size.height() > KMaxSide)
        return {};
    QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TNetPictureFetch::TNetPictureFetch(int timeoutMs, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , FTimeoutMs(timeoutMs)
    , FMaxBytes(maxBytes)
{
}

// Disconnecting first keeps the finished handlers, which use this object, from running during the
// aborts.
TNetPictureFetch::~TNetPictureFetch()
{
    // The replies are children of the manager and go with it, without a finished signal.
    const auto replies = FNet.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
    }
}

void TNetPictureFetch::Fetch(const QUrl& address, TDone done)
{
    const QString scheme = address.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) {
        // The callback is queued even for a refused address, so it never runs inside Fetch; it is
        // dropped if this object goes first.
        QTimer::singleShot(0, this, [done] { done(false, QImage()); });
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(FTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillbar"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    QNetworkReply* reply = FNet.get(request);
    const qint64 maxBytes = FMaxBytes;
    // An abort ends the reply with an error, so done reports false through the finished handler.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            done(false, QImage());
            return;
        }
        // Reading one byte past the limit shows whether the body exceeded it.
        const QByteArray body = reply->read(FMaxBytes + 1);
        if (body.size() > FMaxBytes) {
            done(false, QImage());
            return;
        }
        // The watcher belongs to this object, so done is called on its thread after decoding on
        // the pool.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, done] {
            watcher->deleteLater();
            done(true, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(Decode, body));
    });
}

} // namespace qb
