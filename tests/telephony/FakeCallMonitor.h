#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace qb::test {

// The router's side of the call monitor (on 127.0.0.1 unless told another address of this
// machine): takes connections and sends them lines.
class FakeCallMonitor {
public:
    explicit FakeCallMonitor(const QHostAddress& address = QHostAddress::LocalHost)
        : FAddress(address)
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                ++FAccepted;
                FClients << socket;
            }
        });
        Listen(0);
    }

    quint16 Port() const { return FPort; }
    int Accepted() const { return FAccepted; }
    int Open() const
    {
        int open = 0;
        for (const auto& client : FClients)
            open += client && client->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return open;
    }

    // Sends raw bytes to every open connection.
    void Send(const QByteArray& bytes)
    {
        for (const auto& client : FClients)
            if (client && client->state() == QAbstractSocket::ConnectedState) {
                client->write(bytes);
                client->flush();
            }
    }
    // Drops every connection, as a router does when it restarts.
    void DropAll()
    {
        for (const auto& client : FClients)
            if (client)
                client->abort();
    }
    // Stops listening (the router is gone) and listens again on the same port.
    void Stop()
    {
        DropAll();
        FServer.close();
    }
    bool Restart() { return Listen(FPort); }

private:
    bool Listen(quint16 port)
    {
        const bool ok = FServer.listen(FAddress, port);
        FPort = FServer.serverPort();
        return ok;
    }

    QHostAddress FAddress;
    QTcpServer FServer;
    quint16 FPort = 0;
    int FAccepted = 0;
    QList<QPointer<QTcpSocket>> FClients;
};

} // namespace qb::test
