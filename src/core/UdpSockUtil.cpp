/*
 * Wraps Qt UDP sockets for the bar: Open binds a listening socket whose readyRead drives
 * ReadPending, and ReadPending emits Received for each datagram. Outgoing texts pass through the
 * FIFO queue FSends. SendText enqueues an entry that is either finished at once (literal IPv4) or
 * finished later by Resolved after a background QHostInfo lookup. Flush then takes finished
 * entries only from the front, so no send overtakes an earlier one whose host is still unresolved.
 * BroadcastText joins the same queue when it is not empty. Failures are mapped to Windows Sockets
 * codes by WinSockCode and emitted as Error or ResolveError.
 */
#include "core/UdpSockUtil.h"

#include "notify/NetMessage.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>

#include <cerrno>

namespace qb {

namespace {

// A socket of the local network: never through the desktop's proxy (Qt would send UDP through a
// SOCKS proxy named there, where other copies cannot answer).
std::unique_ptr<QUdpSocket> NewSocket()
{
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    return socket;
}

// The Windows Sockets number of a failure.
int WinSockCode(QAbstractSocket::SocketError error)
{
    // Any Qt error not listed here maps to KInvalidArgument (10022).
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return 10048; // WSAEADDRINUSE
    case QAbstractSocket::SocketAccessError:
        return 10013; // WSAEACCES
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049; // WSAEADDRNOTAVAIL
    case QAbstractSocket::SocketResourceError:
        return 10055; // WSAENOBUFS
    case QAbstractSocket::DatagramTooLargeError:
        return 10040; // WSAEMSGSIZE
    case QAbstractSocket::NetworkError:
        return 10051; // WSAENETUNREACH
    case QAbstractSocket::TemporaryError:
        return 10035; // WSAEWOULDBLOCK
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045; // WSAEOPNOTSUPP
    default:
        return TUdpSockUtil::KInvalidArgument;
    }
}

} // namespace

// For example, message "x", code 10048 and call "Bind" give "Windows-Socket-Fehler: x (10048), bei
// API 'Bind'".
QString TUdpSockUtil::CallErrorText(const QString& message, int code, const QString& call)
{
    return QStringLiteral("Windows-Socket-Fehler: %1 (%2), bei API '%3'").arg(message).arg(code).arg(call);
}

void TUdpSockUtil::ReportError(const QUdpSocket& socket, const QString& call)
{
    const int code = WinSockCode(socket.error());
    // 10035 is what TemporaryError maps to, so a call that would block emits nothing.
    if (code == 10035)
        return; // a blocked call is no failure
    // A resource failure while binding gets a fixed text instead of the system's message; the same
    // failure on any other call uses CallErrorText.
    if (socket.error() == QAbstractSocket::SocketResourceError && call == u"Bind")
        Q_EMIT Error(code, QStringLiteral("Es kann kein neuer Socket erzeugt werden"));
    else
        Q_EMIT Error(code, CallErrorText(socket.errorString(), code, call));
}

TUdpSockUtil::TUdpSockUtil(QObject* parent)
    : QObject(parent)
{
}

TUdpSockUtil::~TUdpSockUtil()
{
    // Only entries still waiting for their lookup (LookupId >= 0) are aborted. Resolved resets the
    // id of finished ones to -1.
    for (const TPendingSend& send : std::as_const(FSends))
        if (send.LookupId >= 0)
            QHostInfo::abortHostLookup(send.LookupId);
}

bool TUdpSockUtil::Open(quint16 port)
{
    // Close runs first, so a repeated Open replaces the old listening socket and also drops the
    // broadcast socket. After a failed Open, FMainSocket is null and FListen stays false.
    Close();
    if (port == 0) {
        Q_EMIT Error(KInvalidArgument, QStringLiteral("UDP-Listen mit Port 0 nicht unterstützt!"));
        return false;
    }
    auto socket = NewSocket();
    if (!socket->bind(QHostAddress::AnyIPv4, port)) {
        ReportError(*socket, QStringLiteral("Bind"));
        return false;
    }
    connect(socket.get(), &QUdpSocket::readyRead, this, &TUdpSockUtil::ReadPending);
    // The socket is kept only after bind succeeded; on failure the unique_ptr discards it.
    FMainSocket = std::move(socket);
    FLocalPort = port;
    FListen = true;
    return true;
}

void TUdpSockUtil::Close()
{
    FListen = false;
    // Cuts the readyRead link before the socket is destroyed.
    if (FMainSocket)
        FMainSocket->disconnect(this);
    FMainSocket.reset();
    // The broadcast socket goes too; SendBroadcast makes a new one on its next use.
    FAltSocket.reset();
}

