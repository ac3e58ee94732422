// Popups and clipboard texts between the real program and another copy on the network, played
// by tests/x11/udp_peer.py, which writes and reads the datagrams on its own.
#include "core/SingleInstance.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cstdio>

namespace qb {
namespace {

// Ports of this test's own, away from the default one.
constexpr int KBarPort = 23871;
// KBarPort + 2 is bound by NetworkPortTaken below, so the bar's port, the listener's port and that
// one never overlap.
constexpr int KPeerPort = 23872;

// Built at compile time from QUILLBAR_SOURCE_DIR, so the script is found in the source tree
// whatever the working directory is.
QString Peer()
{
    return QStringLiteral(QUILLBAR_SOURCE_DIR "/tests/x11/udp_peer.py");
}

// Runs the peer script to its end, because QProcess::execute blocks. A nonzero exit fails the
// test, but the ASSERT returns only from this helper, so the calling test goes on.
void RunPeer(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), QStringList { Peer() } + args), 0);
}

// Ids of the visible X windows owned by the process, one per output line. SkipEmptyParts drops the
// empty piece after the final newline, so no windows gives an empty list.
QStringList WindowsOf(qint64 pid)
{
    return test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid) })
        .split(u'\n', Qt::SkipEmptyParts);
}

QString WindowName(const QString& id)
{
    return test::OutputOf(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), id }).trimmed();
}

