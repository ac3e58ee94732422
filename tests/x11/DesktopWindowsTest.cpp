// Other programs' windows as the bar sees and moves them, under a real window manager.
#include "ClientWindow.h"

#include "platform/linux/LinuxDesktopWindows.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/X11.h"
#include "shell/SystemCommands.h"
#include "shell/WindowPlacement.h"
#include "support/Process.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace qb {
namespace {

// Returns a copy of the entry whose Id equals id from a fresh TopLevelWindows() listing, or
// nullopt when the window is not listed. Each call asks again, so it can be polled inside WaitFor
// while windows appear, hide or change.
std::optional<TTopLevelWindow> Listed(const LinuxDesktopWindows& windows, TWindowId id)
{
    for (const TTopLevelWindow& w : windows.TopLevelWindows())
        if (w.Id == id)
            return w;
    return std::nullopt;
}

// The client area as the X server reports it, without the window manager's frame.
QRect ClientGeometry(TWindowId id)
{
    const QString out
        = test::OutputOf(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(id) });
    // Finds "label:" followed by whitespace and a possibly negative integer in xwininfo's output
    // and returns that integer. It returns -1 when the label is missing, so a failed query gives a
    // rectangle that no expectation matches.
    const auto value = [&](const char* label) {
        const QRegularExpressionMatch m
            = QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(
        value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

TEST(LinuxDesktopWindows, ListsTitlesAndTheActiveWindow)
{
    const QString title = test::UniqueTitle("list");
    test::TClientWindow client(title);
    ASSERT_NE(client.Id(), 0u);
    LinuxDesktopWindows windows;
    const auto listed = Listed(windows, client.Id());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->Title, title);
    EXPECT_TRUE(listed->Visible);
    EXPECT_TRUE(windows.IsWindow(client.Id()));
    EXPECT_FALSE(windows.IsDesktop(client.Id()));
    // Activate reports whether the window took the focus; only after that is ActiveWindow expected
    // to name it.
    ASSERT_TRUE(client.Activate());
    EXPECT_EQ(windows.ActiveWindow(), client.Id());
    // 0xFFFFFFF0 is used throughout these tests as an id that no window has.
    EXPECT_FALSE(windows.IsWindow(0xFFFFFFF0));
}

TEST(LinuxDesktopWindows, ActivatesAnotherProgramsWindow)
{
    test::TClientWindow first(test::UniqueTitle("first"), QRect(40, 40, 200, 150));
    test::TClientWindow second(test::UniqueTitle("second"), QRect(300, 40, 200, 150));
    ASSERT_NE(first.Id(), 0u);
    // Giving the second window the focus first makes the switch to the first one a real change
    // that ActiveWindow must show.
    ASSERT_TRUE(second.Activate());
    LinuxDesktopWindows windows;
    windows.Activate(first.Id());
    EXPECT_TRUE(test::WaitFor([&] { return windows.ActiveWindow() == first.Id(); }));
    // Activating an id that names no window has to return without effect, so the next activation
    // still works normally.
    windows.Activate(0xFFFFFFF0); // no such window: nothing changes
    windows.Activate(second.Id());
    EXPECT_TRUE(test::WaitFor([&] { return windows.ActiveWindow() == second.Id(); }));
}

TEST(LinuxDesktopWindows, MovesAndSizesTheFrame)
{
    test::TClientWindow client(test::UniqueTitle("move"));
    ASSERT_NE(client.Id(), 0u);
    LinuxDesktopWindows windows;

    const QRect wanted(100, 120, 320, 240);
    windows.MoveResize(client.Id(), wanted);
    // WindowRect reports the frame, including the window manager's decoration, so it is compared
    // with the requested rectangle exactly; on failure the frame's position is printed.
    ASSERT_TRUE(test::WaitFor([&] { return windows.WindowRect(client.Id()) == wanted; }))
        << windows.WindowRect(client.Id()).x() << "," << windows.WindowRect(client.Id()).y();
    // The frame is the window manager's: the client itself is smaller and inside it.
    const QRect client0 = ClientGeometry(client.Id());
    EXPECT_TRUE(wanted.contains(client0)) << client0.width() << "x" << client0.height();
    // A frame decorated by the window manager leaves less height for the client than the frame
    // itself has.
    EXPECT_LT(client0.height(), wanted.height());

    // Move changes only the position: the 320 x 240 size set before is kept.
    windows.Move(client.Id(), QPoint(300, 50));
    ASSERT_TRUE(test::WaitFor([&] { return windows.WindowRect(client.Id()) == QRect(300, 50, 320, 240); }));

    windows.Maximise(client.Id());
    ASSERT_TRUE(test::WaitFor([&] { return windows.IsMaximised(client.Id()); }));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // A maximised frame covers the primary screen's available geometry, which is the screen minus
    // the areas reserved by panels.
    EXPECT_TRUE(test::WaitFor([&] { return windows.WindowRect(client.Id()) == work; }));
    windows.Restore(client.Id());
    ASSERT_TRUE(test::WaitFor([&] { return !windows.IsMaximised(client.Id()); }));
}

TEST(LinuxDesktopWindows, PendingPlacementReachesTheRealWindow)
{
    test::TClientWindow client(test::UniqueTitle("place"));
    ASSERT_NE(client.Id(), 0u);
    LinuxDesktopWindows windows;
    QList<TMonitorArea> monitors;
    // Builds one entry per screen with its full geometry, its work area and whether it is the
    // primary one, the form ApplyPendingPlacement takes.
    for (QScreen* s : QGuiApplication::screens())
        monitors.append({ s->geometry(), s->availableGeometry(), s == QGuiApplication::primaryScreen() });

    // Steps still waiting when the test ends die with it.
    QObject steps;
    const auto place = [&](const QRect& wanted) {
        ApplyPendingPlacement(
            windows, monitors, client.Id(), wanted, [&steps](int ms, std::function<void()> step) {
                // The timers are bound to steps as their context object, so Qt drops any that have
                // not fired when steps is destroyed at the end of the test.
                QTimer::singleShot(ms, &steps, std::move(step));
            });
    };
    // A program's window is placed once the window manager has put it up: it stands still.
    QRect before;
    // Samples the frame about every 200 ms and succeeds only once two samples in a row are equal
    // and non-empty. Placing earlier could be undone by the window manager's own initial
    // placement.
    ASSERT_TRUE(test::WaitFor([&] {
        const QRect now = windows.WindowRect(client.Id());
        const bool still = !now.isEmpty() && now == before;
        before = now;
        // A WaitFor whose condition never holds, used as a 200 ms pause that keeps processing
        // events.
        test::WaitFor([] { return false; }, 200);
        return still;
    }));
    place(QRect(60, 70, 400, 300));
    EXPECT_TRUE(test::WaitFor([&] { return windows.WindowRect(client.Id()) == QRect(60, 70, 400, 300); }));
    // Lying on no monitor: centred on the primary work area with its size.
    place(QRect(5000, 5000, 400, 300));
    const QRect work = monitors.first().WorkArea;
    // Off every monitor, the window keeps its 400 x 300 size and is centred in the work area. For
    // a 1280 x 1000 work area at the origin that is (440, 350, 400, 300).
    const QRect centred((work.width() - 400) / 2, (work.height() - 300) / 2, 400, 300);
    EXPECT_TRUE(test::WaitFor([&] { return windows.WindowRect(client.Id()) == centred; }));
    // Covering the work area: maximised.
    place(work);
    EXPECT_TRUE(test::WaitFor([&] { return windows.IsMaximised(client.Id()); }));
}

TEST(LinuxDesktopWindows, HiddenWindowsComeBackWithoutTakingTheFocus)
{
    const QString tag = test::UniqueTitle("toggle");
    test::TClientWindow first(tag + QStringLiteral(" one"));
    test::TClientWindow second(tag + QStringLiteral(" two"), QRect(300, 40, 200, 150));
    test::TClientWindow other(test::UniqueTitle("other"), QRect(600, 40, 200, 150));
    // A zero id means that window could not be created.
    ASSERT_TRUE(first.Id() && second.Id() && other.Id());
    ASSERT_TRUE(other.Activate());
    LinuxDesktopWindows windows;

    // Both windows whose title contains tag are hidden; other's title does not contain it, so it
    // must stay visible.
    ToggleWindowsByTitle(windows, tag);
    ASSERT_TRUE(test::WaitFor([&] {
        const auto a = Listed(windows, first.Id());
        const auto b = Listed(windows, second.Id());
        return a && b && !a->Visible && !b->Visible;
    }));
    EXPECT_TRUE(Listed(windows, other.Id())->Visible);
    // Gone from the screen: the window manager no longer lists them.
    const QString clients = test::OutputOf(
        QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST") });
    // xprop prints window ids in hexadecimal with a 0x prefix, so the id is formatted the same way
    // to search the root window's client list.
    EXPECT_FALSE(clients.contains(QStringLiteral("0x%1").arg(first.Id(), 0, 16)));

    // A second instance finds them as well (the bar may have been restarted).
    LinuxDesktopWindows restarted;
    // A second LinuxDesktopWindows, with no memory of the first toggle, must find the hidden
    // windows and show them; the first instance is then used to check the result.
    ToggleWindowsByTitle(restarted, tag);
    ASSERT_TRUE(test::WaitFor([&] {
        const auto a = Listed(windows, first.Id());
        const auto b = Listed(windows, second.Id());
        return a && b && a->Visible && b->Visible;
    }));
    // Showing the windows again leaves the focus on the window that had it before.
    EXPECT_EQ(windows.ActiveWindow(), other.Id());
    // Nothing is left to show again.
    EXPECT_TRUE(test::WaitFor([&] {
        int hidden = 0;
        for (const TTopLevelWindow& w : windows.TopLevelWindows())
            hidden += w.Title.contains(tag) && !w.Visible;
        return hidden == 0;
    }));
}

TEST(LinuxDesktopWindows, EmptyTitleTextHidesNothing)
{
    test::TClientWindow client(test::UniqueTitle("keep"));
    ASSERT_NE(client.Id(), 0u);
    LinuxDesktopWindows windows;
    ToggleWindowsByTitle(windows, QString());
    EXPECT_TRUE(Listed(windows, client.Id())->Visible);
}

TEST(LinuxDesktopWindows, DesktopWindowIsRecognised)
{
    QWidget desktop;
    desktop.setGeometry(0, 0, 100, 100);
    // winId() makes Qt create the native X window now, so the widget has an id the server knows
    // without being shown.
    desktop.winId();
    desktop.setAttribute(Qt::WA_X11NetWmWindowTypeDesktop);
    LinuxDesktopWindows windows;
    // IsDesktop is asked with the widget's X id, and the attribute gives that window the desktop
    // window type.
    EXPECT_TRUE(windows.IsDesktop(desktop.winId()));
}

TEST(LinuxShellOnX11, ShowsTheDesktopAndBringsTheWindowsBack)
{
    LinuxShell shell;
    // The window manager changes this state asynchronously, so each step is polled rather than
    // checked at once.
    shell.ShowDesktop(true);
    ASSERT_TRUE(test::WaitFor([&] { return shell.IsDesktopShown(); }));
    shell.ShowDesktop(false);
    ASSERT_TRUE(test::WaitFor([&] { return !shell.IsDesktopShown(); }));
}

TEST(LinuxShellOnX11, ProgramStartedMinimisedShowsMinimised)
{
    const QString title = test::UniqueTitle("minimised");
    LinuxShell shell;
    // Opens xlogo with the OPEN verb, the title as its arguments, no working directory and the
    // minimised show state; true means the program was started.
    ASSERT_TRUE(shell.Open(QStringLiteral("xlogo"), QStringLiteral("OPEN"), QStringLiteral("-title ") + title,
        QString(), TShowState::Minimised));
    LinuxDesktopWindows windows;
    TWindowId id = 0;
    // The program runs detached, so its window is found only through the listing, by its unique
    // title.
    ASSERT_TRUE(test::WaitFor([&] {
        for (const TTopLevelWindow& w : windows.TopLevelWindows())
            if (w.Title == title)
                id = w.Id;
        return id != 0;
    }));
    xcb_connection_t* c = x11::Connection();
    const xcb_atom_t wmState = x11::Atom(c, "WM_STATE");
    EXPECT_TRUE(test::WaitFor([&] {
        // WM_STATE is read as 32-bit values with the property type WM_STATE; the first value is
        // the window's state.
        const QList<quint32> state = x11::Property32(c, xcb_window_t(id), wmState, wmState);
        return !state.isEmpty() && state.first() == 3; // IconicState
    }));
    // The program (started detached) ends with its connection to the X server.
    xcb_kill_client(c, xcb_window_t(id));
    xcb_flush(c);
}

} // namespace
} // namespace qb
