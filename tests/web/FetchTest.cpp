// Web fetches against a small server on 127.0.0.1, and the background task that runs them.
#include "web/Fetch.h"
#include "web/Background.h"

#include "support/FakeHttpServer.h"
#include "support/ProxyEnvironment.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace qb {
namespace {

using test::FakeHttpServer;

// Fetches in a background task and waits for the answer on the UI thread.
std::optional<QString> Fetch(
    const QString& url, int timeoutMs = 5000, qint64 maxBytes = 0, const QString& agent = KAgentGetIP)
{
    TBackground background;
    std::optional<QString> answer;
    // The answer is set only by the done callback, which the Background tests show runs later on
    // the UI thread, so it can arrive only while WaitFor below is waiting. `background` has to
    // outlive that wait.
    background.Run<QString>([=] { return FetchUrl(url, timeoutMs, agent, maxBytes); },
        [&](QString body) { answer = std::move(body); });
    // 20 seconds is well beyond the default 5000 ms fetch timeout. If nothing arrives even so, the
    // empty optional is returned and the caller sees no answer.
    test::WaitFor([&] { return answer.has_value(); }, 20000);
    return answer;
}

TEST(FetchUrl, BodyComesAsUtf8WithTheAgentAndNoCache)
{
    FakeHttpServer server;
    // The body goes out as UTF-8 bytes. "ü" takes two bytes and "€" takes three, so equal text
    // back means FetchUrl decoded it as UTF-8.
    server.Set(QStringLiteral("/page?x=1"), QStringLiteral("Grüße aus Köln €").toUtf8());
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/page?x=1")), QStringLiteral("Grüße aus Köln €"));
    ASSERT_EQ(server.Requests().size(), 1);
    // Requests() holds each request head as raw bytes. The size check above makes this the only
    // one.
    const QByteArray head = server.Requests().constFirst();
    EXPECT_TRUE(head.startsWith("GET /page?x=1 ")) << head.constData();
    // The CRLF on both sides makes the match a whole header line, not part of a longer header or
    // value.
    EXPECT_TRUE(head.contains("\r\nUser-Agent: GetIP\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nCache-Control: no-cache\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nPragma: no-cache\r\n")) << head.constData();

    // The answer is ignored here. Only the agent string in the newest request head is checked.
    Fetch(server.Base() + QStringLiteral("/page?x=1"), 5000, 0, QStringLiteral("Quillbar/1.2"));
    EXPECT_TRUE(server.Requests().constLast().contains("\r\nUser-Agent: Quillbar/1.2\r\n"));
}

TEST(FetchUrl, ErrorPagesAndRedirectsGiveTheirBodies)
{
    FakeHttpServer server;
    // The fields are the status, the body, extra header lines, and a flag that keeps the server
    // silent (see "/never" below).
    server.Set(QStringLiteral("/gone"), { 404, "<html>no such number</html>", {}, false });
    server.Set(QStringLiteral("/fail"), { 500, "oops", {}, false });
    server.Set(QStringLiteral("/moved"), { 302, "elsewhere", "Location: /target\r\n", false });
    server.Set(QStringLiteral("/target"), "arrived");
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/gone")), QStringLiteral("<html>no such number</html>"));
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/fail")), QStringLiteral("oops"));
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/moved")), QStringLiteral("arrived"));
    // The last path the server saw is "/target", so the 302 was followed with a second request.
    EXPECT_EQ(server.Paths().constLast(), QStringLiteral("/target"));
}

TEST(FetchBytes, StatusOfTheAnswerAfterRedirects)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/gone"), { 404, "no", {}, false });
    server.Set(QStringLiteral("/moved"), { 302, "elsewhere", "Location: /target\r\n", false });
    server.Set(QStringLiteral("/target"), "arrived");
    const struct {
        QString Url;
        int Status;
        QByteArray Body;
    } cases[] = {
        { server.Base() + QStringLiteral("/target"), 200, "arrived" },
        { server.Base() + QStringLiteral("/gone"), 404, "no" },
        { server.Base() + QStringLiteral("/moved"), 200, "arrived" },
        { QStringLiteral("http://127.0.0.1:1/"), 0, {} }, // nothing listens
    };
    // Each case gets a fresh TBackground, so a case that never answers cannot hold up the next
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        TBackground background;
        std::optional<std::pair<int, QByteArray>> answer;
        background.Run<std::pair<int, QByteArray>>(
            [url = c.Url] {
                // Starting at -1 shows whether FetchBytes writes the status at all. The
                // unreachable port expects 0, so a failed connection must overwrite it.
                int status = -1;
                QByteArray body = FetchBytes(url, 5000, KAgentGetIP, 0, &status);
                return std::pair { status, body };
            },
            [&](std::pair<int, QByteArray> got) { answer = got; });
        // An ASSERT ends the whole test at the first case without an answer, before `answer` is
        // dereferenced.
        ASSERT_TRUE(test::WaitFor([&] { return answer.has_value(); }, 20000));
        EXPECT_EQ(answer->first, c.Status);
        EXPECT_EQ(answer->second, c.Body);
    }
}

