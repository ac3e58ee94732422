#include "toolbar/TilePainters.h"

#include "raster/ColorOps.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Painted at 72 pixels the unit g is one pixel: the centre is (36, 36) and the dial's radius 35.
constexpr int KSize = 72;
// The countdown at 73 pixels: centre (36.5, 36.5), so its 1.5-pixel ticks cover whole pixels.
constexpr int KDialSize = 73;

// Every channel within one step: the shading is blended by the painter's own rounding.
bool Near(TColor32 a, TColor32 b)
{
    constexpr int tolerance = 1;
    return std::abs(AlphaOf(a) - AlphaOf(b)) <= tolerance && std::abs(RedOf(a) - RedOf(b)) <= tolerance
        && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance && std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// The rows (top, bottom) of pixels in `colour`, or (-1, -1).
std::pair<int, int> RowsOf(const TBitmap32& b, TColor32 colour)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == colour) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return { top, bottom };
}

// The ticks at 12, 3, 6 and 9 o'clock run along pixel column or row 36 (the lines are 1.52
// pixels wide around 36.5), from radius 22.1 to 27.1: these pixels lie wholly on them.
struct TTickPixel {
    int Tick;
    QPoint At;
};
constexpr TTickPixel KTicks[]
    = { { 0, { 36, 12 } }, { 15, { 61, 36 } }, { 30, { 36, 61 } }, { 45, { 12, 36 } } };

TEST(PaintCountDown, LitTicksShowTheSecondsLeftOfTheMinute)
{
    const struct {
        int Seconds;
        int Lit; // ticks 0 .. Lit - 1 are lit
    } cases[] = { { 0, 0 }, { 1, 1 }, { 15, 15 }, { 16, 16 }, { 31, 31 }, { 60, 60 }, { 61, 1 }, { 90, 30 },
        { -75, 15 }, { 5999, 59 } };
    for (const auto& c : cases) {
        TBitmap32 b(KDialSize, KDialSize);
        PaintCountDown(b, c.Seconds);
        for (const TTickPixel& t : KTicks)
            EXPECT_EQ(b.Pixel(t.At.x(), t.At.y()), t.Tick < c.Lit ? KCountDownLit : KCountDownDark)
                << c.Seconds << " s, tick " << t.Tick;
        // The dial's flat centre above the display window, and nothing outside the dial.
        EXPECT_EQ(b.Pixel(36, 20), 0xFF1D1D1Du) << c.Seconds;
        EXPECT_EQ(b.Pixel(0, 0), 0u);
        EXPECT_EQ(b.Pixel(72, 72), 0u);
    }
}

TEST(PaintCountDown, TimeFromTenMinutesOnIsDrawnSmaller)
{
    TBitmap32 below(KSize, KSize);
    PaintCountDown(below, 599); // 9:59
    TBitmap32 above(KSize, KSize);
    PaintCountDown(above, 600); // 10:00
    const auto [belowTop, belowBottom] = RowsOf(below, KCountDownText);
    const auto [aboveTop, aboveBottom] = RowsOf(above, KCountDownText);
    ASSERT_GE(belowTop, 0);
    ASSERT_GE(aboveTop, 0);
    EXPECT_LT(aboveBottom - aboveTop, belowBottom - belowTop);
    // Centred on the dial either way.
    EXPECT_NEAR((belowTop + belowBottom) / 2.0, 36, 3);
    EXPECT_NEAR((aboveTop + aboveBottom) / 2.0, 36, 3);
}

// A hand's colour under the two shading circles that lie over the whole face.
TColor32 Shaded(TColor32 c)
{
    return MergeReg(0x10000000, MergeReg(0x10000000, c));
}

TEST(PaintClock, HandsPointAtTheTime)
{
    const struct {
        QTime Time;
        QPoint Hour; // a pixel wholly on the hour hand only
        QPoint Minute; // on the minute hand only
    } cases[] = {
        { QTime(3, 0, 40), { 48, 35 }, { 35, 16 } }, // hour to the right, minute up
        { QTime(6, 45, 40), { 31, 47 }, { 14, 35 } }, // hour down (22.5 degrees past six), minute left
        { QTime(12, 15, 40), { 37, 24 }, { 56, 35 } }, // hour up (7.5 degrees past twelve), minute right
    };
    for (const auto& c : cases) {
        TClockFaceCache cache;
        TBitmap32 b(KSize, KSize);
        PaintClock(b, cache, c.Time, 7, 5);
        EXPECT_PRED2(Near, b.Pixel(c.Hour.x(), c.Hour.y()), Shaded(KClockHour))
            << c.Time.toString().toStdString();
        EXPECT_PRED2(Near, b.Pixel(c.Minute.x(), c.Minute.y()), Shaded(KClockMinute))
            << c.Time.toString().toStdString();
        // The shading outside the face is gone.
        EXPECT_EQ(b.Pixel(71, 71), 0u);
        EXPECT_EQ(b.Pixel(0, 71), 0u);
    }
}

int RedPixels(const TBitmap32& b)
{
    int n = 0;
    for (qsizetype i = 0; i < b.PixelCount(); ++i) {
        const TColor32 c = b.Bits()[i];
        n += RedOf(c) > 150 && GreenOf(c) < 80 ? 1 : 0;
    }
    return n;
}

