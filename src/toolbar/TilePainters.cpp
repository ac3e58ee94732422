/*
 * Draws the live tiles' pictures with polygon fills and strokes, sized by a unit taken from the
 * bitmap width, so every shape scales with the icon. Anonymous helpers supply the grid, directions
 * measured clockwise from three o'clock, centred text and the clock hand's outline. The clock
 * copies in a cached face, which is repainted only when the size changes, then adds the date box,
 * hands, second hand and shading. The countdown clears its bitmap first. The GPU gauge and the
 * battery tile draw over whatever the bitmap already holds.
 */
#include "toolbar/TilePainters.h"

#include "raster/ColorOps.h"
#include "raster/Filters.h"
#include "raster/Polygons.h"
#include "raster/Round.h"
#include "toolbar/PageRender.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qb {

namespace {

// A low-alpha black laid over the picture for the hand shadows and the two shading discs.
constexpr TColor32 KShadow = 0x10000000;

// Cx and Cy are the centre and R the dial radius, all in pixels.
struct TGrid {
    double G; // the unit: one pixel of the 72-pixel design
    double Cx;
    double Cy;
    double R;
};

TGrid GridOf(const TBitmap32& bitmap)
{
    TGrid grid;
    grid.G = bitmap.Width() / 72.0;
    grid.Cx = bitmap.Width() / 2.0;
    grid.Cy = bitmap.Height() / 2.0;
    // The radius keeps one unit of margin: a 72 x 72 bitmap gives G = 1, centre (36, 36) and R =
    // 35.
    grid.R = std::min(grid.Cx, grid.Cy) - grid.G;
    return grid;
}

// The unit vector at `degrees` clockwise from three o'clock (screen coordinates).
QPointF Direction(double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return { std::cos(a), std::sin(a) };
}

void CentredText(TBitmap32& bitmap, const QString& text, double cx, double cy, TColor32 colour)
{
    const QSize size = bitmap.TextExtent(text);
    bitmap.RenderText(
        RoundHalfEven(cx - size.width() / 2.0), RoundHalfEven(cy - size.height() / 2.0), text, colour);
}

// A clock hand: five corners around the direction, its tip beyond the length.
QPolygonF Hand(QPointF centre, double degrees, double length, double g)
{
    const QPointF d = Direction(degrees);
    // p is d turned a quarter turn, so plus and minus p span the hand's width. The base is 2.4 g
    // wide, it widens to 4.6 g at `length` and ends in a point at 1.2 x length.
    const QPointF p(d.y(), -d.x());
    return QPolygonF({ centre + 1.2 * g * p, centre - 1.2 * g * p, centre - 2.3 * g * p + length * d,
        centre + 1.2 * length * d, centre + 2.3 * g * p + length * d });
}

// Paints the part of the clock that never moves: a gradient disc that is white in its inner third
// and grey at the rim, a dark outline 0.8 g wide, and twelve black hour dots at 0.9 R.
void PaintClockFace(TBitmap32& face, const TGrid& k)
{
    face.Clear(0);
    const QPointF centre(k.Cx, k.Cy);
    TRadialGradient dial { centre, k.R, k.R,
        { { 0.0, 0xFFFFFFFF }, { 1.0 / 3, 0xFFFFFFFF }, { 2.0 / 3, 0xFFF5F5F5 }, { 1.0, 0xFFC0C0C0 } },
        TWrapMode::Mirror };
    const QPolygonF disc = Circle(centre, k.R);
    PolygonFS(face, disc, dial);
    PolylineFS(face, disc, 0xFF3F3F3F, true, 0.8 * k.G);
    // Gives the dots' polygons about 6 g corners, and never fewer than 3 once the std::max below
    // applies. At width 24, g = 1/3 and 6 g rounds to 2, so the dots are triangles.
    int steps = RoundHalfEven(6 * k.G);
    if (steps < 3)
        steps = 2;
    for (int i = 0; i < 12; ++i)
        PolygonFS(face, Circle(centre + 0.9 * k.R * Direction(i * 30.0), 1.75 * k.G, std::max(steps, 3)),
            0xFF000000);
}

} // namespace

