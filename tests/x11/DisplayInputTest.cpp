// Display, idle time, keys and pointer as the X server has them (Xvfb: no DPMS, no rotation).
#include "UserActions.h"
#include "platform/linux/LinuxDisplay.h"
#include "platform/linux/LinuxInput.h"
#include "platform/linux/X11.h"
#include "support/Process.h"
#include "support/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <xcb/screensaver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qb {
namespace {

using test::Xdotool;

// Screen saver settings as the X server reports them; -1 stays in a field whose query got no
// reply.
struct TSaver {
    int Timeout = -1;
    int State = -1;
};

// Reads the core screen saver timeout and the screensaver extension's current state through the
// shared connection. Each reply is allocated by xcb and released with free.
TSaver Saver()
{
    xcb_connection_t* c = x11::Connection();
    TSaver saver;
    if (auto* s = xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr)) {
        saver.Timeout = s->timeout;
        std::free(s);
    }
    if (auto* info
        = xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, x11::Root(c)), nullptr)) {
        saver.State = info->state;
        std::free(info);
    }
    return saver;
}

// No desktop screen saver service: the X server's own screen saver is used.
QDBusConnection NoBus()
{
    // Refers to a connection under a name that was never opened, so it is not connected and
    // LinuxDisplay cannot reach a screen saver service over it.
    return QDBusConnection(QStringLiteral("qb-no-session-bus"));
}

TEST(LinuxDisplay, VirtualDisplayCannotBeSwitchedOffOrRotated)
{
    LinuxDisplay display(NoBus());
    // On a display without power management, MonitorOff returns false.
    EXPECT_FALSE(display.MonitorOff());
    const QRect before = QGuiApplication::primaryScreen()->geometry();
    // The screen at (10, 10) is already in its default orientation, so asking for it changes
    // nothing.
    EXPECT_EQ(display.SetOrientation(QPoint(10, 10), TOrientation::Default), TOrientationResult::AlreadySet);
    EXPECT_EQ(display.SetOrientation(QPoint(10, 10), TOrientation::Rotate90), TOrientationResult::Refused);
    // A point off every screen is refused, just as a real rotation is.
    EXPECT_EQ(
        display.SetOrientation(QPoint(-500, 5000), TOrientation::Rotate180), TOrientationResult::Refused);
    // Neither refusal may have changed the screen.
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), before);
}

TEST(LinuxDisplay, StartsTheScreenSaver)
{
    LinuxDisplay display(NoBus());
    display.StartScreenSaver();
    EXPECT_TRUE(test::WaitFor([] { return Saver().State == XCB_SCREENSAVER_STATE_ON; }));
    xcb_connection_t* c = x11::Connection();
    // Resetting the saver turns it off again, so later tests do not run against a blanked screen.
    xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
    xcb_flush(c);
    EXPECT_TRUE(test::WaitFor([] { return Saver().State != XCB_SCREENSAVER_STATE_ON; }));
}

