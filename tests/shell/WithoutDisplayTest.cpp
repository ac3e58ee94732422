// Without an X11 display (offscreen, Wayland) the desktop services report "not possible" and
// change nothing.
#include "platform/linux/LinuxDesktopWindows.h"
#include "platform/linux/LinuxDisplay.h"
#include "platform/linux/LinuxHotKeys.h"
#include "platform/linux/LinuxInput.h"
#include "platform/linux/LinuxShell.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace qb {
namespace {

// ASSERT stops the test at once unless the offscreen platform is in use. Every service is then
// built with no X11 display: queries must return zero, empty or false, and commands must simply
// return without effect.
TEST(WithoutDisplay, EveryServiceAnswersAndNothingHappens)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // A QDBusConnection made from a name alone is not opened, so the display service gets a bus it
    // cannot use.
    const QDBusConnection noBus(QStringLiteral("qb-none"));

    LinuxDesktopWindows windows;
    EXPECT_EQ(windows.ActiveWindow(), 0u);
    EXPECT_TRUE(windows.TopLevelWindows().isEmpty());
    EXPECT_FALSE(windows.IsWindow(1));
    EXPECT_FALSE(windows.IsDesktop(1));
    EXPECT_FALSE(windows.IsMaximised(1));
    EXPECT_EQ(windows.WindowRect(1), QRect());
    // These commands have no result to check; it is enough that they return.
    windows.Hide(1);
    windows.ShowNoActivate(1);
    windows.Move(1, QPoint(1, 1));
    windows.MoveResize(1, QRect(0, 0, 10, 10));
    windows.Maximise(1);
    windows.Restore(1);

    LinuxDisplay display(noBus);
    EXPECT_FALSE(display.MonitorOff());
    EXPECT_EQ(display.IdleSeconds(), 0);
    // Rotation is reported as Refused rather than attempted.
    EXPECT_EQ(display.SetOrientation(QPoint(), TOrientation::Rotate90), TOrientationResult::Refused);
    display.StartScreenSaver();
    display.SetKeepAwake(true);
    display.SetKeepAwake(false);
    display.Beep();

    LinuxHotKeys keys;
    EXPECT_FALSE(keys.Register(0, QKeyCombination(Qt::ControlModifier, Qt::Key_F1)));
    keys.Unregister(0);

    LinuxInput input;
    const TInputState state = input.State();
    EXPECT_FALSE(state.Shift || state.Ctrl || state.Alt || state.CapsLockOn || state.LeftButton);
    EXPECT_FALSE(input.Sample(Qt::Key_Pause).KeyHeld);
    input.SendPasteChord();

    LinuxShell shell;
    shell.ShowDesktop(true);
    // After ShowDesktop(true), the desktop must still read as not shown, since nothing could
    // change.
    EXPECT_FALSE(shell.IsDesktopShown());
}

} // namespace
} // namespace qb
