#include "core/UdpSockUtil.h"

#include "notify/NetMessage.h"

#include <QHostInfo>
#include <QNetworkDatagram>

namespace qb {

TUdpSockUtil::TUdpSockUtil(QObject* parent)
    : QObject(parent)
{
}

TUdpSockUtil::~TUdpSockUtil()
{
    for (const TPendingSend& send : std::as_const(FSends))
        if (send.LookupId >= 0)
            QHostInfo::abortHostLookup(send.LookupId);
}

bool TUdpSockUtil::Open(quint16 port)
{
    Close();
    if (port == 0) {
        Q_EMIT Error(KInvalidArgument, QStringLiteral("UDP-Listen mit Port 0 nicht unterstützt!"));
        return false;
    }
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress::AnyIPv4, port)) {
        Q_EMIT Error(int(socket->error()), socket->errorString());
        return false;
    }
    connect(socket.get(), &QUdpSocket::readyRead, this, &TUdpSockUtil::ReadPending);
    FMainSocket = std::move(socket);
    FLocalPort = port;
    FListen = true;
    return true;
}

void TUdpSockUtil::Close()
{
    FListen = false;
    if (FMainSocket)
        FMainSocket->disconnect(this);
    FMainSocket.reset();
    FAltSocket.reset();
}

void TUdpSockUtil::ReadPending()
{
    // One datagram per read; the socket may go while a handler runs.
    while (FMainSocket && FMainSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FMainSocket->receiveDatagram();
        if (!datagram.isValid())
            break;
        Q_EMIT Received(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

QUdpSocket& TUdpSockUtil::MainSocket()
{
    if (!FMainSocket) {
        FMainSocket = std::make_unique<QUdpSocket>();
        FMainSocket->bind(QHostAddress::AnyIPv4, FLocalPort);
    }
    return *FMainSocket;
}

qint64 TUdpSockUtil::SendChunks(
    QUdpSocket& socket, const QHostAddress& address, quint16 port, const QByteArray& bytes)
{
    qint64 sent = 0;
    for (qsizetype at = 0; at < bytes.size(); at += KDatagramSize) {
        const qint64 n = socket.writeDatagram(bytes.mid(at, KDatagramSize), address, port);
        if (n < 0) {
            Q_EMIT Error(int(socket.error()), socket.errorString());
            continue;
        }
        sent += n;
    }
    return sent;
}

void TUdpSockUtil::SendText(const QString& host, quint16 port, const QByteArray& bytes)
{
    TPendingSend send;
    send.Bytes = bytes;
    send.Port = port;
    const QString name = host.isEmpty() ? QHostInfo::localHostName() : host;
    QHostAddress address;
    if (address.setAddress(name) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        send.Done = true;
        if (address == QHostAddress(QHostAddress::Broadcast))
            Q_EMIT ResolveError(KInvalidArgument,
                QStringLiteral("Im Unicast-Mode darf nicht die Broadcast-Adresse verwendet werden!"));
        else
            send.Address = address;
        FSends << send;
        Flush();
        return;
    }
    FSends << send;
    const int slot = int(FSends.size()) - 1;
    FSends[slot].LookupId = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) {
        QHostAddress found;
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                found = a;
                break;
            }
        Resolved(info.lookupId(), found, int(info.error()), info.errorString());
    });
}

void TUdpSockUtil::Resolved(
    int lookupId, const QHostAddress& address, int errorCode, const QString& errorText)
{
    for (TPendingSend& send : FSends) {
        if (send.LookupId != lookupId)
            continue;
        send.Done = true;
        send.LookupId = -1;
        if (address.isNull() || address == QHostAddress(QHostAddress::Broadcast))
            Q_EMIT ResolveError(address.isNull() ? errorCode : KInvalidArgument, errorText);
        else
            send.Address = address;
    }
    Flush();
}

void TUdpSockUtil::Flush()
{
    while (!FSends.isEmpty() && FSends.first().Done) {
        const TPendingSend send = FSends.takeFirst();
        if (!send.Address.isNull())
            SendChunks(MainSocket(), send.Address, send.Port, send.Bytes);
    }
}

qint64 TUdpSockUtil::BroadcastText(quint16 port, const QByteArray& bytes)
{
    if (!FAltSocket) {
        FAltSocket = std::make_unique<QUdpSocket>();
        FAltSocket->bind(QHostAddress::AnyIPv4, 0);
    }
    return SendChunks(*FAltSocket, QHostAddress(QHostAddress::Broadcast), port, bytes);
}

} // namespace qb