int BluePixels(const TBitmap32& b)
{
    int n = 0;
    for (qsizetype i = 0; i < b.PixelCount(); ++i) {
        const TColor32 c = b.Bits()[i];
        n += BlueOf(c) > 150 && RedOf(c) < 80 ? 1 : 0;
    }
    return n;
}

TEST(PaintClock, SmallSizesDrawNeitherDateNorSecondHandAndTheFaceIsReused)
{
    const QTime time(10, 10, 20);
    TClockFaceCache cache;
    TBitmap32 small(KSize, KSize);
    PaintClock(small, cache, time, 21, 3);
    EXPECT_EQ(RedPixels(small), 0);
    EXPECT_EQ(BluePixels(small), 0);

    TBitmap32 large(KSize, KSize);
    PaintClock(large, cache, time, 21, 4);
    EXPECT_GT(RedPixels(large), 8); // second hand and centre disc
    EXPECT_GT(BluePixels(large), 4); // the date box's frame
    // The second hand at 20 s points down-right (30 degrees below three o'clock).
    EXPECT_GT(RedOf(large.Pixel(55, 46)), 200);

    // The cached face gives the picture a fresh one gives; a new width paints a new face.
    TClockFaceCache fresh;
    TBitmap32 again(KSize, KSize);
    PaintClock(again, fresh, time, 21, 4);
    EXPECT_EQ(again, large);
    TBitmap32 other(48, 48);
    PaintClock(other, cache, time, 21, 4);
    EXPECT_EQ(cache.Face.Width(), 48);
    TClockFaceCache fresh48;
    TBitmap32 again48(48, 48);
    PaintClock(again48, fresh48, time, 21, 4);
    EXPECT_EQ(other, again48);
}

TEST(PaintGpu, DieColourRunsFromGreenToRed)
{
    const struct {
        int Celsius;
        TColor32 Die;
    } cases[] = {
        { -1, Color32(37, 180, 40) },
        { 0, Color32(40, 180, 40) },
        { 45, Color32(190, 195, 25) }, // yellow-green
        { 59, Color32(237, 200, 20) },
        { 60, Color32(240, 200, 20) },
        { 70, Color32(248, 150, 15) }, // orange
        { 80, Color32(255, 100, 10) },
        { 95, Color32(229, 40, 18) }, // red
        { 100, Color32(220, 20, 20) },
        { 140, Color32(220, 20, 20) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GpuDieColour(c.Celsius), c.Die) << c.Celsius;
        TBitmap32 b(KSize, KSize);
        PaintGpu(b, c.Celsius);
        // The die's lowest row, below the text's baseline.
        EXPECT_EQ(b.Pixel(24, 53), c.Die) << c.Celsius;
        EXPECT_EQ(b.Pixel(48, 53), c.Die) << c.Celsius;
        EXPECT_EQ(b.Pixel(7, 35), 0xFF787878u); // the middle pin on the left
        EXPECT_EQ(b.Pixel(12, 36), 0xFF484848u); // the body
        EXPECT_EQ(b.Pixel(0, 0), 0u);
    }
}

TEST(PaintGpu, NoReadingShowsAQuestionMark)
{
    TBitmap32 unknown(KSize, KSize);
    PaintGpu(unknown, -1);
    TBitmap32 known(KSize, KSize);
    PaintGpu(known, 45);
    EXPECT_NE(unknown, known);
    TBitmap32 zero(KSize, KSize);
    PaintGpu(zero, 0);
    EXPECT_NE(unknown, zero);
}

TEST(PaintBattery, EmptyPartOfTheBodyTurnsGreyFromTheTop)
{
    constexpr TColor32 body = 0xFF20C040;
    const TColor32 grey = Gray32(body);
    const struct {
        int Percent;
        int LastGreyRow; // of rows 9 .. 40; 8 for none
    } cases[]
        = { { 0, 40 }, { 3, 39 }, { 25, 32 }, { 75, 16 }, { 78, 15 }, { 99, 8 }, { 100, 8 }, { 255, 8 } };
    for (const auto& c : cases) {
        TBitmap32 picture(48, 48, body);
        PaintBattery(picture, c.Percent, false, ChargeGlyph());
        // The body above and below the label (rows 17 .. 31).
        for (int x = 11; x <= 36; ++x) {
            for (int y = 9; y <= 40; ++y) {
                if (y < 17 || y > 31) {
                    ASSERT_EQ(picture.Pixel(x, y), y <= c.LastGreyRow ? grey : body)
                        << c.Percent << "% at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(picture.Pixel(10, 20), body);
        EXPECT_EQ(picture.Pixel(37, 20), body);
        EXPECT_EQ(picture.Pixel(20, 8), body);
    }
}

TEST(PaintBattery, LabelIsThePercentageOrTheChargeGlyph)
{
    const auto paint = [](int percent, bool mains) {
        TBitmap32 picture(48, 48, 0xFF20C040);
        PaintBattery(picture, percent, mains, ChargeGlyph());
        return picture;
    };
    EXPECT_NE(paint(40, false), paint(41, false));
    EXPECT_NE(paint(40, false), paint(40, true));
    // On mains power the glyph replaces the percentage: 40 % and 41 % fill 13 rows alike.
    EXPECT_EQ(paint(40, true), paint(41, true));
    // Unknown (above 100) shows "?" over a fully coloured body.
    EXPECT_NE(paint(255, false), paint(100, false));
    EXPECT_EQ(paint(255, false), paint(101, false));
}

} // namespace
} // namespace qb
