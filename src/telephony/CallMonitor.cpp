#include "telephony/CallMonitor.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace qb {

TCallMonitor::TCallMonitor(int retryMs, QObject* parent)
    : QObject(parent)
    , FRetryMs(retryMs)
{
    FDelay.setSingleShot(true);
    FDelay.setInterval(100);
    connect(&FDelay, &QTimer::timeout, this, &TCallMonitor::Open);
    FRetry.setSingleShot(true);
    FRetry.setInterval(FRetryMs);
    connect(&FRetry, &QTimer::timeout, this, [this] {
        if (!Active())
            TryConnect();
    });
}

TCallMonitor::~TCallMonitor()
{
    FUp = false; // no one is told any more
    Close();
}

void TCallMonitor::SetAddress(const QString& host, quint16 port)
{
    FHost = host.trimmed();
    FPort = port;
}

void TCallMonitor::TryConnect()
{
    if (FClosed || FHost.isEmpty())
        return;
    FDelay.start();
}

void TCallMonitor::Close()
{
    FClosed = true;
    FDelay.stop();
    FRetry.stop();
    Drop();
}

void TCallMonitor::Disconnect()
{
    FDelay.stop();
    FRetry.stop();
    Drop();
}

bool TCallMonitor::Connected() const
{
    return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

bool TCallMonitor::Active() const
{
    return FSocket && FSocket->state() != QAbstractSocket::UnconnectedState;
}

void TCallMonitor::Drop()
{
    FFramer.Clear();
    if (FSocket) {
        FSocket->disconnect(this);
        FSocket->abort();
        // Its signals may be on their way, or this may run inside one of them.
        FSocket->deleteLater();
        FSocket = nullptr;
    }
    if (FUp) {
        FUp = false;
        Q_EMIT StatusChanged(false);
    }
}

void TCallMonitor::Open()
{
    if (FClosed || FHost.isEmpty())
        return;
    Drop();
    auto* socket = new QTcpSocket(this);
    FSocket = socket;
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The router is on the local network, and its call monitor is no web request: a proxy the
    // desktop names for the web (which the web requests follow) would only stand in the way.
    socket->setProxy(QNetworkProxy::NoProxy);
    connect(socket, &QTcpSocket::connected, this, [this] {
        FUp = true;
        Q_EMIT StatusChanged(true);
    });
    connect(socket, &QTcpSocket::readyRead, this, &TCallMonitor::Read);
    connect(socket, &QTcpSocket::disconnected, this, &TCallMonitor::Lost);
    connect(socket, &QTcpSocket::errorOccurred, this, &TCallMonitor::Lost);
    socket->connectToHost(FHost, FPort);
}

void TCallMonitor::Lost()
{
    if (FClosed || !FSocket)
        return;
    Drop();
    FRetry.start(FRetryMs);
}

void TCallMonitor::Read()
{
    if (!FSocket)
        return;
    const QPointer<QTcpSocket> socket = FSocket;
    const QStringList lines = FFramer.Add(socket->readAll());
    for (const QString& line : lines) {
        if (FSocket != socket)
            return;
        Q_EMIT Line(line);
    }
}

} // namespace qb
