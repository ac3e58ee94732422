// Popups of the real program: a second start and another program show them in the running bar.
#include "core/SingleInstance.h"
#include "notify/PopupPicture.h"
#include "raster/Filters.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace qb {
namespace {

// The visible top-level windows of a process, as X ids.
QStringList WindowsOf(qint64 pid)
{
    const QString ids = test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid) });
    return ids.split(u'\n', Qt::SkipEmptyParts);
}

QRect WindowRect(const QString& id)
{
    const QString info = test::OutputOf(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const auto field = [&info](const QString& name) {
        const int at = info.indexOf(name);
        return at < 0 ? 0 : info.mid(at + name.size()).section(u'\n', 0, 0).trimmed().toInt();
    };
    return QRect(field(QStringLiteral("Absolute upper-left X:")),
        field(QStringLiteral("Absolute upper-left Y:")), field(QStringLiteral("Width:")),
        field(QStringLiteral("Height:")));
}

// The title band's colour of a popup in `tint`: the frame's grey tinted.
TColor32 TitleBand(TColor32 tint)
{
    TBitmap32 pixel(1, 1, BuiltinPopupArt().Skin.Pixel(2, 20));
    TintOverlay(pixel, tint, 255);
    return pixel.Pixel(0, 0) | 0xFF000000u;
}

bool Near(TColor32 a, TColor32 b)
{
    return std::abs(RedOf(a) - RedOf(b)) <= 2 && std::abs(GreenOf(a) - GreenOf(b)) <= 2
        && std::abs(BlueOf(a) - BlueOf(b)) <= 2;
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings of its own, so the bar starts without the hourly time signal.
        Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nCheckForUpdates=0\r\n");
        ASSERT_TRUE(Bar.Start());
        BarWindow = Bar.WindowId();
        ASSERT_FALSE(BarWindow.isEmpty());
    }

    // The popup window that appears next to the bar's window and comes to rest.
    QString WaitForPopup(const QStringList& known)
    {
        QString popup;
        test::WaitFor(
            [&] {
                for (const QString& id : WindowsOf(Bar.ProcessId()))
                    if (id != BarWindow && !known.contains(id))
                        popup = id;
                return !popup.isEmpty();
            },
            5000);
        // At rest after its slide and bounce (2 x 750 ms): against the work area's right edge
        // and still there 400 ms later (the bounce touches that place on its way).
        QRect last;
        QElapsedTimer still;
        still.start();
        test::WaitFor(
            [&] {
                const QRect now = WindowRect(popup);
                if (now != last || now.right() != WorkArea().right())
                    still.restart();
                last = now;
                return still.elapsed() >= 400;
            },
            6000);
        return popup;
    }

    QRect WorkArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    TColor32 ScreenPixel(QPoint p) const
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(p) | 0xFF000000u;
    }
    QString Program() const { return Dir.FilePath(QStringLiteral("quillbar")); }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    QString BarWindow;
};

TEST_F(PopupTest, ASecondStartEndsAndTheRunningBarShowsItsPopup)
{
    QProcess second;
    QElapsedTimer took;
    took.start();
    second.start(Program(), { QStringLiteral("Title:Hi"), QStringLiteral("Text:there") });
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_EQ(second.exitCode(), 0);

    const QString popup = WaitForPopup({});
    ASSERT_FALSE(popup.isEmpty());
    const QRect rect = WindowRect(popup);
    // Bottom right of the work area, the bar being at the top.
    EXPECT_EQ(rect.right(), WorkArea().right());
    EXPECT_EQ(rect.bottom(), WorkArea().bottom());
    EXPECT_TRUE(Near(ScreenPixel(rect.topLeft() + QPoint(3, 20)), TitleBand(0xADCEF7)))
        << std::hex << ScreenPixel(rect.topLeft() + QPoint(3, 20));
    EXPECT_EQ(WindowsOf(Bar.ProcessId()).size(), 2);
}

