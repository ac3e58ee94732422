#pragma once

#include "telephony/CallLine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace qb {

// The client of the router's call monitor: a TCP connection to host and port, made 100 ms after
// it is asked for and made again `retryMs` after every error or disconnect, as long as a host
// is set. Each complete line the router sends comes out of Line(). UI thread.
class TCallMonitor final : public QObject {
    Q_OBJECT
public:
    explicit TCallMonitor(int retryMs = 2000, QObject* parent = nullptr);
    ~TCallMonitor() override;

    // The address to connect to; an empty host stops connecting. Takes effect at the next
    // TryConnect.
    void SetAddress(const QString& host, quint16 port);
    // (Re)connects after 100 ms; nothing without a host or once closed.
    void TryConnect();
    // Closes the connection for good (shutdown).
    void Close();
    // Lets the connection go and stops retrying, until the next TryConnect.
    void Disconnect();

    bool Connected() const;
    // A connection is open or being made.
    bool Active() const;
    bool RetryPending() const { return FRetry.isActive(); }
    // Neither connected, nor connecting, nor about to: only a new TryConnect brings it back.
    bool Idle() const { return !Active() && !FRetry.isActive() && !FDelay.isActive(); }
    int RetryMs() const { return FRetryMs; }
    QString Host() const { return FHost; }

Q_SIGNALS:
    void Line(const QString& line);
    // The connection came up (true) or went (false).
    void StatusChanged(bool connected);

private:
    void Open();
    void Lost();
    void Read();
    // Lets the socket go; reports the loss of a connection that was up.
    void Drop();

    QString FHost;
    quint16 FPort = 0;
    int FRetryMs;
    bool FClosed = false;
    QTimer FDelay; // the 100 ms before a connect
    QTimer FRetry;
    // Owned as a child; a socket that is let go is deleted from the event loop.
    QPointer<QTcpSocket> FSocket;
    bool FUp = false;
    TLineFramer FFramer;
};

} // namespace qb
