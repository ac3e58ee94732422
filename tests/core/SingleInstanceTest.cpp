/*
 * Tests the single-instance hand-over: the helpers that rebuild and parse a command line, the
 * per-program socket path, and a TInstanceServer listening on a local socket in a temporary
 * directory. A second start is simulated by running HandOverToRunningCopy on a worker thread while
 * the test thread waits in test::WaitFor. Other programs are simulated by raw QLocalSocket writes.
 * The fixture's receiver collects every popup string the server delivers into Popups, and the
 * server's decider callback chooses the hand-over result.
 */
#include "core/SingleInstance.h"

#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QFile>
#include <QLocalSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb {
namespace {

TEST(HandOver, TheCommandLineIsRebuiltAndReadBackAsTheArguments)
{
    // The program path is quoted in the rebuilt line, and HandOverArguments strips it off again.
    const QString program = QStringLiteral("/opt/quillbar/quillbar");
    const QString line = HandOverCommandLine(
        program, { QStringLiteral("Title:Build done"), QStringLiteral("Text:all green") });
    EXPECT_EQ(line, QStringLiteral(R"("/opt/quillbar/quillbar" "Title:Build done" "Text:all green")"));
    EXPECT_EQ(HandOverArguments(line, program), QStringLiteral(R"("Title:Build done" "Text:all green")"));
    // With no arguments, only the quoted name is written, so nothing is left after it is removed.
    EXPECT_EQ(HandOverArguments(HandOverCommandLine(program, {}), program), QString());
    // A command line written by hand: the name without quotes, the separator after it dropped.
    EXPECT_EQ(
        HandOverArguments(QStringLiteral("quillbar  \"Title:x\" "), program), QStringLiteral("\"Title:x\""));
    // The name not found at all: the text after as many characters as the name has.
    EXPECT_EQ(
        HandOverArguments(QStringLiteral("12345678 \"Title:x\""), program), QStringLiteral("\"Title:x\""));
    // The version string goes into the title; the other fields are fixed.
    EXPECT_EQ(AboutPopupParams(QStringLiteral("1.2")),
        QStringLiteral(
            R"("Title:Quillbar 1.2" "Text:A quick-start toolbar for the desktop." "Sound:@GLICK" "BGColor:-1")"));
}

TEST(HandOver, EachProgramFileHasASocketOfItsOwn)
{
    // Two copies of the same file name in different folders must not share a socket, while the
    // same path must always map to the same socket.
    EXPECT_NE(
        InstanceSocketPath(QStringLiteral("/a/quillbar")), InstanceSocketPath(QStringLiteral("/b/quillbar")));
    EXPECT_EQ(
        InstanceSocketPath(QStringLiteral("/a/quillbar")), InstanceSocketPath(QStringLiteral("/a/quillbar")));
}

class InstanceServerTest : public ::testing::Test {
protected:
    InstanceServerTest()
    {
        // Write relies on this list turning non-empty to know the server has handled a message.
        Server.SetPopupReceiver([this](const QString& params) { Popups << params; });
    }

    // Hands over from another thread, as a second start would, while this one answers.
    THandOver HandOver(const QString& commandLine, int timeoutMs = 3000)
    {
        QFuture<THandOver> result = QtConcurrent::run([this, commandLine, timeoutMs] {
            // The fixed id 4242 is the pid the running copy's decider receives, which the first
            // test checks.
            return HandOverToRunningCopy(Socket, 4242, commandLine, timeoutMs);
        });
        // The limit is two seconds longer than the hand-over's own timeout, so a timed-out
        // hand-over still finishes inside the wait.
        EXPECT_TRUE(test::WaitFor([&] { return result.isFinished(); }, timeoutMs + 2000));
        return result.result();
    }

    // Writes `bytes` as another program would, then closes or not.
    void Write(const QByteArray& bytes, bool close = true)
    {
        QLocalSocket client;
        client.connectToServer(Socket);
        ASSERT_TRUE(client.waitForConnected(1000));
        client.write(bytes);
        client.waitForBytesWritten(1000);
        if (close) {
            client.disconnectFromServer();
            ASSERT_TRUE(test::WaitFor([&] { return !Popups.isEmpty(); }, 3000));
        } else {
            // Without a disconnect, the server has to end the message on its own, for example at a
            // NUL byte.
            ASSERT_TRUE(test::WaitFor([&] { return !Popups.isEmpty(); }, 3000));
        }
    }

