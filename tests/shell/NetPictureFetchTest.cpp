// Pictures fetched for dropped links, from a small HTTP server on 127.0.0.1.
#include "shell/NetPictureFetch.h"
#include "support/Wait.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace qb {
namespace {

// Encodes a square image of one colour as PNG bytes in memory; the server's "/pic.png" answer uses
// it, and the first test compares a fetched pixel with that same colour.
QByteArray Png(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers each request by its path; "/slow" is never answered.
class TPictureServer {
public:
    // Listens on a free loopback port; every accepted socket gets its readyRead wired to Answer,
    // with the socket as the connection's context so the link goes away with the socket.
    TPictureServer()
    {
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            }
        });
    }
    QUrl Url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path));
    }

private:
    // A request may arrive in pieces, so bytes gather per socket in FRequest until the blank line
    // ending the headers appears; the path is the second space-separated word, e.g. "GET /text
    // HTTP/1.1" gives "/text".
    void Answer(QTcpSocket* socket)
    {
        FRequest[socket] += socket->readAll();
        const QByteArray request = FRequest[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        QByteArray head = "HTTP/1.1 200 OK\r\n";
        QByteArray body;
        if (path == "/pic.png") {
            body = Png(8, 0xFFE00000);
        } else if (path == "/text") {
            body = "no picture";
        } else if (path == "/moved") {
            // The redirect has an empty body, so it goes out with Content-Length 0 and the client
            // must follow Location to get the picture.
            head = "HTTP/1.1 302 Found\r\nLocation: /pic.png\r\n";
        } else if (path == "/huge") {
            // Says it brings 50 MB and starts sending them.
            socket->write(head + "Content-Length: 52428800\r\n\r\n" + QByteArray(65536, 'x'));
            // The socket stays open after 64 KiB of the 52428800 bytes announced, far beyond the 1
            // << 20 the test passes to TNetPictureFetch.
            return;
        } else if (path == "/slow") {
            // Nothing is written and the socket stays open, so the fetch has to end without any
            // reply.
            return;
        } else {
            head = "HTTP/1.1 404 Not Found\r\n";
        }
        // Content-Length together with Connection: close tells the client where the body ends
        // before the socket is closed.
        socket->write(head + "Content-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    QHash<QTcpSocket*, QByteArray> FRequest;
};

struct TResult {
    bool Answered = false;
    QImage Picture;
};

TEST(NetPictureFetch, PicturesArriveAndEverythingElseEndsWithout)
{
    TPictureServer server;
    TNetPictureFetch fetch(500, 1 << 20);
    const struct {
        const char* Path;
        bool Answered;
        bool Picture;
    } rows[] = {
        { "/pic.png", true, true },
        { "/moved", true, true },
        { "/text", true, false },
        { "/missing", false, false },
        { "/huge", false, false },
        { "/slow", false, false },
    };
    for (const auto& row : rows) {
        std::optional<TResult> result;
        fetch.Fetch(server.Url(QString::fromLatin1(row.Path)), [&](bool answered, const QImage& picture) {
            result = TResult { answered, picture };
        });
        // The callback must not run inside Fetch itself; it has to come later from the event loop.
        EXPECT_FALSE(result) << "answered within Fetch";
        ASSERT_TRUE(test::WaitFor([&] { return result.has_value(); }, 10000)) << row.Path;
        EXPECT_EQ(result->Answered, row.Answered) << row.Path;
        EXPECT_EQ(!result->Picture.isNull(), row.Picture) << row.Path;
        if (row.Picture) {
            // Pixel (3,3) lies inside the 8 by 8 image; "/moved" reaches this check too, so the
            // redirect to "/pic.png" has to be followed.
            EXPECT_EQ(result->Picture.pixel(3, 3), 0xFFE00000u) << row.Path;
        }
    }

    // Only web addresses are fetched.
    std::optional<TResult> local;
    // A file URL must still get its callback, with Answered false.
    fetch.Fetch(QUrl(QStringLiteral("file:///etc/hostname")), [&](bool a, const QImage& p) {
        local = TResult { a, p };
    });
    ASSERT_TRUE(test::WaitFor([&] { return local.has_value(); }));
    EXPECT_FALSE(local->Answered);
}

// The fetcher is destroyed while "/slow" is still pending; the later 200 ms of event loop would
// let any stray callback run and set `called`.
TEST(NetPictureFetch, NoAnswerAfterTheFetcherIsGone)
{
    TPictureServer server;
    bool called = false;
    {
        TNetPictureFetch fetch(5000, 1 << 20);
        fetch.Fetch(server.Url(QStringLiteral("/slow")), [&](bool, const QImage&) { called = true; });
        // Runs the event loop for 100 ms so the request reaches the server before the fetcher
        // goes.
        test::WaitFor([] { return false; }, 100);
    }
    test::WaitFor([] { return false; }, 200);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace qb