TEST(LinuxDisplay, KeepAwakeSuspendsTheScreenSaverTimeoutAndRestoresIt)
{
    xcb_connection_t* c = x11::Connection();
    const TSaver original = Saver();
    // Sets a timeout of 321 seconds with no cycling interval, a value distinct from any default,
    // so the value restored later can be told apart.
    xcb_set_screen_saver(c, 321, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
    xcb_flush(c);
    {
        LinuxDisplay display(NoBus());
        display.SetKeepAwake(true);
        EXPECT_EQ(Saver().Timeout, 0);
        // A second SetKeepAwake(true) must not record the already-zeroed timeout as the one to
        // restore: after switching off, 321 comes back, not 0.
        display.SetKeepAwake(true);
        display.SetKeepAwake(false);
        EXPECT_EQ(Saver().Timeout, 321);
        // Ending the program while awake gives the timeout back as well.
        display.SetKeepAwake(true);
        EXPECT_EQ(Saver().Timeout, 0);
    }
    // Destroying the display while it is kept awake restores the timeout it suspended.
    EXPECT_EQ(Saver().Timeout, 321);
    // Puts back the timeout the server had before the test.
    xcb_set_screen_saver(c, qint16(original.Timeout), 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
    xcb_flush(c);
}

TEST(LinuxDisplay, IdleTimeCountsFromTheLastInput)
{
    LinuxDisplay display(NoBus());
    Xdotool({ QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200") });
    // Allows up to 5 seconds for the idle counter to reach one second after the last pointer
    // movement.
    ASSERT_TRUE(test::WaitFor([&] { return display.IdleSeconds() >= 1; }, 5000));
    Xdotool({ QStringLiteral("mousemove"), QStringLiteral("210"), QStringLiteral("205") });
    // Any new pointer movement resets the idle time to zero.
    EXPECT_TRUE(test::WaitFor([&] { return display.IdleSeconds() == 0; }));
}

TEST(LinuxInput, KeysButtonsAndPointerAsHeldNow)
{
    LinuxInput input;
    Xdotool({ QStringLiteral("mousemove"), QStringLiteral("321"), QStringLiteral("234") });
    EXPECT_TRUE(test::WaitFor([&] { return input.PointerPos() == QPoint(321, 234); }));
    // Sample reports the pointer position together with the state of the key asked about.
    EXPECT_EQ(input.Sample(Qt::Key_Pause).Pointer, QPoint(321, 234));

    Xdotool({ QStringLiteral("keydown"), QStringLiteral("shift") });
    EXPECT_TRUE(input.State().Shift);
    EXPECT_FALSE(input.State().Ctrl);
    Xdotool({ QStringLiteral("keyup"), QStringLiteral("shift") });
    Xdotool({ QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("alt") });
    EXPECT_TRUE(input.State().Ctrl && input.State().Alt && !input.State().Shift);
    Xdotool({ QStringLiteral("keyup"), QStringLiteral("ctrl"), QStringLiteral("alt") });
    EXPECT_FALSE(input.State().Ctrl || input.State().Alt);

    // Caps Lock counts as on between two presses, not while held.
    Xdotool({ QStringLiteral("key"), QStringLiteral("Caps_Lock") });
    // xdotool key presses and releases, so each call toggles the lock once.
    EXPECT_TRUE(input.State().CapsLockOn);
    Xdotool({ QStringLiteral("key"), QStringLiteral("Caps_Lock") });
    EXPECT_FALSE(input.State().CapsLockOn);

    // Over a window of the test's own: a right press on the desktop opens the window
    // manager's menu, which would keep the keyboard.
    QWidget target;
    target.setGeometry(300, 200, 100, 100);
    target.show();
    ASSERT_TRUE(test::WaitFor([&] { return target.windowHandle() && target.windowHandle()->isExposed(); }));
    // Button 3 is the right button.
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("3") });
    EXPECT_TRUE(input.State().RightButton);
    EXPECT_FALSE(input.State().LeftButton);
    const TInputSample sample = input.Sample(Qt::Key_Pause);
    EXPECT_TRUE(sample.State.RightButton && !sample.State.LeftButton);
    // The sampled pointer is still over the target window, where the press happened.
    EXPECT_TRUE(QRect(300, 200, 100, 100).contains(sample.Pointer));
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("3") });
    EXPECT_FALSE(input.State().RightButton);
}

TEST(LinuxInput, KeysHeldWhicheverWindowHasTheFocus)
{
    LinuxInput input;
    for (const auto& [name, key] : { std::pair { "Pause", int(Qt::Key_Pause) },
             std::pair { "F1", int(Qt::Key_F1) }, std::pair { "space", int(Qt::Key_Space) } }) {
        // Each key is checked with both KeyHeld and Sample: before it is held, while it is held
        // down, and after it is released.
        EXPECT_FALSE(input.KeyHeld(key)) << name;
        EXPECT_FALSE(input.Sample(key).KeyHeld) << name;
        Xdotool({ QStringLiteral("keydown"), QLatin1String(name) });
        EXPECT_TRUE(input.KeyHeld(key)) << name;
        EXPECT_TRUE(input.Sample(key).KeyHeld) << name;
        Xdotool({ QStringLiteral("keyup"), QLatin1String(name) });
        EXPECT_FALSE(input.KeyHeld(key)) << name;
        EXPECT_FALSE(input.Sample(key).KeyHeld) << name;
    }
    // Keys the bar never asks about are not looked up.
    EXPECT_FALSE(input.KeyHeld(Qt::Key_A));
    Xdotool({ QStringLiteral("keydown"), QStringLiteral("a") });
    // Key_A is not one the bar asks about, so it reads as not held even while xdotool holds it
    // down.
    EXPECT_FALSE(input.Sample(Qt::Key_A).KeyHeld);
    Xdotool({ QStringLiteral("keyup"), QStringLiteral("a") });
}

TEST(LinuxInput, PasteChordTypesCtrlVEvenWithShiftHeld)
{
    QLineEdit edit;
    edit.setGeometry(100, 100, 300, 30);
    edit.show();
    edit.activateWindow();
    // The paste must land in this edit field, so the test waits until it has the keyboard focus.
    ASSERT_TRUE(test::WaitFor([&] { return edit.hasFocus() && QApplication::focusWidget() == &edit; }));
    // Includes the process id, so text left on the clipboard by another run cannot match.
    const QString text = QStringLiteral("pasted ✓ %1").arg(QCoreApplication::applicationPid());
    QGuiApplication::clipboard()->setText(text);

    Xdotool({ QStringLiteral("keydown"), QStringLiteral("shift") });
    LinuxInput input;
    // Sent while xdotool holds Shift: the chord must still arrive as Ctrl+V, and the line edit
    // then pastes the clipboard text exactly.
    input.SendPasteChord();
    EXPECT_TRUE(test::WaitFor([&] { return edit.text() == text; })) << edit.text().toStdString();
    // After the chord, Shift reads as released even though xdotool has not yet let go of it.
    EXPECT_FALSE(input.State().Shift);
    Xdotool({ QStringLiteral("keyup"), QStringLiteral("shift") });
}

} // namespace
} // namespace qb
