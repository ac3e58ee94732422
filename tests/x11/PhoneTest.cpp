// The real program on the router's call monitor: a fake router and fake web pages on 127.0.0.1,
// the popups on the screen and the call history file as the user finds them.
#include "raster/Bitmap32.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/FakeHttpServer.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "telephony/FakeCallMonitor.h"

#include <QDate>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace qb {
namespace {

QStringList WindowsOf(qint64 pid)
{
    return test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid) })
        .split(u'\n', Qt::SkipEmptyParts);
}

QString NameOf(const QString& window)
{
    return test::OutputOf(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window }).trimmed();
}

// The UTF-8 byte order mark that the bar writes at the start of the call history file.
const QByteArray KBom = "\xEF\xBB\xBF";

class PhoneTest : public ::testing::Test {
protected:
    // The bar is not started here: each test sets up its web pages first and then calls Start. The
    // ini file points the call monitor at Box's port on 127.0.0.1. The favourite gives 030 1234567
    // the name "Contact A".
    void SetUp() override
    {
        Dir.Write(QStringLiteral("quillbar.ini"),
            "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[FritzBox]\r\nFritzIP=127.0.0.1\r\nFritzPort="
                + QByteArray::number(Box.Port()) + "\r\n");
        Dir.Write(QStringLiteral("Favorites.txt"), "Contact A|Sister|030 1234567\r\n");
        // The first button replays the call history.
        TBitmapCollection icons;
        TButtonList buttons;
        // Sixteen buttons, each with its own 32x32 icon, so the icon and button counts match. Only
        // the first button runs CallHistory.
        for (int i = 0; i < 16; ++i) {
            TBitmap32& icon = icons.Add();
            icon.SetSize(32, 32);
            icon.Clear(0xFF2040D0);
            TButtonEntry entry;
            entry.BType = QStringLiteral("Exec");
            entry.Path = i == 0 ? QStringLiteral("CallHistory") : QStringLiteral("/bin/true");
            buttons.append(entry);
        }
        icons.WriteMaps(Dir.FilePath(QStringLiteral("Bitmaps.Stream")));
        SaveButtonList(Dir.Path(), buttons);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Every outside address goes to the one fake web server under its own prefix, so requests
        // can be told apart by their path.
        environment.insert(QStringLiteral("QUILLBAR_FRITZ_WEB_URL"), Web.Base());
        environment.insert(QStringLiteral("QUILLBAR_DIRECTORY_A_URL"), Web.Base() + QStringLiteral("/a/"));
        environment.insert(QStringLiteral("QUILLBAR_DIRECTORY_B_URL"), Web.Base() + QStringLiteral("/b/"));
        environment.insert(QStringLiteral("QUILLBAR_NUMBER_PARSER_URL"), Web.Base() + QStringLiteral("/p/"));
        environment.insert(QStringLiteral("QUILLBAR_RATING_URL"), Web.Base() + QStringLiteral("/r/"));
        // Without a language file the number parser is asked for place names in the built-in
        // English, "en-EN".
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Bar.SetEnvironment(environment);
        test::OutputOf(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("900") });
    }

    // The popup that shows `title`, once it is there.
    QString WaitForPopup(const QString& title, const QStringList& known = {})
    {
        // Windows listed in `known` are skipped. If several windows match in one pass, the last
        // one wins. The result is empty after 8 s without a match.
        QString found;
        test::WaitFor(
            [&] {
                for (const QString& id : WindowsOf(Bar.ProcessId()))
                    if (!known.contains(id) && NameOf(id) == title)
                        found = id;
                return !found.isEmpty();
            },
            8000);
        return found;
    }

    // Raw bytes, so the byte order mark and the CRLF line ends are compared exactly.
    QByteArray History() const { return Dir.Read(QStringLiteral("CallHistory.txt")); }

    // Box and Web are declared before Bar, so both exist before the bar is built and are destroyed
    // after it.
    test::FakeCallMonitor Box;
    test::FakeHttpServer Web;
    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
};

