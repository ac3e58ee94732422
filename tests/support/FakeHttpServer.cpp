/*
 * Serves canned HTTP replies on the loopback address. The constructor listens and parents each
 * accepted socket to the server. Serve gathers a socket's bytes in a dynamic property until the
 * blank line that ends the head. It then records the head and replies once, either with the answer
 * set for that path or with a 404. Replies close the connection; a Hang answer leaves it open, and
 * OpenConnections counts it.
 */
#include "support/FakeHttpServer.h"

#include <QTcpSocket>

namespace qb::test {

FakeHttpServer::FakeHttpServer()
{
    // No port is given, so the system picks a free one, which Base reads back.
    FServer.listen(QHostAddress::LocalHost);
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            // Parenting lets OpenConnections find the socket with findChildren and frees it along
            // with the server.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            // A disconnected socket is deleted and so drops out of the count of open connections.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeHttpServer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort());
}

void FakeHttpServer::Set(const QString& pathAndQuery, Answer answer)
{
    FAnswers.insert(pathAndQuery, std::move(answer));
}

QStringList FakeHttpServer::Paths() const
{
    QStringList paths;
    // In a request line such as "GET /a?b=1 HTTP/1.1", the second space-separated field is the
    // path with its query. value(1) gives an empty string when there is none.
    for (const QByteArray& request : FRequests)
        paths << QString::fromUtf8(request.split(' ').value(1));
    return paths;
}

int FakeHttpServer::OpenConnections() const
{
    int open = 0;
    for (const QTcpSocket* socket : findChildren<QTcpSocket*>())
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void FakeHttpServer::Serve(QTcpSocket* socket)
{
    // readyRead can deliver a request in pieces, so the bytes are kept on the socket until the
    // head is complete.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    // Any request body is never waited for, and bytes that arrive after the answer are ignored.
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QByteArray head = request.left(end);
    FRequests << head;
    const QString path = QString::fromUtf8(head.split(' ').value(1));
    Answer answer;
    // The path with its query must match a key given to Set exactly.
    if (FAnswers.contains(path))
        answer = FAnswers.value(path);
    else
        answer = Answer { 404, "<html>not here</html>", {}, false };
    // The head is recorded and the socket marked as answered, but nothing is sent and the
    // connection stays open.
    if (answer.Hang)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Whatever\r\n";
    reply += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
    // ExtraHeaders goes before the bare CR LF that ends the head.
    reply += "Connection: close\r\n" + answer.ExtraHeaders + "\r\n";
    reply += answer.Body;
    socket->write(reply);
    // disconnectFromHost sends the pending reply before closing, so the client receives the whole
    // body.
    socket->disconnectFromHost();
}

} // namespace qb::test
