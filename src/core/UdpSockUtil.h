#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <memory>

namespace qb {

// The bar's UDP socket: one socket bound to a local port on every IPv4 address reports each
// datagram on the UI thread; texts go out in datagrams of at most 512 bytes to one host, or
// through a second socket on a free port to the broadcast address. Host names resolve in the
// background; sends leave in the order they were asked for. UI thread.
class TUdpSockUtil final : public QObject {
    Q_OBJECT
public:
    static constexpr int KInvalidArgument = 10022; // the error code of a refused call

    // The text of a failed socket call: the system's message, the error code and the call's
    // name ("Bind", "SendTo", "RecvFrom", "GetHostByName").
    static QString CallErrorText(const QString& message, int code, const QString& call);

    explicit TUdpSockUtil(QObject* parent = nullptr);
    ~TUdpSockUtil() override;

    // Binds the listening socket to `port`; false (and Error) when that fails or `port` is 0.
    bool Open(quint16 port);
    void Close();
    bool Listening() const { return FListen; }
    quint16 LocalPort() const { return FLocalPort; }

    // Sends `bytes` to `host` (dotted address or name; empty: this machine) at `port` once the
    // name is resolved. The broadcast address is refused here (ResolveError).
    void SendText(const QString& host, quint16 port, const QByteArray& bytes);
    // Sends `bytes` to 255.255.255.255:`port` from a second socket; returns the bytes sent,
    // 0 when it waits for the sends asked for before it.
    qint64 BroadcastText(quint16 port, const QByteArray& bytes);

Q_SIGNALS:
    void Received(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);
    // A socket call failed; `code` is the Windows Sockets number of the failure, as the copies
    // on other systems name it.
    void Error(int code, const QString& text);
    void ResolveError(int code, const QString& text);

private:
    struct TPendingSend {
        QByteArray Bytes;
        quint16 Port = 0;
        QHostAddress Address;
        bool Done = false; // resolved (Address set) or failed (Address null)
        bool Broadcast = false;
        int LookupId = -1;
    };
    void ReadPending();
    void Resolved(int lookupId, const QHostAddress& address, const QString& errorText);
    void Flush();
    qint64 SendChunks(QUdpSocket& socket, const QHostAddress& address, quint16 port, const QByteArray& bytes);
    void ReportError(const QUdpSocket& socket, const QString& call);
    QUdpSocket& MainSocket();
    qint64 SendBroadcast(quint16 port, const QByteArray& bytes);

    std::unique_ptr<QUdpSocket> FMainSocket;
    std::unique_ptr<QUdpSocket> FAltSocket;
    quint16 FLocalPort = 0;
    bool FListen = false;
    QList<TPendingSend> FSends;
};

} // namespace qb