TEST_F(PhoneTest, CallsArePoppedUpWrittenDownAndReplayed)
{
    Web.Set(QStringLiteral("/jason_boxinfo.xml"), "<j:BoxInfo><j:Name>FRITZ!Box 7590</j:Name></j:BoxInfo>");
    Web.Set(QStringLiteral("/b/rueckwaertssuche/0309999"), "<h1 class=\"title\">Contact B</h1>");
    Web.Set(QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=en-EN&number=0309999"),
        "<TH>International format</TH><TD>+49 30 9999</TD><TH>Location</TH><TD>Berlin</TD>");
    ASSERT_TRUE(Bar.Start()) << Bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return Box.Open() == 1; })) << "no connection to the call monitor";
    EXPECT_TRUE(test::WaitFor([&] { return Web.Paths().contains(QStringLiteral("/jason_boxinfo.xml")); }));

    const QByteArray today = QDate::currentDate().toString(QStringLiteral("dd.MM.yy")).toLatin1();
    // Only the RING line is written down; the CONNECT line sent with it adds nothing to the
    // history.
    const QByteArray known = today + " 21:40:12;RING;0;0301234567;555;SIP0;";
    Box.Send(known + "\r\n" + today + " 21:40:20;CONNECT;0;0;0301234567;\r\n");
    const QString first = WaitForPopup(QStringLiteral("Contact A"));
    ASSERT_FALSE(first.isEmpty()) << "no popup for the favourite";
    ASSERT_TRUE(test::WaitFor([&] { return History().endsWith("\r\n"); }));
    EXPECT_EQ(History().toStdString(), QByteArray(KBom + known + "\r\n").toStdString());

    // A caller named by the web; the line comes in pieces.
    const QByteArray unknown = today + " 21:41:00;RING;0;0309999;555;SIP0;";
    // The first 20 bytes, "dd.MM.yy 21:41:00;RI", end inside "RING". The rest follows 50 ms later.
    Box.Send(unknown.left(20));
    test::WaitFor([] { return false; }, 50);
    Box.Send(unknown.mid(20) + "\r\n");
    ASSERT_FALSE(WaitForPopup(QStringLiteral("Contact B"), { first }).isEmpty())
        << "no popup for the web's caller";
    ASSERT_TRUE(test::WaitFor([&] { return History().count("\r\n") == 2; }));
    // For a caller named by the web, the parser's international format and location are appended
    // to the RING line.
    EXPECT_EQ(History().toStdString(),
        QByteArray(KBom + known + "\r\n" + unknown + "+49 30 9999;Berlin;\r\n").toStdString());

    // The router restarts: the bar is back within its retry time.
    Box.DropAll();
    // Done when a second connection has been accepted and exactly one is open, within 2000 + 100 +
    // 1500 = 3600 ms.
    EXPECT_TRUE(test::WaitFor([&] { return Box.Accepted() == 2 && Box.Open() == 1; }, 2000 + 100 + 1500));
    Box.Send(today + " 21:42:00;CALL;1;10;555;0301111;SIP0;\r\n");
    ASSERT_TRUE(test::WaitFor([&] { return History().count("\r\n") == 3; }));

    // The call history button: today's calls again, the outgoing one included.
    const QStringList before = WindowsOf(Bar.ProcessId());
    const QRect bar = Bar.Geometry();
    // Clicks at 16 + 18 = 34 px across and 18 px down, the same first-icon centre as 16 + 2 + 16
    // in the launch test.
    test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(bar.left() + 16 + 18), QString::number(bar.top() + 18),
            QStringLiteral("click"), QStringLiteral("1") });
    // The replayed popups are titled with the numbers, not the names, and windows that existed
    // before the click are ignored.
    EXPECT_FALSE(WaitForPopup(QStringLiteral("0301234567"), before).isEmpty());
    EXPECT_FALSE(WaitForPopup(QStringLiteral("0309999"), before).isEmpty());
    EXPECT_FALSE(WaitForPopup(QStringLiteral("0301111"), before).isEmpty());

    // The bar must exit with status 0 before the history file is read one last time.
    EXPECT_EQ(Bar.Stop(), 0);
    // Nothing of the history was rewritten.
    EXPECT_TRUE(
        History().startsWith(QByteArray(KBom + known + "\r\n" + unknown + "+49 30 9999;Berlin;\r\n")));
}

} // namespace
} // namespace qb