    test::TempDataDir Dir;
    QString Socket = Dir.FilePath(QStringLiteral("q.sock"));
    TInstanceServer Server;
    QStringList Popups;
};

TEST_F(InstanceServerTest, ASecondStartGetsTheAnswerOfTheDecider)
{
    // Nothing listens at the socket yet, so there is no copy to hand over to.
    EXPECT_EQ(HandOver(QStringLiteral("x")), THandOver::NoCopy);
    ASSERT_TRUE(Server.Listen(Socket));
    // Before the bar exists every start may run.
    EXPECT_EQ(HandOver(QStringLiteral("x")), THandOver::MayRun);

    QString handed;
    // The decider receives the caller's pid and the unchanged command line, and its value chooses
    // the result.
    Server.SetDecider([&handed](qint64 pid, const QString& line) -> std::optional<quint32> {
        handed = QString::number(pid) + u' ' + line;
        return KInstanceMustEnd;
    });
    // The non-ASCII é must survive the trip through the socket unchanged.
    EXPECT_EQ(HandOver(QStringLiteral("\"q\" \"Title:\u00e9\"")), THandOver::MustEnd);
    EXPECT_EQ(handed, QStringLiteral("4242 \"q\" \"Title:\u00e9\""));

    // No answer: the new copy runs.
    Server.SetDecider([](qint64, const QString&) { return std::optional<quint32>(); });
    // An empty optional means no answer, and the hand-overs above never produced a popup.
    EXPECT_EQ(HandOver(QStringLiteral("x")), THandOver::NoAnswer);
    EXPECT_TRUE(Popups.isEmpty());
}

TEST_F(InstanceServerTest, OtherProgramsWritePopupStrings)
{
    ASSERT_TRUE(Server.Listen(Socket));
    Write("\"Title:closed\" \"Text:by the sender\"");
    EXPECT_EQ(Popups, QStringList { QStringLiteral("\"Title:closed\" \"Text:by the sender\"") });
    Popups.clear();
    // Thirty bytes covers the 22-byte title, the NUL and the 7 bytes of "garbage", so only the
    // text before the NUL is kept.
    Write(QByteArray("\"Title:ended by a NUL\"\0garbage", 30), false);
    EXPECT_EQ(Popups, QStringList { QStringLiteral("\"Title:ended by a NUL\"") });
    Popups.clear();
    // A megabyte is still a popup string.
    Write("\"Text:" + QByteArray(1 << 20, 'x') + '"');
    // 1<<20 x's plus the 6 characters of the "Text: prefix and the closing quote give the extra 7.
    EXPECT_EQ(Popups.value(0).size(), (1 << 20) + 7);
}

TEST_F(InstanceServerTest, OversizedMessagesAreDropped)
{
    ASSERT_TRUE(Server.Listen(Socket));
    QLocalSocket client;
    client.connectToServer(Socket);
    ASSERT_TRUE(client.waitForConnected(1000));
    // Once a message passes KMaxMessageBytes, the server closes the connection and delivers
    // nothing.
    client.write(QByteArray(TInstanceServer::KMaxMessageBytes + 1024, 'x'));
    EXPECT_TRUE(test::WaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(Popups.isEmpty());
}

TEST_F(InstanceServerTest, AStaleSocketIsTakenOverAndARunningCopyIsNot)
{
    {
        // A socket file nobody listens at, as a copy that crashed leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(Socket);
        std::memcpy(
            address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        // Binding creates the socket file, and closing the descriptor leaves that file behind with
        // no listener.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::listen(fd, 1);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(Socket));
    EXPECT_TRUE(Server.Listen(Socket));
    // The taken-over socket must be neither readable nor writable by other users, nor readable by
    // the group.
    EXPECT_EQ(QFile::permissions(Socket) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);

    TInstanceServer second;
    // A live listener is not replaced, and the first server keeps listening.
    EXPECT_FALSE(second.Listen(Socket));
    EXPECT_TRUE(Server.IsListening());
}

} // namespace
} // namespace qb
