// The bar as its user sees it: started from a prepared data folder on Xvfb with openbox,
// clicked, dragged and keyed with xdotool, looked at through screenshots.
#include "PointerGrab.h"
#include "UserActions.h"
#include "storage/BitmapCollection.h"
#include "storage/ButtonList.h"
#include "support/Process.h"
#include "support/RunningBar.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "toolbar/Hints.h"
#include "toolbar/Layout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>

namespace qb {
namespace {

using test::Keys;
using test::VisibleWindows;
using test::Xdotool;

// The 2 x 8 bar of 32-pixel icons with the switcher on the left: cell i's icon centre in
// bitmap (= window) pixels.
QPoint CellCentre(int cell)
{
    const int x = 16 + (cell % 8) * 36 + 2 + 16;
    const int y = (cell / 8) * 36 + 2 + 16;
    return { x, y };
}

TColor32 IconColour(int index)
{
    static const TColor32 colours[]
        = { 0xFFD02020, 0xFF20A020, 0xFF2040D0, 0xFFE0A000, 0xFF8020C0, 0xFF00A0A0, 0xFF606060, 0xFFC06080 };
    return colours[index % 8];
}

void Click(QPoint screenPoint)
{
    Xdotool({ QStringLiteral("mousemove"), QString::number(screenPoint.x()), QString::number(screenPoint.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

QRect ScreenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// A window of the test's own, counting the presses it receives.
class TPressCounter : public QWidget {
public:
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
};

class BarTest : public ::testing::Test {
protected:
    // A data folder with `pages` pages of 2 x 8 buttons, each with a solid 32 x 32 icon of its
    // own colour, and the given settings text.
    void Prepare(const QByteArray& settings, int pages = 1)
    {
        Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\n" + settings);
        TBitmapCollection icons;
        TButtonList buttons;
        for (int i = 0; i < 16 * pages; ++i) {
            TBitmap32& icon = icons.Add();
            icon.SetSize(32, 32);
            icon.Clear(IconColour(i + i / 16));
            TButtonEntry entry;
            entry.BType = QStringLiteral("Exec");
            entry.Path = QStringLiteral("/bin/true");
            entry.Hint = QStringLiteral("Button %1").arg(i);
            buttons.append(entry);
        }
        icons.WriteMaps(Dir.FilePath(QStringLiteral("Bitmaps.Stream")));
        SaveButtonList(Dir.Path(), buttons);
        Buttons = buttons;
    }

    // `width`: the bar's width with its settings (304 for 2 x 8 icons of 32 pixels).
    void Start(int width = 304)
    {
        Xdotool({ QStringLiteral("mousemove"), QStringLiteral("10"),
            QStringLiteral("900") }); // away from the bar
        ASSERT_TRUE(Bar.Start()) << Bar.StandardError().toStdString();
        ASSERT_TRUE(test::WaitFor([&] { return Bar.Geometry().width() == width; })) << "bar not placed";
        // Settled: the same place for a while, as a user would see it before clicking.
        QRect last = Bar.Geometry();
        int stable = 0;
        ASSERT_TRUE(test::WaitFor(
            [&] {
                const QRect now = Bar.Geometry();
                stable = now == last ? stable + 1 : 0;
                last = now;
                return stable >= 10;
            },
            10000));
        Origin = last.topLeft();
    }

    QImage Screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    TColor32 ScreenPixel(QPoint p) const { return Screen().pixel(Origin + p) | 0xFF000000u; }
    bool ShowsColour(int cell, TColor32 colour) const
    {
        return test::WaitFor([&] { return ScreenPixel(CellCentre(cell)) == colour; }, 3000);
    }

    void MoveTo(QPoint windowPoint)
    {
        const QPoint p = Origin + windowPoint;
        Xdotool({ QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()) });
    }

    test::TempDataDir Dir;
    test::TRunningBar Bar { Dir };
    TButtonList Buttons;
    QPoint Origin;
};

TEST_F(BarTest, AppearsAtTheTopRightWithItsIcons)
{
    Prepare({});
    Start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(Bar.Geometry(), QRect(area.right() + 1 - 304, area.top(), 304, 72));
    for (int cell : { 0, 5, 9, 15 })
        EXPECT_TRUE(ShowsColour(cell, IconColour(cell))) << "cell " << cell;
    // Between two icons lies the frame of the cells, not an icon.
    EXPECT_NE(ScreenPixel(QPoint(16 + 36, 18)), IconColour(0));
    const QByteArray settings = Dir.Read(QStringLiteral("quillbar.ini"));
    EXPECT_EQ(Bar.Stop(), 0);
    // Nothing changed, so nothing was written.
    EXPECT_EQ(Dir.Read(QStringLiteral("quillbar.ini")), settings);
}

TEST_F(BarTest, StandsOnTopAndOutOfTheTaskBarAsSet)
{
    Prepare("[Misc]\r\nOnTop=1\r\n");
    Start();
    const auto states = [&] {
        return test::OutputOf(QStringLiteral("xprop"),
            { QStringLiteral("-id"), Bar.WindowId(), QStringLiteral("_NET_WM_STATE") });
    };
    EXPECT_TRUE(test::WaitFor([&] {
        const QString s = states();
        return s.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))
            && s.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    })) << states().toStdString();
    EXPECT_EQ(Bar.Stop(), 0);

    Prepare("[Security]\r\nShowAltTab=1\r\n");
    Start();
    test::WaitFor([] { return false; }, 500); // give the window manager time to apply any state
    const QString s = states();
    EXPECT_FALSE(s.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << s.toStdString();
}

TEST_F(BarTest, ClickStartsTheButtonsProgramWithItsParametersAsTyped)
{
    Prepare({});
    const QString script = Dir.Write(
        QStringLiteral("record.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    Buttons[0].Path = script;
    Buttons[0].Params = QStringLiteral("one \"two words\" ;$(touch pwned)");
    SaveButtonList(Dir.Path(), Buttons);
    Start();

    MoveTo(CellCentre(0));
    Xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(test::WaitFor([&] { return Dir.Exists(QStringLiteral("ran.txt")); }, 5000));
    // Split like a command line, never run through a shell.
    EXPECT_EQ(Dir.Read(QStringLiteral("ran.txt")), "one\ntwo words\n;$(touch\npwned)\n");
    EXPECT_FALSE(Dir.Exists(QStringLiteral("pwned")));
}

// A click on a docked border slides the bar to a strip at that very edge of the screen (or
// collapses a floating bar to its switcher), whatever the window manager makes of a window of a
// pixel or two; a click on the strip brings the bar back. Also run under a second manager.
TEST_F(BarTest, SlidesToAStripAtEveryEdgeAndBack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray bottomLeft = QStringLiteral("[Position]\r\nTop=%1\r\nRight=%2\r\n")
                                      .arg(area.height() - 72)
                                      .arg(area.width() - 304)
                                      .toLatin1();
    struct TCase {
        const char* Name;
        QByteArray Settings;
        QPoint Click; // in the bar's window
        std::function<QRect(const QRect& bar)> Strip; // what stays on the screen
    };
    const TCase cases[] = {
        { "right", {}, { 303, 36 }, [&](const QRect& bar) { return QRect(area.right(), bar.y(), 1, 72); } },
        { "top", {}, { 150, 0 }, [&](const QRect& bar) { return QRect(bar.x(), area.top(), 304, 1); } },
        { "bottom", bottomLeft, { 150, 71 },
            [&](const QRect& bar) { return QRect(bar.x(), area.bottom(), 304, 1); } },
        { "left", bottomLeft, { 0, 36 },
            [&](const QRect& bar) { return QRect(area.left(), bar.y(), 1, 72); } },
        { "switcher", "[Position]\r\nTop=300\r\nRight=300\r\n", { 8, 36 },
            [&](const QRect& bar) { return QRect(bar.right() + 1 - 16, bar.y(), 16, 72); } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare(c.Settings);
        Start();
        const QRect bar = Bar.Geometry();
        if (c.Settings == bottomLeft) {
            ASSERT_EQ(bar, QRect(area.left(), area.bottom() - 71, 304, 72));
        }
        const QRect strip = c.Strip(bar);
        const auto onScreen = [&] { return Bar.Geometry().intersected(ScreenRect()); };
        Click(bar.topLeft() + c.Click);
        EXPECT_TRUE(test::WaitFor([&] { return onScreen() == strip; }, 5000))
            << "shows " << onScreen().x() << "," << onScreen().y() << " " << onScreen().width() << "x"
            << onScreen().height() << " of window at " << Bar.Geometry().x() << "," << Bar.Geometry().y();
        // Presses count once the slide is over.
        test::WaitFor([] { return false; }, 800);
        Click(strip.center());
        EXPECT_TRUE(test::WaitFor([&] { return Bar.Geometry() == bar; }, 5000));
        EXPECT_EQ(Bar.Stop(), 0);
    }
}

// Only a held button keeps the pointer with the bar: once it is released, other programs get
// their clicks and can take the pointer themselves, after a slide out as after a slide in.
TEST_F(BarTest, LeavesThePointerToOtherProgramsAfterASlide)
{
    Prepare({});
    Start();
    TPressCounter other;
    other.setWindowTitle(QStringLiteral("qb-other"));
    other.setGeometry(100, 300, 300, 200);
    other.show();
    ASSERT_TRUE(test::WaitFor([&] { return other.isVisible() && other.windowHandle()->isExposed(); }));

    const QPoint border = Origin + QPoint(150, 0);
    for (const int height : { 1, 72 }) {
        SCOPED_TRACE(height == 1 ? "slid out" : "slid back");
        Click(border);
        ASSERT_TRUE(test::WaitFor([&] { return Bar.Geometry().height() == height; }, 5000));
        test::WaitFor([] { return false; }, 800);
        EXPECT_TRUE(test::PointerFreeForOthers());
        const int before = other.Presses;
        Click(other.mapToGlobal(QPoint(150, 100)));
        EXPECT_TRUE(test::WaitFor([&] { return other.Presses > before; }, 3000));
        EXPECT_EQ(Bar.Geometry().height(), height) << "the click went to the bar";
    }
}

TEST_F(BarTest, DraggingAButtonOntoAnotherCellSwapsThemAndShutdownSavesIt)
{
    Prepare({});
    Start();
    MoveTo(CellCentre(0));
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    for (int step = 1; step <= 10; ++step) {
        const QPoint p = CellCentre(0) + (CellCentre(5) - CellCentre(0)) * step / 10;
        MoveTo(p);
        test::WaitFor([] { return false; }, 30); // let the animation follow as a hand would
    }
    test::WaitFor([] { return false; }, 300);
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    MoveTo(QPoint(150, 500)); // off the bar, so the hover effect does not change the colours
    EXPECT_TRUE(ShowsColour(5, IconColour(0)));
    EXPECT_TRUE(ShowsColour(0, IconColour(5)));
    EXPECT_EQ(Bar.Stop(), 0);

    const TButtonList saved = LoadButtonList(Dir.Path(), 16);
    EXPECT_EQ(saved[5].Hint, QStringLiteral("Button 0"));
    EXPECT_EQ(saved[0].Hint, QStringLiteral("Button 5"));
    TBitmapCollection icons;
    icons.ReadMaps(Dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    ASSERT_EQ(icons.Count(), 16);
    EXPECT_EQ(icons.GetBitmap(5).Pixel(10, 10), IconColour(0));
    EXPECT_EQ(icons.GetBitmap(0).Pixel(10, 10), IconColour(5));
    EXPECT_EQ(icons.GetBitmap(1).Pixel(10, 10), IconColour(1));
}

// A right click on a button opens the context menu for it, which the keyboard works: "Delete
// Button" in the "Icon" submenu empties the button, and "Save changes" writes the files at once.
TEST_F(BarTest, ContextMenuDeletesAButtonAndSavesIt)
{
    Prepare({});
    Start();
    // Below the bar, where the menu opens over the desktop: from the pointer, or ending at the
    // screen's edge beyond it.
    const auto belowBar = [](int cell) { return CellCentre(cell) + QPoint(5, 80); };
    const TColor32 desktop = ScreenPixel(belowBar(2));
    const auto menuShown = [&](int cell) {
        return test::WaitFor([&] { return ScreenPixel(belowBar(cell)) != desktop; }, 3000);
    };
    const auto menuGone = [&](int cell) {
        return test::WaitFor([&] { return ScreenPixel(belowBar(cell)) == desktop; }, 3000);
    };

    MoveTo(CellCentre(2));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    ASSERT_TRUE(menuShown(2)) << "no menu";
    // First item "Icon", its first item "Delete Button".
    Keys({ QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return") });
    ASSERT_TRUE(menuGone(2));
    EXPECT_TRUE(test::WaitFor([&] { return ScreenPixel(CellCentre(2)) != IconColour(2); }, 3000));
    EXPECT_TRUE(ShowsColour(3, IconColour(3)));
    // Nothing is written before it is asked for.
    EXPECT_EQ(LoadButtonList(Dir.Path(), 16)[2], Buttons[2]);

    MoveTo(CellCentre(5));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    ASSERT_TRUE(menuShown(5)) << "no menu";
    // From the end: "Exit Quillbar", "Help", "Save changes".
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return") });
    ASSERT_TRUE(menuGone(5));
    EXPECT_TRUE(test::WaitFor([&] { return LoadButtonList(Dir.Path(), 16)[2] == TButtonEntry(); }, 3000));
    const TButtonList saved = LoadButtonList(Dir.Path(), 16);
    EXPECT_EQ(saved[5], Buttons[5]);
    TBitmapCollection icons;
    icons.ReadMaps(Dir.FilePath(QStringLiteral("Bitmaps.Stream")));
    ASSERT_EQ(icons.Count(), 16);
    EXPECT_EQ(icons.GetBitmap(2).Width(), 1);
    EXPECT_EQ(icons.GetBitmap(5).Pixel(10, 10), IconColour(5));
    EXPECT_EQ(Bar.Stop(), 0);
}

// The properties dialog from the menu, worked with keys only: a new target typed in, Enter
// going through the controls without saving, Space on "Save"; the menu's save writes it.
TEST_F(BarTest, PropertiesDialogEditsAButtonFromTheMenu)
{
    Prepare({});
    Start();
    const auto dialogWindow = [] { return VisibleWindows(QStringLiteral("^Button Properties")); };

    MoveTo(CellCentre(3));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    // "Icon", then its second item "Button Properties".
    Keys({ QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Down"),
        QStringLiteral("Return") });
    ASSERT_TRUE(test::WaitFor([&] { return !dialogWindow().isEmpty(); }, 5000)) << "no dialog";
    const QString window = dialogWindow();
    ASSERT_TRUE(test::WaitFor([&] { return test::ActiveWindow() == window; }, 3000));
    // The target edit has the focus, filled with the button's target.
    Keys({ QStringLiteral("ctrl+a") });
    Xdotool({ QStringLiteral("type"), QStringLiteral("/usr/bin/env") });
    // Target, "...", parameters, hint, placement, "¤", option list: Enter moves on each time.
    Keys({ QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return") });
    Xdotool({ QStringLiteral("type"), QStringLiteral("Edited") });
    Keys({ QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
        QStringLiteral("Return") });
    EXPECT_FALSE(dialogWindow().isEmpty()) << "Enter closed the dialog";
    Keys({ QStringLiteral("space") });
    ASSERT_TRUE(test::WaitFor([&] { return dialogWindow().isEmpty(); }, 3000)) << "Save did not close it";
    // Nothing is written before it is asked for.
    EXPECT_EQ(LoadButtonList(Dir.Path(), 16)[3], Buttons[3]);

    MoveTo(CellCentre(5));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return") });
    TButtonEntry expected = Buttons[3];
    expected.Path = QStringLiteral("/usr/bin/env");
    expected.Hint = QStringLiteral("Edited");
    EXPECT_TRUE(test::WaitFor([&] { return LoadButtonList(Dir.Path(), 16)[3] == expected; }, 3000))
        << EntryLine(LoadButtonList(Dir.Path(), 16)[3]).toStdString();
    EXPECT_EQ(LoadButtonList(Dir.Path(), 16)[5], Buttons[5]);
    EXPECT_EQ(Bar.Stop(), 0);
}

// The preferences from the menu: a column more from the keyboard widens the bar at once, and
// the menu's save writes the grid with its new empty buttons.
TEST_F(BarTest, PreferencesAddAColumnToTheRunningBar)
{
    Prepare({});
    Start();
    const auto dialogWindow = [] { return VisibleWindows(QStringLiteral("^Preferences$")); };
    MoveTo(CellCentre(3));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    // From the end: "Exit Quillbar", "Help", "Save changes", "Preferences" ("Undo last changes"
    // shows only with changes).
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
        QStringLiteral("Return") });
    ASSERT_TRUE(test::WaitFor([&] { return !dialogWindow().isEmpty(); }, 5000)) << "no preferences";
    const QString window = dialogWindow();
    ASSERT_TRUE(test::WaitFor([&] { return test::ActiveWindow() == window; }, 3000));
    // The tabs, then the columns' slider.
    Keys({ QStringLiteral("Tab"), QStringLiteral("Right") });
    EXPECT_TRUE(test::WaitFor([&] { return Bar.Geometry().width() == 304 + 36; }, 3000))
        << Bar.Geometry().width();
    Xdotool({ QStringLiteral("windowclose"), window });
    ASSERT_TRUE(test::WaitFor([&] { return dialogWindow().isEmpty(); }, 3000));

    MoveTo(CellCentre(5));
    Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
    test::WaitFor([] { return false; }, 500);
    Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return") });
    EXPECT_TRUE(test::WaitFor(
        [&] {
            QFile ini(Dir.FilePath(QStringLiteral("quillbar.ini")));
            return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("Cols=9");
        },
        3000));
    const TButtonList saved = LoadButtonList(Dir.Path(), 18);
    for (int i = 0; i < 18; ++i) {
        const int was = i < 8 ? i : i < 9 ? -1 : i < 17 ? i - 1 : -1;
        EXPECT_EQ(saved[i], was < 0 ? TButtonEntry() : Buttons[was]) << i;
    }
    EXPECT_EQ(Bar.Stop(), 0);
}

// A dragged icon outside the bar is drawn once, in the overlay, without a box around it where
// no compositor blends it; dropped on a cell it shows there at once, with the pointer still on it.
TEST_F(BarTest, DraggedIconShowsOnceAndLandsVisibly)
{
    const TColor32 desk = 0xFF3070A0;
    test::OutputOf(QStringLiteral("xsetroot"), { QStringLiteral("-solid"), QStringLiteral("#3070a0") });
    Prepare({});
    Start();
    MoveTo(CellCentre(0));
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    const QPoint outside(CellCentre(5).x(), 72 + 150);
    for (int step = 1; step <= 12; ++step) {
        MoveTo(CellCentre(0) + (outside - CellCentre(0)) * step / 12);
        test::WaitFor([] { return false; }, 30);
    }
    test::WaitFor([] { return false; }, 600); // the icon settles under the pointer
    const QImage shot = Screen();
    // Cell 8 has the dragged icon's colour of its own.
    const QRect cell8(Origin + QPoint(16, 36), QSize(36, 36));
    int onBar = 0;
    for (int y = Origin.y(); y < Origin.y() + 72; ++y)
        for (int x = Origin.x(); x < Origin.x() + 304; ++x)
            onBar += !cell8.contains(x, y) && (shot.pixel(x, y) | 0xFF000000u) == IconColour(0);
    EXPECT_EQ(onBar, 0) << "the bar still shows the dragged icon";
    // Around the icon under the pointer lies the desktop, not a black box.
    const QPoint pointer = Origin + outside;
    int icon = 0, black = 0;
    for (int y = pointer.y() - 60; y <= pointer.y() + 60; ++y)
        for (int x = pointer.x() - 60; x <= pointer.x() + 60; ++x) {
            const TColor32 c = shot.pixel(x, y) | 0xFF000000u;
            icon += c == IconColour(0);
            // Without a compositor a see-through pixel shows black, a faint one nearly so.
            black += qRed(c) + qGreen(c) + qBlue(c) < 120;
        }
    EXPECT_GT(icon, 100) << "the dragged icon is not under the pointer\n" << qPrintable(Bar.StandardError());
    EXPECT_EQ(black, 0);
    EXPECT_EQ(shot.pixel(pointer + QPoint(60, 60)) | 0xFF000000u, desk);

    // Back over cell 5 and dropped there: it shows the dragged icon at once.
    for (int step = 1; step <= 6; ++step) {
        MoveTo(outside + (CellCentre(5) - outside) * step / 6);
        test::WaitFor([] { return false; }, 30);
    }
    test::WaitFor([] { return false; }, 400);
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    const auto cellShows = [&](int cell, TColor32 colour) {
        const QImage now = Screen();
        int hits = 0;
        const QPoint c = Origin + CellCentre(cell);
        for (int y = c.y() - 8; y <= c.y() + 8; ++y)
            for (int x = c.x() - 8; x <= c.x() + 8; ++x)
                hits += (now.pixel(x, y) | 0xFF000000u) == colour;
        return hits > 200;
    };
    // The swap is drawn; then, with the pointer still, the dropped icon stays in sight (lit up
    // as the hovered one).
    ASSERT_TRUE(test::WaitFor([&] { return cellShows(0, IconColour(5)); }, 3000));
    test::WaitFor([] { return false; }, 500);
    const QImage now = Screen();
    const QRgb dropped = now.pixel(Origin + CellCentre(5));
    EXPECT_TRUE(qRed(dropped) > 180 && qGreen(dropped) < 100 && qBlue(dropped) < 100) << std::hex << dropped;
}

// A panel that comes or goes changes the work area, not the monitors: a bar the user moved
// stays where it is, moved or not.
TEST_F(BarTest, AMovedBarStaysWhenTheWorkAreaChanges)
{
    Prepare({});
    Start();
    MoveTo(CellCentre(3));
    Xdotool({ QStringLiteral("keydown"), QStringLiteral("ctrl") });
    Xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    for (int step = 1; step <= 8; ++step) {
        MoveTo(CellCentre(3) + QPoint(-40 * step, 30 * step));
        test::WaitFor([] { return false; }, 30);
    }
    Xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    Xdotool({ QStringLiteral("keyup"), QStringLiteral("ctrl") });
    ASSERT_TRUE(test::WaitFor([&] { return Bar.Geometry().topLeft() == Origin + QPoint(-320, 240); }, 3000))
        << Bar.Geometry().x() << "," << Bar.Geometry().y();
    const QRect moved = Bar.Geometry();

    const QRect screen = ScreenRect();
    const QString area = QStringLiteral("0, 0, %1, %2").arg(screen.width()).arg(screen.height() - 40);
    test::OutputOf(QStringLiteral("xprop"),
        { QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_WORKAREA"),
            QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"), area });
    ASSERT_TRUE(test::WaitFor([&] {
        return QGuiApplication::primaryScreen()->availableGeometry().height() == screen.height() - 40;
    })) << "the work area did not change";
    test::WaitFor([] { return false; }, 500);
    EXPECT_EQ(Bar.Geometry(), moved);
}

// The screen shrinks and grows back (another resolution): the bar keeps its distances from the
// top-right corner of the work area, as the settings file has them, each time.
TEST_F(BarTest, KeepsItsPlaceWhenTheScreenChangesSize)
{
    const QRect screen = ScreenRect();
    const auto resize = [](QSize size, const QString& mode) {
        test::OutputOf(QStringLiteral("xrandr"),
            { QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), mode,
                QStringLiteral("--fb"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) });
    };
    const QString small = QStringLiteral("qb-1024x768");
    test::OutputOf(QStringLiteral("xrandr"),
        { QStringLiteral("--newmode"), small, QStringLiteral("63.5"), QStringLiteral("1024"),
            QStringLiteral("1072"), QStringLiteral("1176"), QStringLiteral("1328"), QStringLiteral("768"),
            QStringLiteral("771"), QStringLiteral("775"), QStringLiteral("798") });
    test::OutputOf(
        QStringLiteral("xrandr"), { QStringLiteral("--addmode"), QStringLiteral("screen"), small });
    const QString full = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    struct TRestore {
        std::function<void()> Do;
        ~TRestore() { Do(); }
    } restore { [&] { resize(screen.size(), full); } };

    Prepare("[Position]\r\nTop=100\r\nRight=0\r\n");
    Start();
    ASSERT_EQ(Bar.Geometry().topLeft(), QPoint(screen.width() - 304, 100));
    resize(QSize(1024, 768), small);
    ASSERT_TRUE(test::WaitFor([&] { return ScreenRect().width() == 1024; })) << "the screen did not change";
    EXPECT_TRUE(test::WaitFor([&] { return Bar.Geometry().topLeft() == QPoint(1024 - 304, 100); }, 5000))
        << Bar.Geometry().x();
    resize(screen.size(), full);
    ASSERT_TRUE(test::WaitFor([&] { return ScreenRect().width() == screen.width(); }));
    EXPECT_TRUE(
        test::WaitFor([&] { return Bar.Geometry().topLeft() == QPoint(screen.width() - 304, 100); }, 5000))
        << Bar.Geometry().x();
}

TEST_F(BarTest, GlobalHotKeyBringsTheBarForwardThenFlipsThePage)
{
    Prepare({ "[Size]\r\nBanks=2\r\n" }, 2);
    Start();
    ASSERT_TRUE(ShowsColour(0, IconColour(0)));

    // Another window has the focus.
    QWidget other;
    other.setWindowTitle(QStringLiteral("qb-other"));
    other.setGeometry(100, 300, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(test::WaitFor([&] { return other.isActiveWindow(); }));

    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F1") });
    ASSERT_TRUE(test::WaitFor([&] { return !other.isActiveWindow(); })) << "the bar did not come forward";
    EXPECT_TRUE(ShowsColour(0, IconColour(0))); // still the first page

    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F1") });
    EXPECT_TRUE(ShowsColour(0, IconColour(17))) << "the second page was not shown";
}

// Puts a file the build placed beside the program into the bar's folder.
void CopyBeside(const test::TempDataDir& dir, const QString& name)
{
    const QString from = QStringLiteral(QUILLBAR_BUILD_BIN "/") + name;
    ASSERT_TRUE(QFile::exists(from)) << from.toStdString();
    QDir().mkpath(QFileInfo(dir.FilePath(name)).path());
    ASSERT_TRUE(QFile::copy(from, dir.FilePath(name))) << name.toStdString();
}

// The words on the screen below the bar, as read by text recognition.
QString WordsBelow(const QImage& screen, int top, const QString& pictureFile)
{
    const QImage band = screen.copy(0, top, screen.width(), screen.height() - top);
    EXPECT_TRUE(
        band.scaled(band.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(pictureFile));
    return test::OutputOf(QStringLiteral("tesseract"), { pictureFile, QStringLiteral("stdout") }, 30000);
}

// The menu speaks the language of the language file the settings name; without the file it
// stays English.
TEST_F(BarTest, MenuCaptionsComeFromTheLanguageFile)
{
    struct TCase {
        bool WithFile;
        QStringList Shown;
        QStringList NotShown;
    };
    // Words, not whole captions, compared without case: text recognition may take the icon
    // beside a caption for a letter, capitals for small letters, and "A" for "Ä".
    const TCase cases[] = {
        { false,
            { QStringLiteral("help"), QStringLiteral("exit"), QStringLiteral("save"),
                QStringLiteral("changes") },
            { QStringLiteral("hilfe"), QStringLiteral("beenden"), QStringLiteral("speichern") } },
        { true, { QStringLiteral("hilfe"), QStringLiteral("beenden"), QStringLiteral("speichern") },
            { QStringLiteral("help"), QStringLiteral("exit"), QStringLiteral("save") } },
    };
    for (const TCase& c : cases) {
        test::TempDataDir dir;
        test::TRunningBar bar { dir };
        const QByteArray settings
            = "[Misc]\r\nFadeIn=0\r\nCheckForUpdates=0\r\nLanguage=Deutsch (German)\r\n";
        dir.Write(QStringLiteral("quillbar.ini"), settings);
        if (c.WithFile)
            CopyBeside(dir, QStringLiteral("Lang/Deutsch (German).lng"));
        Xdotool({ QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("900") });
        ASSERT_TRUE(bar.Start()) << bar.StandardError().toStdString();
        ASSERT_TRUE(test::WaitFor([&] { return bar.Geometry().width() == 304; }));
        const QRect placed = bar.Geometry();
        const QImage before = Screen();
        const QPoint at = placed.topLeft() + CellCentre(2);
        Xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("3") });
        const QPoint below = at + QPoint(5, 80);
        ASSERT_TRUE(test::WaitFor([&] { return Screen().pixel(below) != before.pixel(below); }, 3000))
            << "no menu";
        test::WaitFor([] { return false; }, 300); // the menu is drawn whole
        const QString words
            = WordsBelow(Screen(), placed.bottom() + 1, dir.FilePath(QStringLiteral("menu.png"))).toLower();
        for (const QString& word : c.Shown)
            EXPECT_TRUE(words.contains(word)) << word.toStdString() << " not in:\n" << words.toStdString();
        for (const QString& word : c.NotShown)
            EXPECT_FALSE(words.contains(word)) << word.toStdString() << " in:\n" << words.toStdString();
        Xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        EXPECT_EQ(bar.Stop(), 0);
    }
}

// Where the page's background shows on a bar without buttons: the middle of every cell, and the
// switcher strip above and below its arrow.
QList<QPoint> BackgroundPoints()
{
    QList<QPoint> points;
    for (int cell = 0; cell < 16; ++cell)
        points << CellCentre(cell) << CellCentre(cell) + QPoint(-9, 7);
    for (const int x : { 2, 8, 13 })
        points << QPoint(x, 4) << QPoint(x, 66);
    return points;
}

TEST_F(BarTest, BuiltInSkinShowsItsPictureBehindTheIcons)
{
    CopyBeside(Dir, QStringLiteral("Skins/Dark Slate-1.bmp"));
    CopyBeside(Dir, QStringLiteral("Skins/Dark Slate-2.bmp"));
    Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\n[Skin]\r\nSkinName=Dark Slate\r\n");
    Start();
    const QImage screen = Screen();
    for (const QPoint p : BackgroundPoints()) {
        const QColor c = QColor::fromRgb(screen.pixel(Origin + p));
        // The slate's blue-grey, darker than any system face colour.
        EXPECT_TRUE(c.blue() > c.red() && c.blue() < 130 && c.red() >= 25)
            << p.x() << "," << p.y() << " " << c.name().toStdString();
    }
    EXPECT_EQ(Bar.Stop(), 0);
}

TEST_F(BarTest, GlassySkinShowsTheDesktopUnderTheBar)
{
    // A desktop pattern whose pixels differ from their neighbours'.
    test::OutputOf(QStringLiteral("xsetroot"),
        { QStringLiteral("-mod"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("-fg"),
            QStringLiteral("#E04010"), QStringLiteral("-bg"), QStringLiteral("#1060C0") });
    struct TRestoreDesktop {
        ~TRestoreDesktop() { test::OutputOf(QStringLiteral("xsetroot"), { QStringLiteral("-def") }); }
    } restore;
    ASSERT_TRUE(test::WaitFor([&] { return Screen().pixel(200, 200) != Screen().pixel(201, 200); }, 3000))
        << "no pattern on the desktop";

    Dir.Write(QStringLiteral("quillbar.ini"), "[Misc]\r\nFadeIn=0\r\n[Skin]\r\nSkinName=Glassy\r\n");
    const QImage desktop = Screen();
    Start();
    const QImage screen = Screen();
    QSet<QRgb> seen;
    for (const QPoint p : BackgroundPoints()) {
        EXPECT_EQ(screen.pixel(Origin + p), desktop.pixel(Origin + p)) << p.x() << "," << p.y();
        seen.insert(desktop.pixel(Origin + p));
    }
    EXPECT_EQ(seen.size(), 2); // both colours of the pattern were compared
    EXPECT_EQ(Bar.Stop(), 0);
}

// The hint window: shown by the bar's own timer when the pointer rests on a button, below the
// pointer, sized for the button's text, without taking the focus; hidden again after a while.
TEST_F(BarTest, RestingThePointerOnAButtonShowsItsHintBelowThePointer)
{
    Prepare({});
    Buttons[3].Hint = QStringLiteral("Tea timer\r\nthree minutes");
    SaveButtonList(Dir.Path(), Buttons);
    Start();
    const QString focusBefore = test::ActiveWindow();

    MoveTo(CellCentre(3));
    const QPoint pointer = Origin + CellCentre(3);
    QString hint;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            hint = VisibleWindows(QStringLiteral("^Quillbar hint$"));
            return !hint.isEmpty();
        },
        5000))
        << "no hint window";
    const QStringList shell = test::OutputOf(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
            hint.section(QLatin1Char('\n'), 0, 0) })
                                  .split(QLatin1Char('\n'));
    QRect geometry;
    for (const QString& line : shell) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            geometry.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            geometry.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            geometry.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            geometry.setHeight(value);
    }
    // Two lines of the hint font, with its margins, 18 pixels below the pointer.
    const QSize expected = CalcHintRect(ScreenRect().width(), Buttons[3].Hint, HintFont());
    EXPECT_EQ(geometry.size(), expected);
    EXPECT_GT(expected.height(), 2 * 12);
    EXPECT_EQ(geometry.topLeft(), pointer + QPoint(0, 18))
        << "pointer at " << pointer.x() << "," << pointer.y();

    // Dark text on the hint's light ground is what the user sees there.
    const QImage shot = Screen().copy(geometry);
    int dark = 0;
    for (int y = 2; y < shot.height() - 2; ++y)
        for (int x = 2; x < shot.width() - 2; ++x)
            dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(dark, 30);
    if (const char* keep = std::getenv("QUILLBAR_TEST_SCREENSHOT"))
        Screen().save(QString::fromLocal8Bit(keep));

    // The focus stayed where it was, and the hint goes after five seconds.
    EXPECT_EQ(test::ActiveWindow(), focusBefore);
    EXPECT_TRUE(
        test::WaitFor([&] { return VisibleWindows(QStringLiteral("^Quillbar hint$")).isEmpty(); }, 8000));
}

// The live tiles in the running bar: the clock's second hand moves every second over its cell
// (icons of 48 pixels: smaller clocks have none), and the countdown starts with a click, counts
// down on the screen and stops at 0:00.
TEST_F(BarTest, ClockTicksAndCountDownRunsOnTheShownPage)
{
    Prepare("[Size]\r\nIconSize=4\r\n");
    Buttons[2].Path = QStringLiteral("AnalogClock");
    Buttons[2].Hint.clear();
    Buttons[5].Path = QStringLiteral("CountDown");
    Buttons[5].Params = QStringLiteral("3");
    SaveButtonList(Dir.Path(), Buttons);
    TSettings settings;
    settings.IconSize = 4;
    TLayout layout;
    layout.NewSize(settings);
    Start(layout.BarW);
    const auto CellCentre = [&](int cell) { return layout.CalcRect(cell).center(); };

    const auto cellPicture = [&](int cell) {
        const QPoint centre = Origin + CellCentre(cell);
        return Screen().copy(QRect(centre - QPoint(16, 16), QSize(32, 32)));
    };
    // The clock face, not the button's own colour, and a new picture within two seconds.
    ASSERT_TRUE(
        test::WaitFor([&] { return cellPicture(2).pixel(16, 2) != (IconColour(2) | 0xFF000000u); }, 3000));
    const QImage clock = cellPicture(2);
    EXPECT_TRUE(test::WaitFor([&] { return cellPicture(2) != clock; }, 2500)) << "the clock stands still";

    // The countdown shows its full time, paused: the same picture over a second and more.
    MoveTo(QPoint(-40, 100)); // off the bar: no hover picture over the cells
    const QImage paused = cellPicture(5);
    EXPECT_FALSE(test::WaitFor([&] { return cellPicture(5) != paused; }, 1500));
    MoveTo(CellCentre(5));
    Xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    MoveTo(QPoint(-40, 100));
    EXPECT_TRUE(test::WaitFor([&] { return cellPicture(5) != paused; }, 2500))
        << "the countdown did not start";
    if (const char* keep = std::getenv("QUILLBAR_TEST_SCREENSHOT"))
        Screen().save(QString::fromLocal8Bit(keep));
    // Three seconds later it stands at 0:00 and stays (unchanged for longer than a tick).
    QImage last = cellPicture(5);
    QElapsedTimer unchanged;
    unchanged.start();
    EXPECT_TRUE(test::WaitFor(
        [&] {
            const QImage now = cellPicture(5);
            if (now != last)
                unchanged.restart();
            last = now;
            return unchanged.elapsed() > 2500;
        },
        9000));
    EXPECT_NE(last, paused);
}

// The bar with its preferences opened from the context menu, as a user opens them.
class BarPreferencesTest : public BarTest {
protected:
    // Opens the preferences and returns their window once it has the focus; empty when it did not.
    QString OpenPreferences()
    {
        MoveTo(CellCentre(3));
        Xdotool({ QStringLiteral("click"), QStringLiteral("3") });
        test::WaitFor([] { return false; }, 500);
        Keys({ QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
            QStringLiteral("Return") });
        if (!test::WaitFor([&] { return !DialogWindow().isEmpty(); }, 5000))
            return {};
        const QString window = DialogWindow();
        const bool active = test::WaitFor([&] { return test::ActiveWindow() == window; }, 3000);
        return active ? window : QString();
    }
    static QString DialogWindow() { return VisibleWindows(QStringLiteral("^Preferences$")); }

    // The words in a window as text recognition reads them: grey and twice the size, so that
    // coloured lines are read as well.
    QString WordsIn(const QString& window, const QString& pictureFile) const
    {
        QRect area;
        const QStringList lines = test::OutputOf(QStringLiteral("xdotool"),
            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window })
                                      .split(u'\n');
        for (const QString& line : lines) {
            const int value = line.section(u'=', 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                area.moveLeft(value);
            else if (line.startsWith(QLatin1String("Y=")))
                area.moveTop(value);
            else if (line.startsWith(QLatin1String("WIDTH=")))
                area.setWidth(value);
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                area.setHeight(value);
        }
        const QImage picture = Screen().copy(area).convertToFormat(QImage::Format_Grayscale8);
        EXPECT_TRUE(picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(pictureFile));
        return test::OutputOf(QStringLiteral("tesseract"), { pictureFile, QStringLiteral("stdout") }, 30000);
    }

    // From the tabs, which have the focus when the dialog opens: the seventh tab (Options),
    // through its language list to the hot keys' list, whose first slot is "FlipPages", then
    // into its field; `keys` are typed there and the field is left.
    void TypeFlipPagesKey(const QString& keys)
    {
        for (int i = 0; i < 6; ++i)
            Keys({ QStringLiteral("Right") });
        Keys({ QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), keys,
            QStringLiteral("Tab") });
    }

    void ClosePreferences(const QString& window)
    {
        Xdotool({ QStringLiteral("windowclose"), window });
        ASSERT_TRUE(test::WaitFor([&] { return DialogWindow().isEmpty(); }, 3000));
    }

    // Whether `keys` bring the bar forward from another window.
    bool BringsTheBarForward(const char* keys)
    {
        QWidget other;
        other.setWindowTitle(QStringLiteral("qb-other"));
        other.setGeometry(100, 300, 300, 200);
        other.show();
        other.activateWindow();
        if (!test::WaitFor([&] { return other.isActiveWindow(); }))
            return false;
        Xdotool({ QStringLiteral("key"), QLatin1String(keys) });
        return test::WaitFor([&] { return !other.isActiveWindow(); });
    }
};

// A hot key typed into the preferences' Options tab with real keys works at once, whichever
// window has the focus, and the shutdown saves it.
TEST_F(BarPreferencesTest, HotKeySetInThePreferencesWorksAtOnce)
{
    Prepare({ "[Size]\r\nBanks=2\r\n" }, 2);
    Start();
    ASSERT_TRUE(ShowsColour(0, IconColour(0)));
    const QString window = OpenPreferences();
    ASSERT_FALSE(window.isEmpty()) << "no preferences";
    TypeFlipPagesKey(QStringLiteral("ctrl+F6"));
    if (const char* keep = std::getenv("QUILLBAR_TEST_SCREENSHOT"))
        Screen().save(QString::fromLocal8Bit(keep));
    ClosePreferences(window);

    ASSERT_TRUE(BringsTheBarForward("ctrl+F6")) << "the bar did not come forward";
    Xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+F6") });
    EXPECT_TRUE(ShowsColour(0, IconColour(17))) << "the second page was not shown";

    EXPECT_EQ(Bar.Stop(), 0);
    QFile ini(Dir.FilePath(QStringLiteral("quillbar.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("FlipPages=Strg+F6"));
}

// "Always on Top" checked in the Options tab takes effect when the dialog closes, and the bar
// stays out of the task bar all the same.
TEST_F(BarPreferencesTest, AlwaysOnTopFromThePreferencesKeepsTheBarOutOfTheTaskBar)
{
    Prepare({});
    Start();
    const auto states = [&] {
        return test::OutputOf(QStringLiteral("xprop"),
            { QStringLiteral("-id"), Bar.WindowId(), QStringLiteral("_NET_WM_STATE") });
    };
    ASSERT_TRUE(test::WaitFor([&] {
        return states().contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    })) << states().toStdString();
    const QString window = OpenPreferences();
    ASSERT_FALSE(window.isEmpty()) << "no preferences";
    // Away from the bar: no hint window comes up beside it.
    Xdotool({ QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("900") });
    // The Options tab, then its language list, the hot keys' list and field, the window to
    // hide, "Start with Windows" and "Always on Top".
    for (int i = 0; i < 6; ++i)
        Keys({ QStringLiteral("Right") });
    for (int i = 0; i < 6; ++i)
        Keys({ QStringLiteral("Tab") });
    Keys({ QStringLiteral("space") });
    // Closed as a user closes it, through the window manager.
    Keys({ QStringLiteral("alt+F4") });
    ASSERT_TRUE(test::WaitFor([&] { return DialogWindow().isEmpty(); }, 3000));

    EXPECT_TRUE(test::WaitFor([&] {
        const QString s = states();
        return s.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    })) << states().toStdString();
    test::WaitFor([] { return false; }, 500); // give the window manager time to apply any state
    const QString s = states();
    EXPECT_TRUE(s.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << s.toStdString();
    EXPECT_EQ(Bar.Stop(), 0);
    EXPECT_TRUE(Dir.Read(QStringLiteral("quillbar.ini")).contains("OnTop=1"));
}

// A key another program holds (here with Num Lock on, so that the field still sees it) is
// refused: the dialog says so and the slot keeps its key.
TEST_F(BarPreferencesTest, HotKeyAnotherProgramHoldsIsRefusedAndSaid)
{
    Prepare({});
    Start();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_j);
    ASSERT_NE(codes, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2;
    ASSERT_EQ(
        xcb_request_check(other,
            xcb_grab_key_checked(other, 1, root, mods, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        nullptr);

    const QString window = OpenPreferences();
    ASSERT_FALSE(window.isEmpty()) << "no preferences";
    TypeFlipPagesKey(QStringLiteral("ctrl+alt+j"));
    test::WaitFor([] { return false; }, 300);
    const QString words = WordsIn(window, Dir.FilePath(QStringLiteral("refused.png")));
    EXPECT_TRUE(words.contains(QStringLiteral("taken by another program"))) << words.toStdString();
    ClosePreferences(window);
    EXPECT_TRUE(BringsTheBarForward("ctrl+F1")) << "the old key was lost";

    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(other);
    EXPECT_EQ(Bar.Stop(), 0);
}

} // namespace
} // namespace qb