// Reads the CLIPBOARD selection, not PRIMARY. The text is not trimmed, so callers compare it byte
// for byte.
QString ClipboardText()
{
    return test::OutputOf(QStringLiteral("xclip"),
        { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written before Start so the bar opens KBarPort from its settings.
        Dir.Write(QStringLiteral("quillbar.ini"),
            "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nUDPPort=" + QByteArray::number(KBarPort)
                + "\r\n");
        // A sanitizer build keeps freed memory aside for a while; the flood would count it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Appends after a colon, so any options already in ASAN_OPTIONS are kept.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=1"));
        Bar.SetEnvironment(environment);
        ASSERT_TRUE(Bar.Start());
        // Taken once here, so Popups can drop the bar's own window from every later listing.
        BarWindow = Bar.WindowId();
    }

    // The popups on the screen now, by window id.
    QStringList Popups() const
    {
        // Every visible window of the bar's process counts as a popup, except the bar window.
        QStringList ids = WindowsOf(Bar.ProcessId());
        ids.removeAll(BarWindow);
        return ids;
    }

    // Returns the first popup id, or an empty string if none appears within 5 s. The WaitFor
    // result is ignored, so callers must check for an empty id.
    QString WaitForPopup()
    {
        QString popup;
        test::WaitFor(
            [&] {
                const QStringList ids = Popups();
                popup = ids.isEmpty() ? QString() : ids.first();
                return !popup.isEmpty();
            },
            5000);
        return popup;
    }

    // Clicks the popup away and waits until it is gone.
    void ClosePopup(const QString& id)
    {
        // A predicate that never holds turns WaitFor into a plain 1600 ms pause.
        test::WaitFor([] { return false; }, 1600); // its slide in and bounce
        // Away from the icon, which moves the popup instead.
        const QString info = test::OutputOf(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
        // Reads an xwininfo line such as "  Width: 300" as 300, and gives 0 if the field is
        // missing. With a 300 by 80 popup the click lands at 288,68 inside the window.
        const auto field = [&info](const QString& name) {
            const qsizetype at = info.indexOf(name);
            return at < 0 ? 0 : info.mid(at + name.size()).section(u'\n', 0, 0).trimmed().toInt();
        };
        // A single xdotool call chains mousemove, relative to the popup window, with the click, 12
        // px in from its lower right corner.
        test::OutputOf(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                QString::number(field(QStringLiteral("Width:")) - 12),
                QString::number(field(QStringLiteral("Height:")) - 12), QStringLiteral("click"),
                QStringLiteral("1") });
        EXPECT_TRUE(test::WaitFor([&] { return !Popups().contains(id); }, 5000)) << "popup did not close";
    }

    // Writes a popup string to the running bar, as another program of the user would.
    void SendPopupString(const QByteArray& params)
    {
        QLocalSocket client;
        // Connects to the single-instance socket derived from the data directory, the same one a
        // second start of the bar would use.
        client.connectToServer(InstanceSocketPath(Dir.FilePath(QStringLiteral("quillbar"))));
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(params);
        // Waits for the bytes to leave before disconnecting, so the bar receives the whole string.
        client.waitForBytesWritten(1000);
        client.disconnectFromServer();
    }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    QString BarWindow;
};

TEST_F(NetworkTest, ClipboardMessagesFromAnotherCopyShowTheSenderAndFillTheClipboard)
{
    // peerArgs are passed to udp_peer.py after the script path. clip is what the clipboard must
    // hold afterwards.
    struct Case {
        const char* name;
        QStringList peerArgs;
        QString clip;
    };
    const QString port = QString::number(KBarPort);
    // 2000 characters with one non-ASCII character at index 100, so the long text is not plain
    // ASCII.
    const QString long2000 = QString(2000, u'a').replace(100, 1, u'\u00E9');
    // The last case sends two raw datagrams and only the second carries "@EOF". The expected
    // clipboard is the text of that completed message.
    const Case cases[] = {
        { "one datagram", { QStringLiteral("clip"), port, QStringLiteral("Hello") },
            QStringLiteral("Hello") },
        { "2000 characters in several datagrams", { QStringLiteral("clip"), port, long2000 }, long2000 },
        { "three apostrophes",
            { QStringLiteral("clip"), port, QStringLiteral("It's \"quoted\""), QStringLiteral("--quote"),
                QStringLiteral("'") },
            QStringLiteral("It's \"quoted\"") },
        { "terminator only in the second datagram",
            { QStringLiteral("raw"), port, QStringLiteral("\"MaxLines:5\" \"Action:ClipBoard\" "),
                QStringLiteral("\"Text:U2Vjb25k\" \"@EOF\"") },
            QStringLiteral("Second") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunPeer(c.peerArgs);
        const QString popup = WaitForPopup();
        ASSERT_FALSE(popup.isEmpty());
        EXPECT_EQ(WindowName(popup), QStringLiteral("ClipBoard: 127.0.0.1"));
        // Only one popup for the message.
        test::WaitFor([] { return false; }, 300);
        EXPECT_EQ(Popups().size(), 1);
        ClosePopup(popup);
        // The clipboard is checked after the popup has been clicked away. On failure, the first 80
        // characters of what is there are printed.
        EXPECT_TRUE(test::WaitFor([&] { return ClipboardText() == c.clip; }, 3000))
            << ClipboardText().left(80).toStdString();
    }
}

TEST_F(NetworkTest, PopupFromTheNetworkRunsNoActionAndSendsNothingOnAndUnterminatedTextShowsNothing)
{
    const QString port = QString::number(KBarPort);
    const QString marker = Dir.FilePath(QStringLiteral("ran.txt"));
    // The listener stands in for the Host named in the second datagram. Waiting for its first
    // output makes sure it is listening before anything is sent.
    QProcess listener;
    listener.start(QStringLiteral("python3"),
        { Peer(), QStringLiteral("listen"), QString::number(KPeerPort), QStringLiteral("4") });
    ASSERT_TRUE(listener.waitForReadyRead(5000));
    // Its title must never show: the first popup has to be "Remote", and after that one closes no
    // popup may remain.
    RunPeer({ QStringLiteral("raw"), port, QStringLiteral("\"Title:Unfinished\" \"@EOF\" ") });
    // If the Action were run, touch would create ran.txt in the data directory, which the test
    // then checks for.
    RunPeer({ QStringLiteral("raw"), port,
        QStringLiteral(
            "\"Title:Remote\" \"Host:127.0.0.1\" \"Port:%1\" \"Action:/usr/bin/touch %2\" \"@EOF\"")
            .arg(KPeerPort)
            .arg(marker) });
    const QString popup = WaitForPopup();
    ASSERT_FALSE(popup.isEmpty());
    EXPECT_EQ(WindowName(popup), QStringLiteral("Remote"));
    ClosePopup(popup);
    // Gives an action that was started in spite of the rules 500 ms to create its file.
    test::WaitFor([] { return false; }, 500);
    EXPECT_FALSE(Dir.Exists(QStringLiteral("ran.txt")));
    EXPECT_TRUE(Popups().isEmpty());
    // The "Host:" line it came with sent nothing on.
    ASSERT_TRUE(listener.waitForFinished(8000));
    // An output of only "ready" means the listener received no datagram before it exited by
    // itself.
    EXPECT_EQ(listener.readAllStandardOutput().trimmed(), "ready");
}

TEST_F(NetworkTest, PopupStringsWithAHostGoOutAsTheWireFormatSays)
{
    struct Case {
        const char* name;
        QByteArray params;
        QByteArray wire;
        QList<int> sizes;
    };
    const QByteArray port = QByteArray::number(KPeerPort);
    // A popup string that goes out as 1300 bytes.
    const QByteArray head = "\"Host:127.0.0.1\" \"Port:" + port + "\" \"Title:";
    // Eight bytes follow the title on the wire: the closing quote, a space and "@EOF" in quotes.
    // So head, title and those 8 bytes make 1300, sent as 512 + 512 + 276.
    const QByteArray title(1300 - head.size() - 8, 'a');
    // In the plain case the wire is the params plus a space and "@EOF": 16 + 1 + 12 + 1 + 16 + 1 +
    // 6 = 53 bytes. In the Text: case the bar puts "MaxLines:5" first and adds a second Text:
    // field before the terminator, all in one 103-byte datagram.
    const Case cases[] = {
        { "plain popup", "\"Host:127.0.0.1\" \"Port:" + port + "\" \"Title:Hi there\"",
            "\"Host:127.0.0.1\" \"Port:" + port + "\" \"Title:Hi there\" \"@EOF\"", { 53 } },
        { "1300 bytes in three datagrams", head + title + "\"", head + title + "\" \"@EOF\"",
            { 512, 512, 276 } },
        { "clipboard text given as Text:",
            "\"Action:ClipBoard\" \"Host:localhost\" \"Port:" + port
                + "\" \"Text:Gr\xC3\xBC\xC3\x9F"
                  "e\"",
            "\"MaxLines:5\" \"Action:ClipBoard\" \"Host:localhost\" \"Port:" + port
                + "\" \"Text:Gr\xC3\xBC\xC3\x9F"
                  "e\" \"Text:R3LDvMOfZQ==\" \"@EOF\"",
            { 103 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess listener;
        listener.start(QStringLiteral("python3"),
            { Peer(), QStringLiteral("listen"), QString::fromLatin1(port), QStringLiteral("5") });
        ASSERT_TRUE(listener.waitForReadyRead(5000));
        // The "ready" line is consumed first, so the rest of the output holds only received
        // datagrams.
        ASSERT_EQ(listener.readLine().trimmed(), "ready");
        // A host that cannot be resolved first: nothing goes out for it, and it holds up nothing.
        SendPopupString("\"Host:no-such-host.invalid\" \"Port:" + port + "\" \"Title:Lost\"");
        SendPopupString(c.params);
        ASSERT_TRUE(listener.waitForFinished(8000));
        const QByteArray out = listener.readAllStandardOutput();
        SCOPED_TRACE(QByteArray(out + listener.readAllStandardError()).toStdString());
        QByteArray text;
        QList<int> sizes;
        // Each output line is one JSON object with a datagram's text and size; texts are joined in
        // arrival order. Empty output still yields one unparsable line, which gives an empty text
        // and sizes {0}.
        for (const QByteArray& line : out.trimmed().split('\n')) {
            const QJsonObject got = QJsonDocument::fromJson(line).object();
            text += got.value(QStringLiteral("text")).toString().toUtf8();
            sizes << got.value(QStringLiteral("size")).toInt();
        }
        EXPECT_EQ(text, c.wire);
        EXPECT_EQ(sizes, c.sizes);
        // A popup string that names a Host is sent on and shows nothing on this screen.
        EXPECT_TRUE(Popups().isEmpty());
    }
}

TEST_F(NetworkTest, ABurstOfWholeMessagesShowsABoundedNumberAndSaysSoOnce)
{
    QStringList datagrams { QStringLiteral("raw"), QString::number(KBarPort) };
    // Forty complete messages, each terminated within its own datagram.
    for (int i = 0; i < 40; ++i)
        datagrams << QStringLiteral("\"Title:Burst %1\" \"@EOF\"").arg(i);
    RunPeer(datagrams);
    ASSERT_TRUE(test::WaitFor([&] { return Popups().size() >= 8; }, 8000));
    // A 500 ms pause after eight popups appear, so that a ninth would have time to show.
    test::WaitFor([] { return false; }, 500);
    EXPECT_EQ(Popups().size(), 8);
    const QString err = Bar.StandardError();
    // The limit message must appear exactly once in the bar's error output, not once for each
    // dropped message.
    EXPECT_EQ(err.count(QStringLiteral("Too many popups from the network")), 1) << err.toStdString();
}

TEST(NetworkPortTaken, TheBarSaysWhyAndRunsOn)
{
    // Another program on the bar's port.
    QUdpSocket other;
    // Bound on AnyIPv4 before the bar starts, so the bar's own bind of the same port fails.
    ASSERT_TRUE(other.bind(QHostAddress::AnyIPv4, KBarPort + 2));
    test::TempDataDir dir;
    dir.Write(QStringLiteral("quillbar.ini"),
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[Popup]\r\nUDPPort=" + QByteArray::number(KBarPort + 2)
            + "\r\n");
    test::TRunningBar bar { dir };
    ASSERT_TRUE(bar.Start());
    QString err;
    EXPECT_TRUE(test::WaitFor(
        [&] {
            // Each read is appended to err, so text from earlier polls stays in err for the checks
            // after the loop.
            err += bar.StandardError();
            return err.contains(QStringLiteral("UDP port %1 cannot be opened").arg(KBarPort + 2));
        },
        5000))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("(10048), bei API 'Bind'"))) << err.toStdString();

    // It still shows the user's popups.
    QLocalSocket client;
    client.connectToServer(InstanceSocketPath(dir.FilePath(QStringLiteral("quillbar"))));
    ASSERT_TRUE(client.waitForConnected(2000));
    // Same as SendPopupString, written out because this test has no fixture.
    client.write("\"Title:Still here\"");
    client.waitForBytesWritten(1000);
    client.disconnectFromServer();
    const QString barWindow = bar.WindowId();
    EXPECT_TRUE(test::WaitFor(
        [&] {
            // The bar's window is skipped, and a popup counts only once its title matches.
            for (const QString& id : WindowsOf(bar.ProcessId()))
                if (id != barWindow && WindowName(id) == QStringLiteral("Still here"))
                    return true;
            return false;
        },
        5000));
}

// The resident memory of a process in kB.
qint64 ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:    12345 kB" gives 12345. If the file cannot be read or has no VmRSS
    // line, the result is -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The processor time a process has used so far, in clock ticks.
qint64 CpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Split after the last ')' because the command name in parentheses can contain spaces. The
    // first token is then field 3 (state), so index 11 is field 14 (utime) and index 12 is field
    // 15 (stime).
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

TEST_F(NetworkTest, AFloodWithoutTerminatorShowsNothingAndLeavesTheBarResponsive)
{
    const QString port = QString::number(KBarPort);
    const qint64 before = ResidentKb(Bar.ProcessId());
    const qint64 ticksBefore = CpuTicks(Bar.ProcessId());
    QProcess flood;
    flood.start(QStringLiteral("python3"),
        { Peer(), QStringLiteral("flood"), port, QStringLiteral("10000"), QStringLiteral("10") });
    ASSERT_TRUE(flood.waitForFinished(30000));
    const qint64 sent = flood.readAllStandardOutput().trimmed().toLongLong();
    // The script prints how many datagrams it sent, and at least 90000 must have gone out.
    EXPECT_GE(sent, 90000);
    const qint64 after = ResidentKb(Bar.ProcessId());
    // Informational only: the processor ticks are printed but not checked.
    std::printf("flood: %lld datagrams, resident %lld kB before, %lld kB after, %lld processor ticks\n", sent,
        before, after, CpuTicks(Bar.ProcessId()) - ticksBefore);
    // Resident memory may grow by less than 20 * 1024 kB, that is 20 MB.
    EXPECT_LT(after - before, 20 * 1024);
    EXPECT_TRUE(Popups().isEmpty());

    // The bar still takes a message at once.
    RunPeer({ QStringLiteral("clip"), port, QStringLiteral("after the flood") });
    const QString popup = WaitForPopup();
    ASSERT_FALSE(popup.isEmpty());
    EXPECT_EQ(Popups().size(), 1);
    ClosePopup(popup);
    EXPECT_TRUE(test::WaitFor([&] { return ClipboardText() == QStringLiteral("after the flood"); }, 3000));
}

} // namespace
} // namespace qb
