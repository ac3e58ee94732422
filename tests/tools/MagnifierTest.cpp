/*
 * Tests the magnifier's pure helpers: zoom state and its label countdown, frame geometry, window
 * stepping, growing and border resizing, the information texts and the freeze timing. It then
 * tests the TMagBox1 window against fake screen capture, input and clipboard. FakeCapture colours
 * each pixel from its coordinates, so a canvas pixel can be traced back to the screen pixel it
 * enlarges, and it logs every rectangle it grabs. The window tests send mouse events with explicit
 * timestamps, because freeze behaviour depends on how long a press lasts.
 */
#include "tools/Magnifier.h"
#include "tools/MagnifierWindow.h"

#include "platform/IScreenCapture.h"
#include "platform/fake/FakeInput.h"
#include "tools/Clipboard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qb {
namespace {

TEST(Magnifier, ZoomStaysWithinOneToEightAndShowsItsLabelForAWhile)
{
    TMagnifierState state;
    // A fresh state starts at zoom 2.
    EXPECT_EQ(state.Zoom, 2);
    // A magnifier just shown tells its zoom and the key for the information bars.
    EXPECT_EQ(state.NextLabel(), QStringLiteral("Zoom: 2.00x   [I = Info]"));
    state.SetZoom(8);
    // Zoom is clamped to 1 through 8 on both ends.
    state.ZoomIn();
    EXPECT_EQ(state.Zoom, 8);
    state.SetZoom(1);
    state.ZoomOut();
    EXPECT_EQ(state.Zoom, 1);
    state.ZoomIn();
    // Zoom steps by 0.25, so one step in from 1 gives 1.25.
    EXPECT_EQ(state.Zoom, 1.25);

    // 75 redraws with the label, the first run with the hint, then none.
    QStringList labels;
    // 76 calls: the first 75 return the label, the 76th returns an empty string.
    for (int i = 0; i < 76; ++i)
        labels << state.NextLabel();
    EXPECT_EQ(labels.first(), QStringLiteral("Zoom: 1.25x   [I = Info]"));
    EXPECT_EQ(labels[74], QStringLiteral("Zoom: 1.25x   [I = Info]"));
    EXPECT_EQ(labels[75], QString());
    state.ZoomIn();
    // A zoom change after the countdown brings the label back, but without the info hint.
    EXPECT_EQ(state.NextLabel(), QStringLiteral("Zoom: 1.50x"));
    // Shown again: the label and its hint once more.
    state.ResetLabel();
    EXPECT_EQ(state.NextLabel(), QStringLiteral("Zoom: 1.50x   [I = Info]"));
    state.SetZoom(3);
    // Changing zoom during the first run after a reset keeps the hint.
    EXPECT_EQ(state.NextLabel(), QStringLiteral("Zoom: 3.00x   [I = Info]"));
}

TEST(Magnifier, SourceIsTheDestinationOverTheZoomAndStaysOnTheDesktop)
{
    const QRect desktop(0, 0, 1280, 1024);
    struct TCase {
        const char* Name;
        QSize Client;
        int Info;
        double Zoom;
        QPoint Centre;
        QRect Dest;
        QRect Source;
    };
    // Middle case: the 4-pixel margin leaves a 472x312 destination, halved at zoom 2 to 236x156
    // and centred on 640,512, giving 522,434; info bars of 20 lower the top to 24 and cut 40 from
    // the height; edge cases clamp the source inside the desktop.
    const TCase cases[] = {
        { "middle", { 480, 320 }, 0, 2, { 640, 512 }, { 4, 4, 472, 312 }, { 522, 434, 236, 156 } },
        { "information bars", { 480, 320 }, 20, 4, { 640, 512 }, { 4, 24, 472, 272 }, { 581, 478, 118, 68 } },
        // 466 / 4 = 116.5 and 470 / 4 = 117.5: to the even neighbour.
        { "ties to even", { 474, 478 }, 0, 2, { 640, 512 }, { 4, 4, 466, 470 }, { 524, 394, 232, 236 } },
        { "left edge", { 480, 320 }, 0, 2, { 10, 512 }, { 4, 4, 472, 312 }, { 0, 434, 236, 156 } },
        { "bottom right corner", { 480, 320 }, 0, 2, { 1279, 1023 }, { 4, 4, 472, 312 },
            { 1044, 868, 236, 156 } },
        { "zoom 1 on a small window", { 128, 128 }, 0, 1, { 0, 0 }, { 4, 4, 120, 120 }, { 0, 0, 120, 120 } },
    };
    for (const TCase& c : cases) {
        const TMagFrame frame = MagFrame(c.Client, c.Info, c.Zoom, c.Centre, desktop);
        EXPECT_EQ(frame.Dest, c.Dest) << c.Name;
        EXPECT_EQ(frame.Source, c.Source) << c.Name;
    }
    // The crosshair sits on the pointer's enlarged place.
    EXPECT_EQ(CrosshairAt({ 640, 512 }, { 522, 434, 236, 156 }, 2, 0), QPoint(240, 160));
    EXPECT_EQ(CrosshairAt({ 10, 512 }, { 0, 434, 236, 156 }, 2, 20), QPoint(24, 180));
}

TEST(Magnifier, WindowMovesAndGrowsWithinTheDesktop)
{
    const QRect desktop(0, 0, 1280, 1024);
    EXPECT_EQ(StepWindow({ 100, 100, 480, 320 }, { -10, 0 }, desktop), QRect(90, 100, 480, 320));
    // Its centre would leave the desktop.
    EXPECT_EQ(StepWindow({ -240, 100, 480, 320 }, { -1, 0 }, desktop), QRect(-240, 100, 480, 320));
    // Growth of 30 is applied to every side: 100-30 = 70 and 480+60 = 540.
    EXPECT_EQ(GrowWindow({ 100, 100, 480, 320 }, 30, desktop), QRect(70, 70, 540, 380));
    // The smallest size is 128x128; the largest here is 1220x964, 60 less than the desktop each
    // way.
    EXPECT_EQ(GrowWindow({ 100, 100, 480, 320 }, -1000, desktop).size(), QSize(128, 128));
    EXPECT_EQ(GrowWindow({ 100, 100, 480, 320 }, 1000, desktop).size(), QSize(1220, 964));
}

TEST(Magnifier, BorderZonesResizeFromTheirSide)
{
    const QSize client(480, 320);
    // Border bands are 16 pixels wide; 0 is the interior, 10 and 11 left and right, 12 and 15 top
    // and bottom, 13, 14, 16 and 17 the top-left, top-right, bottom-left and bottom-right corners.
    const std::pair<QPoint, int> zones[] = { { { 240, 160 }, 0 }, { { 16, 16 }, 0 }, { { 463, 303 }, 0 },
        { { 0, 160 }, 10 }, { { 15, 160 }, 10 }, { { 479, 160 }, 11 }, { { 464, 160 }, 11 },
        { { 240, 0 }, 12 }, { { 0, 0 }, 13 }, { { 15, 15 }, 13 }, { { 479, 0 }, 14 }, { { 240, 319 }, 15 },
        { { 0, 319 }, 16 }, { { 479, 319 }, 17 } };
    for (const auto& [point, zone] : zones)
        EXPECT_EQ(ResizeZone(point, client), zone) << point.x() << "," << point.y();

    const QRect desktop(0, 0, 1280, 1024);
    const QRect window(100, 100, 480, 320);
    // The left zone moves only the left edge and ignores the vertical part of the drag.
    EXPECT_EQ(ResizeRect(window, 10, { -20, 50 }, desktop), QRect(80, 100, 500, 320));
    EXPECT_EQ(ResizeRect(window, 17, { 20, 30 }, desktop), QRect(100, 100, 500, 350));
    // A corner dragged past the minimum keeps the opposite edges fixed: 580-128 = 452 and 420-128
    // = 292.
    EXPECT_EQ(ResizeRect(window, 13, { 400, 400 }, desktop), QRect(452, 292, 128, 128));
    // Height stops at 964, the same maximum that GrowWindow gives.
    EXPECT_EQ(ResizeRect(window, 15, { 0, 5000 }, desktop), QRect(100, 100, 480, 964));
}

TEST(Magnifier, InformationTexts)
{
    EXPECT_EQ(InfoTop(false), QStringLiteral("| Arrowkeys | Escape | + | - | C | H | I | X |"));
    // The extra "_" entry appears only when the flag is true.
    EXPECT_EQ(InfoTop(true), QStringLiteral("| Arrowkeys | Escape | + | - | C | H | I | X | _ |"));
    EXPECT_EQ(InfoBottom(2.5, false, 0, { 480, 320 }), QStringLiteral("Zoom: 2.50x   -   Size: 480x320"));
    // The colour flag replaces the size with the picked colour as six hex digits after "$".
    EXPECT_EQ(InfoBottom(8, true, 0x0A0BFC, { 480, 320 }), QStringLiteral("Zoom: 8.00x   -   RGB: $0A0BFC"));
}

TEST(Magnifier, QuickClickFreezesUntilTheNextClickAndALongPressUntilRelease)
{
    TMagFreeze freeze;
    // Returns true when the press starts a freeze; WindowAt adds the pointer's movement since the
    // press to the window position: 100,100 plus (10,-20) gives 110,80.
    EXPECT_TRUE(freeze.Press(1000, { 100, 100 }, { 340, 260 }));
    EXPECT_EQ(freeze.WindowAt({ 350, 240 }), QPoint(110, 80));
    // A release 499 ms after the press counts as a click, making the freeze sticky; the hold below
    // lasts 500 ms and does not.
    EXPECT_FALSE(freeze.Release(1499)); // a click
    EXPECT_TRUE(freeze.Active && freeze.Sticky);
    // A press while frozen starts nothing new and keeps the original press position.
    EXPECT_FALSE(freeze.Press(5000, { 0, 0 }, { 0, 0 })); // still frozen, where it began
    EXPECT_EQ(freeze.WindowAt({ 340, 260 }), QPoint(100, 100));
    EXPECT_TRUE(freeze.Release(5010)); // the next click ends it
    EXPECT_FALSE(freeze.Active);

    EXPECT_TRUE(freeze.Press(8000, { 0, 0 }, { 0, 0 }));
    EXPECT_TRUE(freeze.Release(8500)); // held: a drag
    EXPECT_FALSE(freeze.Active || freeze.Sticky);
    // With nothing frozen, a release ends nothing.
    EXPECT_FALSE(freeze.Release(9000));
}

// A screen whose every pixel has a colour of its own: red and green from x, blue from y.
class FakeCapture final : public IScreenCapture {
public:
    static QRgb At(QPoint p) { return qRgb(p.x() & 0xFF, p.x() >> 8, p.y() & 0xFF); }
    QImage Grab(const QRect& rect) const override
    {
        Grabs << rect;
        QImage image(rect.size(), QImage::Format_ARGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                image.setPixel(x, y, At(rect.topLeft() + QPoint(x, y)));
        return image;
    }
    // Mutable so the const Grab can log each rectangle it is asked for.
    mutable QList<QRect> Grabs;
};

class FakeClipboard final : public IClipboard {
public:
    std::optional<QString> Text(TMode) const override { return Clipboard; }
    void SetText(TMode, const QString& text) override { Clipboard = text; }
    std::optional<QString> Clipboard;
};

// The left button is reported held except on release, and the timestamp is set because the freeze
// logic measures press duration.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint global, ulong time)
{
    QMouseEvent event(type, widget.mapFromGlobal(global), global, Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(MagnifierWindow, ShowsTheScreenAroundThePointerEnlarged)
{
    FakeCapture capture;
    FakeInput input;
    FakeClipboard clipboard;
    QStringList cues;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    input.Pointer = screen.center();
    TMagBox1 box(capture, input, clipboard, [&](const QString& cue) { cues << cue; });
    box.ShowBox();
    ASSERT_TRUE(box.isVisible());
    // A digit key sets that zoom directly.
    QTest::keyClick(&box, Qt::Key_4);
    EXPECT_EQ(box.State().Zoom, 4);
    const TMagFrame frame = MagFrame(box.size(), 0, 4, input.Pointer, screen);
    // The last grab must match the source that MagFrame computes from the window's current size,
    // pointer and screen.
    EXPECT_EQ(capture.Grabs.last(), frame.Source);
    // Each screen pixel is a 4 x 4 block, the first at the destination's corner.
    const TBitmap32& canvas = box.Canvas();
    // At zoom 4, offsets 0,0 and 3,3 lie in the first screen pixel's block, 4,0 in the next one,
    // and 13,9 maps to screen pixel 3,2.
    for (const QPoint& offset : { QPoint(0, 0), QPoint(3, 3), QPoint(4, 0), QPoint(13, 9) }) {
        const QPoint at = frame.Dest.topLeft() + offset;
        // Alpha is forced to opaque before the comparison, so only the colour channels are
        // checked.
        EXPECT_EQ(canvas.Pixel(at.x(), at.y()) | 0xFF000000u,
            FakeCapture::At(frame.Source.topLeft() + QPoint(offset.x() / 4, offset.y() / 4)))
            << offset.x() << "," << offset.y();
    }

    // Colour mode picks the pixel under the pointer when it moves; Space copies it.
    QTest::keyClick(&box, Qt::Key_C);
    input.Pointer += QPoint(7, 3);
    box.Redraw(true);
    // The picked colour keeps only the RGB channels, without alpha.
    EXPECT_EQ(box.State().PickedColor, FakeCapture::At(input.Pointer) & 0xFFFFFF);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(clipboard.Clipboard, ColorHex(FakeCapture::At(input.Pointer)));
    // Copying is the only action here that gives a cue.
    EXPECT_EQ(cues, QStringList { "@GLICK" });

    // A move that the 250 ms timer or a key's redraw sees first picks the colour as well: the
    // pointer's own watch sees no move after them.
    const auto pickedAfterMove = [&](QPoint step, const std::function<void()>& redraw) {
        input.Pointer += step;
        redraw();
        return box.State().PickedColor == (FakeCapture::At(input.Pointer) & 0xFFFFFF);
    };
    EXPECT_TRUE(pickedAfterMove({ -20, 11 }, [&] { box.Redraw(false); })) << "by the timer";
    EXPECT_TRUE(pickedAfterMove({ 5, -9 }, [&] { QTest::keyClick(&box, Qt::Key_H); })) << "by a key";
    // H is pressed a second time, so it has been pressed an even number of times before the zoom
    // checks.
    QTest::keyClick(&box, Qt::Key_H);

    // From zoom 4, two steps of 0.25 each.
    QTest::keyClick(&box, Qt::Key_Plus);
    QTest::keyClick(&box, Qt::Key_Plus);
    EXPECT_EQ(box.State().Zoom, 4.5);
    QTest::keyClick(&box, Qt::Key_Minus);
    EXPECT_EQ(box.State().Zoom, 4.25);
    QTest::keyClick(&box, Qt::Key_Equal); // "+" on its key without Shift
    EXPECT_EQ(box.State().Zoom, 4.5);
    // Zoom goes back to 4.25 before the resize.
    QTest::keyClick(&box, Qt::Key_Minus);
    // The right border dragged 40 pixels outwards: wider, not frozen.
    const QRect before = box.geometry();
    // Two pixels in from the right edge lies inside the right border band.
    const QPoint border = box.mapToGlobal(QPoint(box.width() - 2, box.height() / 2));
    SendMouse(box, QEvent::MouseButtonPress, border, 100);
    SendMouse(box, QEvent::MouseMove, border + QPoint(40, 7), 200);
    SendMouse(box, QEvent::MouseButtonRelease, border + QPoint(40, 7), 300);
    // Only the right edge moves, by the 40 pixels; the 7-pixel vertical part is ignored.
    EXPECT_EQ(box.geometry(), before.adjusted(0, 0, 40, 0));
    EXPECT_FALSE(box.Freeze().Active);

    // A right click hides the window.
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_FALSE(box.isVisible());
}

TEST(MagnifierWindow, FrozenShowsTheScreenAsItWasAndIsDraggedOverIt)
{
    FakeCapture capture;
    FakeInput input;
    FakeClipboard clipboard;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    input.Pointer = screen.center();
    TMagBox1 box(capture, input, clipboard, {});
    box.ShowBox();
    const QPoint home = box.pos();
    const QPoint centre = box.geometry().center();

    // A press in the window's interior, not on a border, starts a freeze.
    SendMouse(box, QEvent::MouseButtonPress, centre, 1000);
    ASSERT_TRUE(box.Freeze().Active);
    // Out of the way while the screen is taken, then back.
    EXPECT_NE(box.pos(), home);
    capture.Grabs.clear();
    box.TakeSnapshot();
    // The snapshot grabs the whole screen exactly once.
    EXPECT_EQ(capture.Grabs, QList<QRect> { screen });
    EXPECT_EQ(box.pos(), home);

    // Dragged: the picture comes from the snapshot around the window's centre.
    SendMouse(box, QEvent::MouseMove, centre + QPoint(-30, 20), 1100);
    EXPECT_EQ(box.pos(), home + QPoint(-30, 20));
    EXPECT_EQ(capture.Grabs.size(), 1) << "took the screen again while frozen";
    // Zoom is still the default 2, and the source is centred on the window's new centre.
    const TMagFrame frame = MagFrame(box.size(), 0, 2, box.geometry().center(), screen);
    EXPECT_EQ(box.Canvas().Pixel(frame.Dest.left(), frame.Dest.top()) | 0xFF000000u,
        FakeCapture::At(frame.Source.topLeft()));

    // A quick click keeps it frozen; the next click ends it.
    SendMouse(box, QEvent::MouseButtonRelease, centre, 1200);
    EXPECT_TRUE(box.Freeze().Active);
    SendMouse(box, QEvent::MouseButtonPress, centre, 3000);
    SendMouse(box, QEvent::MouseButtonRelease, centre, 3050);
    EXPECT_FALSE(box.Freeze().Active);
    // Ending the freeze also releases the mouse grab.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // A long press ends it on release; Escape ends it and hides.
    SendMouse(box, QEvent::MouseButtonPress, centre, 5000);
    box.TakeSnapshot();
    // Held for 600 ms, so this release ends the freeze.
    SendMouse(box, QEvent::MouseButtonRelease, centre, 5600);
    EXPECT_FALSE(box.Freeze().Active);
    SendMouse(box, QEvent::MouseButtonPress, centre, 7000);
    // Escape ends a freeze that is still held and also hides the window.
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.Freeze().Active);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace qb