TEST(FetchUrl, ReadingStopsAtTheLimit)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/big"), QByteArray(300000, 'a'));
    // 'a' is one byte in UTF-8, so a 1000-byte limit gives exactly 1000 characters. A limit of 0,
    // as in the next line, reads all 300000.
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/big"), 5000, 1000)->size(), 1000);
    EXPECT_EQ(Fetch(server.Base() + QStringLiteral("/big"))->size(), 300000);
    // Bytes that are not UTF-8 come back as replacement characters, not as a failure.
    server.Set(QStringLiteral("/binary"), QByteArray("\xff\xfe\x00\x80ok", 6));
    // Only the tail is checked, since the test does not fix how many replacement characters the
    // first four bytes become.
    EXPECT_TRUE(Fetch(server.Base() + QStringLiteral("/binary"))->endsWith(QStringLiteral("ok")));
}

TEST(FetchUrl, FailuresGiveAnEmptyText)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/never"), { 200, {}, {}, true });
    // Listening on port 0 picks a free port. Closing it again leaves a port that nothing listens
    // on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    const QString urls[] = {
        server.Base() + QStringLiteral("/never"), // answers nothing: the timeout ends it
        QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort),
        QStringLiteral("ftp://127.0.0.1/file"),
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("not an address"),
        QString(),
    };
    for (const QString& url : urls) {
        // The 300 ms timeout keeps the silent-server case short. Every URL, even the empty one,
        // must still hand back a value.
        const std::optional<QString> answer = Fetch(url, 300);
        ASSERT_TRUE(answer.has_value()) << url.toStdString();
        EXPECT_TRUE(answer->isEmpty()) << url.toStdString();
    }
}

TEST(FetchUrl, NeverWaitsOnTheUiThread)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/page"), "text");
    // Called straight on the UI thread, FetchUrl returns an empty string at once, and the next
    // line checks that no request reached the server.
    EXPECT_EQ(FetchUrl(server.Base() + QStringLiteral("/page"), 5000, KAgentGetIP), QString());
    EXPECT_FALSE(test::WaitFor([&] { return !server.Requests().isEmpty(); }, 200));
}

TEST(Background, ResultComesLaterOnTheUiThread)
{
    TBackground background;
    QThread* taskThread = nullptr;
    QThread* doneThread = nullptr;
    int result = 0;
    background.Run<int>(
        [&] {
            taskThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            doneThread = QThread::currentThread();
            result = value;
        });
    // Still null right after Run, so the callback is never called from inside Run.
    EXPECT_EQ(doneThread, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());
    EXPECT_NE(taskThread, doneThread);

    // An exception in the task gives the default result.
    std::optional<QString> failed;
    // A throwing task still calls the done callback, with a default-constructed QString.
    background.Run<QString>(
        []() -> QString { throw std::runtime_error("no"); }, [&](QString value) { failed = value; });
    ASSERT_TRUE(test::WaitFor([&] { return failed.has_value(); }));
    EXPECT_EQ(*failed, QString());
}