void TUdpSockUtil::ReadPending()
{
    // One datagram per read; the socket may go while a handler runs.
    while (FMainSocket && FMainSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FMainSocket->receiveDatagram();
        if (!datagram.isValid()) {
            // An invalid datagram ends this round of draining after it is reported.
            ReportError(*FMainSocket, QStringLiteral("RecvFrom"));
            break;
        }
        // The loop condition checks FMainSocket again because a Received handler may call Close.
        Q_EMIT Received(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

QUdpSocket& TUdpSockUtil::MainSocket()
{
    // Sending works without Open: a socket is made here on demand, bound to FLocalPort. That is 0
    // (any free port) before any Open, or the last opened port after Close. No readyRead
    // connection is made, so nothing arriving on it is reported.
    if (!FMainSocket) {
        FMainSocket = NewSocket();
        FMainSocket->bind(QHostAddress::AnyIPv4, FLocalPort);
    }
    return *FMainSocket;
}

qint64 TUdpSockUtil::SendChunks(
    QUdpSocket& socket, const QHostAddress& address, quint16 port, const QByteArray& bytes)
{
    qint64 sent = 0;
    // With chunks of 512 bytes, 1200 bytes go out as 512, 512 and 176.
    for (qsizetype at = 0; at < bytes.size(); at += KDatagramSize) {
        const qint64 n = socket.writeDatagram(bytes.mid(at, KDatagramSize), address, port);
        // A failed chunk is reported and skipped; later chunks are still tried, and the result
        // counts only bytes actually written.
        if (n < 0) {
            ReportError(socket, QStringLiteral("SendTo"));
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
    // An empty host becomes the local host name, which then goes through the lookup.
    const QString name = host.isEmpty() ? QHostInfo::localHostName() : host;
    QHostAddress address;
    // Only a literal IPv4 address skips the lookup; names and IPv6 literals are looked up.
    if (address.setAddress(name) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        // Done is set even when the broadcast address is refused; its Address stays null, so Flush
        // drops it without sending.
        send.Done = true;
        if (address == QHostAddress(QHostAddress::Broadcast))
            Q_EMIT ResolveError(KInvalidArgument,
                QStringLiteral("Im Unicast-Mode darf nicht die Broadcast-Adresse verwendet werden!"));
        else
            send.Address = address;
        // The entry is still queued so that it leaves behind earlier sends that are not yet
        // resolved.
        FSends << send;
        Flush();
        return;
    }
    FSends << send;
    const int slot = int(FSends.size()) - 1;
    // The lookup id is stored on the entry so that Resolved can find it by id.
    FSends[slot].LookupId = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) {
        QHostAddress found;
        // The first IPv4 address wins. With none, the address stays null and Resolved reports
        // error 11001.
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                found = a;
                break;
            }
        Resolved(info.lookupId(), found, info.errorString());
    });
}

void TUdpSockUtil::Resolved(int lookupId, const QHostAddress& address, const QString& errorText)
{
    // Every entry with this lookup id is finished and its id reset to -1.
    for (TPendingSend& send : FSends) {
        if (send.LookupId != lookupId)
            continue;
        send.Done = true;
        send.LookupId = -1;
        if (address.isNull())
            Q_EMIT ResolveError(11001, CallErrorText(errorText, 11001, QStringLiteral("GetHostByName")));
        else if (address == QHostAddress(QHostAddress::Broadcast))
            Q_EMIT ResolveError(KInvalidArgument,
                QStringLiteral("Im Unicast-Mode darf nicht die Broadcast-Adresse verwendet werden!"));
        else
            send.Address = address;
    }
    // Flush runs after every result, but it sends nothing while the front entry is still waiting.
    Flush();
}

void TUdpSockUtil::Flush()
{
    // Stops at the first entry not yet done, which keeps sends in request order.
    while (!FSends.isEmpty() && FSends.first().Done) {
        const TPendingSend send = FSends.takeFirst();
        // Broadcast entries come only from BroadcastText.
        if (send.Broadcast)
            SendBroadcast(send.Port, send.Bytes);
        else if (send.Address == QHostAddress(QHostAddress::AnyIPv4))
            // Linux would take the unspecified address for this machine; it is no destination.
            Q_EMIT Error(
                10049, CallErrorText(qt_error_string(EADDRNOTAVAIL), 10049, QStringLiteral("SendTo")));
        else if (!send.Address.isNull())
            SendChunks(MainSocket(), send.Address, send.Port, send.Bytes);
    }
}

qint64 TUdpSockUtil::BroadcastText(quint16 port, const QByteArray& bytes)
{
    // Behind a send whose host is still being looked up it waits its turn.
    if (!FSends.isEmpty()) {
        TPendingSend send;
        send.Bytes = bytes;
        send.Port = port;
        send.Done = true;
        send.Broadcast = true;
        FSends << send;
        return 0;
    }
    return SendBroadcast(port, bytes);
}

qint64 TUdpSockUtil::SendBroadcast(quint16 port, const QByteArray& bytes)
{
    // Created on first use, bound to port 0 so the system picks a free port, and kept until Close.
    if (!FAltSocket) {
        FAltSocket = NewSocket();
        FAltSocket->bind(QHostAddress::AnyIPv4, 0);
    }
    return SendChunks(*FAltSocket, QHostAddress(QHostAddress::Broadcast), port, bytes);
}

} // namespace qb
