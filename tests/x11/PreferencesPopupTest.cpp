// The Popup tab of the real program's preferences, used from the keyboard as a person would:
// the router's address typed in, the connection to a fake call monitor shown in the status panel.
#include "UserActions.h"
#include "raster/Bitmap32.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "telephony/FakeCallMonitor.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

namespace qb {
namespace {

using test::Keys;
using test::VisibleWindows;
using test::WindowRect;
using test::Xdotool;

// How many pixels of the screen inside `rect` have exactly `rgb`.
int PixelsOf(const QRect& rect, QRgb rgb)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int count = 0;
    const QRect inside = rect.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFFu) == (rgb & 0xFFFFFFu) ? 1 : 0;
    return count;
}

constexpr QRgb KGreen = 0x008000;
constexpr QRgb KDarkRed = 0x800000;

// A bar of 16 buttons started with `ini`, its preferences opened from the context menu and
// moved on from the tab bar to the Popup tab, the focus in the router's address; `window` is
// the dialog's.
void OpenPopupTab(
    const test::TempDataDir& dir, test::TRunningBar& bar, const QByteArray& ini, QString& window)
{
    dir.Write(QStringLiteral("quillbar.ini"), ini);
    TBitmapCollection icons;
    TButtonList buttons;
    for (int i = 0; i < 16; ++i) {
        TBitmap32& icon = icons.Add();
        icon.SetSize(32, 32);
        icon.Clear(0xFF2040D0);
        TButtonEntry entry;
        entry.BType = QStringLiteral("Exec");
        entry.Path = QStringLiteral("/bin/true");
        buttons.append(entry);
    }
    icons.WriteMaps(dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    SaveButtonList(dir.Path(), buttons);
    Xdotool({ QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("900") });
    ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
    ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 304; })) << "bar not placed";
    test::WaitFor([] { return false; }, 1000);

    // The context menu on a button, "Preferences" fourth from its end.
    const QPoint cell = bar.Geometry().topLeft() + QPoint(16 + 36 * 3 + 18, 18);
    Xdotool({ QStringLiteral("mousemove"), QString::number(cell.x()), QString::number(cell.y()) });
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
        QStringLiteral("Return") });
    ASSERT_TRUE(
        test::WaitFor([] { return !VisibleWindows(QStringLiteral("^Preferences$")).isEmpty(); }, 5000))
        << "no preferences";
    window = VisibleWindows(QStringLiteral("^Preferences$"));
    ASSERT_TRUE(test::WaitFor([&] { return test::ActiveWindow() == window; }, 3000));
    // The tab bar has the focus: on to "Popup", the sixth tab, into its first edit, the router's
    // address.
    Keys({ QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
        QStringLiteral("Right"), QStringLiteral("Tab") });
    test::WaitFor([] { return false; }, 500);
}

TEST(PreferencesPopupTest, TypedRouterAddressConnectsAndTheStatusTurnsGreen)
{
    test::FakeCallMonitor router;
    test::TempDataDir dir;
    test::TRunningBar bar(dir);
    QString window;
    // A router that is not there: the call monitor stays down until the address is typed.
    OpenPopupTab(dir, bar,
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n[FritzBox]\r\nFritzIP=router.invalid\r\nFritzPort="
        "1012\r\n",
        window);
    if (HasFatalFailure())
        return;
    const QRect dialog = WindowRect(window);
    ASSERT_TRUE(dialog.isValid());
    EXPECT_GT(PixelsOf(dialog, KDarkRed), 200) << "the status panel shows no dark red";
    EXPECT_EQ(PixelsOf(dialog, KGreen), 0);
    EXPECT_EQ(router.Accepted(), 0);

    Keys({ QStringLiteral("ctrl+a") });
    Xdotool({ QStringLiteral("type"), QStringLiteral("127.0.0.1") });
    Keys({ QStringLiteral("Tab"), QStringLiteral("ctrl+a") });
    Xdotool({ QStringLiteral("type"), QString::number(router.Port()) });
    Keys({ QStringLiteral("Return") });

    EXPECT_TRUE(test::WaitFor([&] { return router.Open() == 1; }, 5000)) << "the bar did not connect";
    EXPECT_TRUE(test::WaitFor([&] { return PixelsOf(dialog, KGreen) > 200; }, 5000))
        << "the status panel did not turn green";
    EXPECT_EQ(PixelsOf(dialog, KDarkRed), 0);

    // The router goes: the panel turns dark red again.
    router.DropAll();
    EXPECT_TRUE(test::WaitFor([&] { return PixelsOf(dialog, KDarkRed) > 200; }, 5000))
        << "the status panel did not turn dark red";

    Xdotool({ QStringLiteral("windowclose"), window });
    ASSERT_TRUE(
        test::WaitFor([] { return VisibleWindows(QStringLiteral("^Preferences$")).isEmpty(); }, 3000));
    EXPECT_EQ(bar.Stop(), 0);
}

// The session ends while the last text typed into a parameter edit is still in it: the text
// is saved all the same, made well-formed as leaving the edit would.
TEST(PreferencesPopupTest, TextStillInAnEditIsSavedWhenTheSessionEnds)
{
    test::TempDataDir dir;
    test::TRunningBar bar(dir);
    QString window;
    OpenPopupTab(dir, bar,
        "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\nSaveOnExit=1\r\n[FritzBox]\r\n"
        "FritzIP=router.invalid\r\nFritzPort=1012\r\nTelParams=\r\n",
        window);
    if (HasFatalFailure())
        return;
    // Past the port into the call monitor's "Additional Parameters".
    Keys({ QStringLiteral("Tab"), QStringLiteral("Tab") });
    Xdotool({ QStringLiteral("type"), QStringLiteral("\"Delay:8000\"\"Icon:note") });
    test::WaitFor([] { return false; }, 300);
    ASSERT_EQ(VisibleWindows(QStringLiteral("^Preferences$")), window);

    EXPECT_EQ(bar.Stop(), 0);
    EXPECT_TRUE(
        dir.Read(QStringLiteral("quillbar.ini")).contains("TelParams=\"Delay:8000\" \"Icon:note\"\r\n"))
        << dir.Read(QStringLiteral("quillbar.ini")).toStdString();
}

} // namespace
} // namespace qb
