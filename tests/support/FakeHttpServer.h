#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace qb::test {

// A small HTTP/1.1 server on 127.0.0.1 for code that fetches web pages. Each path (with its
// query) gets the answer set for it; an unknown path gets 404 with a short body. Runs on the
// thread that made it, from its event loop.
class FakeHttpServer final : public QObject {
public:
    struct Answer {
        int Status = 200;
        QByteArray Body;
        QByteArray ExtraHeaders; // whole header lines, each ending in CR LF
        bool Hang = false; // read the request and never answer
    };

    FakeHttpServer();

    // http://127.0.0.1:<port> without a trailing slash.
    QString Base() const;
    void Set(const QString& pathAndQuery, Answer answer);
    void Set(const QString& pathAndQuery, const QByteArray& body)
    {
        Set(pathAndQuery, Answer { 200, body, {}, false });
    }

    // The request heads received so far, in order (request line and headers).
    QList<QByteArray> Requests() const { return FRequests; }
    // The paths (with query) asked for, in order.
    QStringList Paths() const;
    // Connections open now.
    int OpenConnections() const;

private:
    void Serve(class QTcpSocket* socket);

    QTcpServer FServer;
    QHash<QString, Answer> FAnswers;
    QList<QByteArray> FRequests;
};

} // namespace qb::test