TEST(Background, ClosingEndsFetchesAndDropsResults)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/never"), { 200, {}, {}, true });
    const QString url = server.Base() + QStringLiteral("/never");
    // Held in a unique_ptr so the object can be destroyed in mid-test with reset().
    auto background = std::make_unique<TBackground>();
    bool handedOver = false;
    // It is atomic because the task thread adds to it while this thread reads it.
    std::atomic<int> emptyFetches = 0;
    background->Run<int>(
        [&] {
            // Long timeouts: only closing can end these in time.
            emptyFetches += FetchUrl(url, 60000, KAgentGetIP).isEmpty() ? 1 : 0;
            emptyFetches += FetchUrl(url, 60000, KAgentGetIP).isEmpty() ? 1 : 0;
            return 1;
        },
        [&](int) { handedOver = true; });
    // This waits until the first fetch is really pending at the server, so Close() has a fetch in
    // flight to end.
    ASSERT_TRUE(test::WaitFor([&] { return server.Requests().size() == 1; }));
    EXPECT_EQ(background->Running(), 1);
    // Close() ends the pending fetch with an empty result. The second fetch then returns empty
    // without sending anything, which keeps the request count at 1.
    background->Close();
    EXPECT_TRUE(background->Closing());
    ASSERT_TRUE(test::WaitFor([&] { return background->Running() == 0; }));
    EXPECT_EQ(emptyFetches, 2);
    // The second fetch never asked, and nothing comes back.
    EXPECT_EQ(server.Requests().size(), 1);
    // Any queued result would be delivered here. Closing drops it, so `handedOver` stays false.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handedOver);
    // A task started after Close() has its result dropped as well, even once the object is
    // destroyed.
    background->Run<int>([] { return 1; }, [&](int) { handedOver = true; });
    background.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(handedOver);
}

TEST(Background, GoingAwayWithATaskInFlightWaitsOnlyForItsEnd)
{
    FakeHttpServer server;
    server.Set(QStringLiteral("/never"), { 200, {}, {}, true });
    const QString url = server.Base() + QStringLiteral("/never");
    std::atomic<bool> ended = false;
    bool handedOver = false;
    {
        // When this scope closes, the destructor returns only after the running task has ended,
        // which the check on `ended` below relies on.
        TBackground background;
        background.Run<int>(
            [&] {
                FetchUrl(url, 60000, KAgentGetIP);
                ended = true;
                return 1;
            },
            [&](int) { handedOver = true; });
        ASSERT_TRUE(test::WaitFor([&] { return server.Requests().size() == 1; }));
    }
    EXPECT_TRUE(ended);
    // The task's result is dropped with the object, so processing events afterwards hands nothing
    // over.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handedOver);
}

// The desktop names a proxy in http_proxy: web requests to other machines take it, requests to
// this machine (the tests' pages) do not.
TEST(FetchUrl, TheDesktopsProxyIsTakenExceptForThisMachine)
{
    // The last non-loopback IPv4 address found wins. Without one there is no "other machine" to
    // address.
    QHostAddress lan;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            lan = address;
    if (lan.isNull())
        GTEST_SKIP() << "no network address besides the loopback one";
    FakeHttpServer proxy;
    FakeHttpServer local;
    local.Set(QStringLiteral("/here"), "here");
    // While `desktop` lives, http_proxy names the `proxy` server.
    const test::TProxyEnvironment desktop(proxy.Base());

    // `elsewhere` listens but never accepts. The check for pending connections below shows the
    // fetch did not go to it directly.
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(lan));
    const QString page = QStringLiteral("http://%1:%2/page").arg(lan.toString()).arg(elsewhere.serverPort());
    // The answer does not matter, only where the request went. `proxy` has no page set for it.
    Fetch(page, 2000);
    ASSERT_EQ(proxy.Requests().size(), 1);
    // Through a proxy the request line carries the absolute URL, not just the path.
    EXPECT_TRUE(proxy.Requests().constFirst().startsWith(QByteArray("GET " + page.toUtf8() + ' ')))
        << proxy.Requests().constFirst().constData();
    EXPECT_FALSE(elsewhere.hasPendingConnections());

    EXPECT_EQ(Fetch(local.Base() + QStringLiteral("/here")), QStringLiteral("here"));
    EXPECT_EQ(proxy.Requests().size(), 1);
}

} // namespace
} // namespace qb