void PaintCountDown(TBitmap32& bitmap, int seconds)
{
    // A paused countdown arrives negative and only its size is drawn, so -75 and 75 look the same.
    const int s = std::abs(seconds);
    bitmap.Clear(0);
    const TGrid k = GridOf(bitmap);
    const QPointF centre(k.Cx, k.Cy);
    const TRadialGradient dial { centre, k.R, k.R,
        { { 0.0, 0xFF1D1D1D }, { 0.85, 0xFF1D1D1D }, { 0.92, 0xFFF5F5F5 }, { 1.0, 0xFFC0C0C0 } },
        TWrapMode::Mirror };
    PolygonFS(bitmap, Circle(centre, k.R), dial);
    // A translucent dark ellipse below the centre shades the lower part of the dial.
    PolygonFS(bitmap, Ellipse(QPointF(k.Cx, k.Cy + k.Cy / 4), 0.8 * k.R, 0.6 * k.R), 0x9A000000);

    const double inner = 0.85 * k.R;
    const double ring = k.R - inner;
    const double a = inner - 3 * k.G;
    const double b = a - 0.95 * ring;
    // The lit ticks are the seconds of the current minute, and a full minute lights all 60. For
    // example, 75 gives (74 % 60) + 1 = 15 lit ticks, 60 gives 60, and 0 gives none.
    const int lit = s > 0 ? ((s - 1) % 60) + 1 : 0;
    for (int i = 0; i < 60; ++i) {
        // Tick i lies at i x 6 - 90 degrees, so tick 0 is at twelve o'clock and the ticks fill
        // clockwise. Each runs from radius b out to a, inside the rim ring.
        const QPointF d = Direction(i * 6.0 - 90.0);
        LineFS(bitmap, centre + b * d, centre + a * d, i < lit ? KCountDownLit : KCountDownDark, 1.5 * k.G,
            TEndStyle::Round);
    }

    // From 600 seconds the text shrinks from 16 g to 13 g, because the minutes get a second digit.
    bitmap.SetFont(TFont { LabelFontFamily(), RoundHalfEven((s >= 600 ? 13 : 16) * k.G), 700, false });
    // Minutes stop at 99 while the seconds stay s % 60, so 6100 seconds shows 99:40.
    const QString text
        = QStringLiteral("%1:%2").arg(std::min(s / 60, 99)).arg(s % 60, 2, 10, QLatin1Char('0'));
    CentredText(bitmap, text, k.Cx, k.Cy, KCountDownText);
}