TEST_F(PopupTest, ASecondStartWithoutArgumentsShowsTheAboutPopup)
{
    EXPECT_EQ(QProcess::execute(Program(), {}), 0);
    const QString popup = WaitForPopup({});
    ASSERT_FALSE(popup.isEmpty());
    // Its title names the version the build was configured with.
    EXPECT_EQ(test::OutputOf(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), popup }).trimmed(),
        QStringLiteral("Quillbar " QUILLBAR_PROJECT_VERSION));
}

TEST_F(PopupTest, AnotherProgramWritesAPopupStringToTheSocket)
{
    QLocalSocket client;
    client.connectToServer(InstanceSocketPath(Program()));
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(R"("Title:From a script" "Text:over the socket" "BGColor:$C10026")");
    client.waitForBytesWritten(1000);
    client.disconnectFromServer();

    const QString popup = WaitForPopup({});
    ASSERT_FALSE(popup.isEmpty());
    const QRect rect = WindowRect(popup);
    EXPECT_TRUE(Near(ScreenPixel(rect.topLeft() + QPoint(3, 20)), TitleBand(0xC10026)))
        << std::hex << ScreenPixel(rect.topLeft() + QPoint(3, 20));

    // A second popup stacks above the first.
    QProcess::execute(Program(), { QStringLiteral("Title:Second") });
    const QString upper = WaitForPopup({ popup });
    ASSERT_FALSE(upper.isEmpty());
    EXPECT_EQ(WindowRect(upper).bottom() + 1 + 2, rect.top());
}

TEST_F(PopupTest, PopupsThatWaitForRoomAreNotOnTheScreen)
{
    // Six popups of ten lines: four fit the work area's height, the others wait for room.
    for (int i = 0; i < 6; ++i) {
        QLocalSocket client;
        client.connectToServer(InstanceSocketPath(Program()));
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(QStringLiteral(R"("Title:%1" "Text:1\n2\n3\n4\n5\n6\n7\n8\n9\n10")").arg(i).toUtf8());
        client.waitForBytesWritten(1000);
        client.disconnectFromServer();
    }
    QStringList popups;
    QElapsedTimer still;
    still.start();
    test::WaitFor(
        [&] {
            QStringList now = WindowsOf(Bar.ProcessId());
            now.removeAll(BarWindow);
            if (now != popups)
                still.restart();
            popups = now;
            return popups.size() >= 4 && still.elapsed() >= 2000;
        },
        10000);
    ASSERT_GE(popups.size(), 4);
    EXPECT_LT(popups.size(), 6);
    // A window manager puts a window mapped off the screen partly back on it: the waiting
    // ones would show in the corner.
    for (const QString& popup : popups)
        EXPECT_TRUE(WorkArea().contains(WindowRect(popup)))
            << WindowRect(popup).x() << ' ' << WindowRect(popup).y();
}

TEST_F(PopupTest, CopiesInOtherFoldersRunSideBySide)
{
    test::TempDataDir otherDir;
    test::TRunningBar other(otherDir);
    ASSERT_TRUE(other.Start());
    EXPECT_NE(other.ProcessId(), 0);
    EXPECT_NE(Bar.ProcessId(), 0);
    EXPECT_EQ(other.Stop(), 0);
}

TEST_F(PopupTest, HelpAndVersionAnswerOnStandardOutput)
{
    // The version the build was configured with.
    EXPECT_EQ(test::OutputOf(Program(), { QStringLiteral("--version") }).trimmed(),
        QStringLiteral("quillbar " QUILLBAR_PROJECT_VERSION));
    const QString help = test::OutputOf(Program(), { QStringLiteral("--help") });
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: quillbar"))) << help.toStdString();
    EXPECT_TRUE(help.contains(InstanceSocketPath(Program())));
    // Neither reached the running bar.
    EXPECT_EQ(WindowsOf(Bar.ProcessId()), QStringList { BarWindow });
}

} // namespace
} // namespace qb