void PaintClock(TBitmap32& bitmap, TClockFaceCache& cache, QTime time, int day, int iconSize)
{
    const TGrid k = GridOf(bitmap);
    const QPointF centre(k.Cx, k.Cy);
    // The face is repainted only when the bitmap's size differs from the cached face's size, so
    // steady ticks at one icon width reuse it.
    if (cache.Face.Width() != bitmap.Width() || cache.Face.Height() != bitmap.Height()) {
        cache.Face.SetSize(bitmap.Width(), bitmap.Height());
        PaintClockFace(cache.Face, k);
    }
    // The sizes match here, so the copy covers every pixel and nothing from the bitmap's previous
    // picture survives.
    std::copy_n(cache.Face.Bits(), cache.Face.PixelCount(), bitmap.Bits());

    if (iconSize > 3) {
        bitmap.SetFont(TFont { LabelFontFamily(), RoundHalfEven(6 * k.G * 96 / 72), 400, false });
        const QString text = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        const QSize size = bitmap.TextExtent(text);
        // h is half the box width: half the text width plus one unit, rounded. e widens the box by
        // one pixel on the left for icon sizes below 8.
        const double h = size.width() / 2 + RoundHalfEven(k.G);
        const double e = iconSize < 8 ? 1 : 0;
        const QRectF box(
            QPointF(k.Cx - h - e, k.Cy + 12 * k.G), QPointF(k.Cx + h, k.Cy + 12 * k.G + size.height()));
        // The corner radius is 4 g but at most half the box's shorter side, so the corners always
        // fit inside the box.
        const double w = std::min(4 * k.G, std::min(box.width(), box.height()) / 2);
        const QPolygonF shape = RoundRect(box, w);
        PolygonFS(bitmap, shape, 0x10000000);
        PolylineFS(bitmap, shape, 0xFF0000FF, true, k.G);
        bitmap.RenderText(RoundHalfEven(k.Cx - h + k.G), RoundHalfEven(k.Cy + 12 * k.G), text, 0xFF000000);
    }

    // The hour hand moves 30 degrees per hour plus 0.5 per minute, and the -90 puts zero at twelve
    // o'clock. At 3:30 this gives 15 + 90 - 90 = 15 degrees, halfway to four.
    const double hourAngle = time.minute() * 0.5 + (time.hour() % 12) * 30 - 90;
    const double minuteAngle = time.minute() * 6.0 - 90;
    const bool shadows = iconSize > 6;
    const struct {
        double Angle;
        double Length;
        TColor32 Colour;
    } hands[] = { { hourAngle, 0.48, KClockHour }, { minuteAngle, 0.68, KClockMinute } };
    // Each hand's shadow, offset by one unit down and right, is filled before the hand so that the
    // hand covers it.
    for (const auto& hand : hands) {
        const QPolygonF shape = Hand(centre, hand.Angle, hand.Length * k.R, k.G);
        if (shadows)
            PolygonFS(bitmap, TranslatePolygon(shape, k.G, k.G), KShadow);
        PolygonFS(bitmap, shape, hand.Colour);
    }

    if (iconSize > 3) {
        const QPointF d = Direction(time.second() * 6.0 - 90);
        // The tail points the opposite way. Second 10 gives (40 % 60) x 6 - 90 = 150 degrees,
        // against -30 for the hand.
        const QPointF back = Direction(((time.second() + 30) % 60) * 6.0 - 90);
        // Draws a thin line to 0.85 R, a thicker tail to 0.2 R and a hub of radius 2 g. Only the
        // real hand gets the light cap, its shadow does not.
        const auto second = [&](QPointF shift, TColor32 colour, bool withCap) {
            const QPointF c = centre + shift;
            LineFS(bitmap, c, c + 0.85 * k.R * d, colour, 0.3 * k.G);
            LineFS(bitmap, c, c + 0.2 * k.R * back, colour, k.G);
            PolygonFS(bitmap, Circle(c, 2 * k.G), colour);
            if (withCap)
                PolygonFS(bitmap, Circle(c, 0.75 * k.G), 0xFFC0C0C0);
        };
        if (shadows)
            second(QPointF(k.G, k.G), KShadow, false);
        second(QPointF(), KClockSecond, true);
    }

    // Two translucent discs of radius 1.7 R - g, centred at (0.66 Cx, 1.2 Cy) and (0.86 Cx, 1.1
    // Cy), add KShadow where they cover the picture.
    const QPolygonF shade = Circle(QPointF(), 1.7 * k.R - k.G);
    PolygonFS(bitmap, TranslatePolygon(shade, 0.66 * k.Cx, 1.2 * k.Cy), KShadow);
    PolygonFS(bitmap, TranslatePolygon(shade, 0.86 * k.Cx, 1.1 * k.Cy), KShadow);
    // Pixels with alpha below 32 become fully transparent. This removes, for example, a lone
    // KShadow pixel that fell on the clear background outside the dial.
    TColor32* bits = bitmap.Bits();
    for (qsizetype i = 0; i < bitmap.PixelCount(); ++i)
        if (AlphaOf(bits[i]) < 32)
            bits[i] = 0;
}

// Three linear segments: up to 59 from (40, 180, 40) toward (240, 200, 20), 60 to 79 from there
// toward (255, 100, 10), and from 80 toward (220, 20, 20), held from 100 up. For example, 70 gives
// o = 0.5 and (248, 150, 15).
TColor32 GpuDieColour(int t)
{
    if (t <= 59) {
        const double o = t / 60.0;
        return Color32(RoundHalfEven(40 + 200 * o), RoundHalfEven(180 + 20 * o), RoundHalfEven(40 - 20 * o));
    }
    if (t <= 79) {
        const double o = (t - 60) / 20.0;
        return Color32(RoundHalfEven(240 + 15 * o), RoundHalfEven(200 - 100 * o), RoundHalfEven(20 - 10 * o));
    }
    const double o = std::min((t - 80) / 20.0, 1.0);
    return Color32(RoundHalfEven(255 - 35 * o), RoundHalfEven(100 - 80 * o), RoundHalfEven(10 + 10 * o));
}

void PaintGpu(TBitmap32& bitmap, int t)
{
    const double cx = bitmap.Width() / 2.0;
    const double cy = bitmap.Height() / 2.0;
    // This gauge uses width / 48 as its unit m, not the 72 grid. n is half the chip body's side
    // and d half the die's side.
    const double m = bitmap.Width() / 48.0;
    const double n = 0.36 * bitmap.Width();
    const double d = 0.73 * n;
    const auto box = [&](double l, double t0, double r, double b, double k, TColor32 colour) {
        PolygonFS(bitmap, RoundRect(QRectF(QPointF(l, t0), QPointF(r, b)), k * m), colour);
    };

    const TColor32 pin = 0xFF787878;
    // Five pins on each side, at offsets from -0.64 n to 0.64 n around the centre, each 2.5 m wide
    // and 3.5 m long, outside the body.
    for (const double s : { -0.64, -0.32, 0.0, 0.32, 0.64 }) {
        const double y = cy + s * n;
        const double x = cx + s * n;
        box(cx - n - 3.5 * m, y - 1.25 * m, cx - n, y + 1.25 * m, 0.5, pin);
        box(cx + n, y - 1.25 * m, cx + n + 3.5 * m, y + 1.25 * m, 0.5, pin);
        box(x - 1.25 * m, cy - n - 3.5 * m, x + 1.25 * m, cy - n, 0.5, pin);
        box(x - 1.25 * m, cy + n, x + 1.25 * m, cy + n + 3.5 * m, 0.5, pin);
    }
    // Draws, in order: the body, a die frame 0.6 m larger than the die, the die in the temperature
    // colour, and a translucent white highlight over the die's upper-left part.
    box(cx - n, cy - n, cx + n, cy + n, 3.5, 0xFF484848);
    box(cx - d - 0.6 * m, cy - d - 0.6 * m, cx + d + 0.6 * m, cy + d + 0.6 * m, 2.5, 0xFF606060);
    box(cx - d, cy - d, cx + d, cy + d, 2, GpuDieColour(t));
    box(cx - d + m, cy - d + m, cx, cy - 0.3 * d, 1.5, 0x28FFFFFF);

    bitmap.SetFont(TFont { LabelFontFamily(), RoundHalfEven(11 * m), 700, false });
    const auto label = [&](const QString& text, double top) {
        const int x = RoundHalfEven(cx - bitmap.TextWidth(text) / 2.0);
        const int y = RoundHalfEven(top);
        // A white copy one pixel down and right, drawn first, gives the dark text a light edge.
        bitmap.RenderText(x + 1, y + 1, text, 0xFFFFFFFF);
        bitmap.RenderText(x, y, text, 0xFF303030);
    };
    label(QStringLiteral("GPU"), cy - d + 1.5 * m);
    // A negative reading shows "?"; otherwise the number followed by the character 0xB0.
    label(t < 0 ? QStringLiteral("?") : QString::number(t) + QChar(0xB0), cy + 0.5 * m);
}

void PaintBattery(TBitmap32& picture, int percent, bool onMains, const QString& chargeGlyph)
{
    // An empty picture is left untouched.
    if (picture.IsEmpty())
        return;
    TBitmap32 gray;
    Grayscale(picture, gray);
    // The grey part runs from row 9 down to 40 - v, with v = percent x 0.32 rounded. At 50, v = 16
    // and rows 9 to 24 turn grey. At 100 or more the bottom lies above the top, the rect is
    // invalid and nothing turns grey.
    const int v = RoundHalfEven(percent * 0.32);
    const QRect empty(QPoint(11, 9), QPoint(36, 40 - v));
    if (empty.isValid()) {
        // Opaque mode replaces the pixels with the grey copy instead of blending them.
        gray.SetDrawMode(TDrawMode::Opaque);
        picture.Draw(empty.left(), empty.top(), empty, gray);
    }

    QString label = percent > 100 ? QStringLiteral("?") : QString::number(percent) + QLatin1Char('%');
    // Mains power replaces any label, "?" included. Only labels containing '%' get the 9-size
    // font, so "?" and the glyph get 19.
    if (onMains)
        label = chargeGlyph;
    picture.SetFont(TFont { LabelFontFamily(), label.contains(QLatin1Char('%')) ? 9 : 19, 700, false });
    const QSize size = picture.TextExtent(label);
    // The label is centred on the picture, with the same one-pixel white shadow as the GPU label.
    const int x = RoundHalfEven((picture.Width() - size.width()) / 2.0);
    const int y = RoundHalfEven((picture.Height() - size.height()) / 2.0);
    picture.RenderText(x + 1, y + 1, label, 0xFFFFFFFF);
    picture.RenderText(x, y, label, 0xFF000000);
}

QString ChargeGlyph()
{
    return QString(QChar(0x03DF));
}

} // namespace qb
