#pragma once

#include "raster/Bitmap32.h"

#include <QString>
#include <QTime>

namespace qb {

// The live tiles' pictures. Each painter draws into a square bitmap whose width is the icon
// width, with g := width / 72 as its unit (the tiles were designed on a 72-pixel grid) and the
// centre at (width / 2, height / 2). They keep nothing between calls except the clock's face.

// The dial colour stops and the colours the painters use, for their tests.
inline constexpr TColor32 KCountDownLit = 0xFFBB0000;
inline constexpr TColor32 KCountDownDark = 0xFF660000;
inline constexpr TColor32 KCountDownText = 0xFFDD0000;
inline constexpr TColor32 KClockHour = 0xFF3F3F3F;
inline constexpr TColor32 KClockMinute = 0xFF7F7F7F;
inline constexpr TColor32 KClockSecond = 0xFFFF0000;

// The countdown's dial: the seconds left of the current minute as lit ticks and the time left
// as "m:ss" (smaller from ten minutes on). Negative values (paused) count by their size.
void PaintCountDown(TBitmap32& bitmap, int seconds);

// The clock face without hands, kept while the icon width stays the same.
struct TClockFaceCache {
    TBitmap32 Face;
};

// The analog clock at `time` on day `day` of the month. `iconSize` is the IconSize setting:
// above 3 the date box and the second hand are drawn, above 6 the hands cast shadows.
void PaintClock(TBitmap32& bitmap, TClockFaceCache& cache, QTime time, int day, int iconSize);

// The GPU gauge's die colour at `celsius`: green through yellow and orange to red.
TColor32 GpuDieColour(int celsius);
// The GPU gauge: a chip whose die shows the temperature in its colour and as text; a negative
// value (no reading) shows "?".
void PaintGpu(TBitmap32& bitmap, int celsius);

// The battery tile over its 48 x 48 picture: the empty part of the body (11, 9)-(37, 41) turns
// grey from the top, the percentage or, on mains power, `chargeGlyph` as its label; above 100
// (unknown) the label is "?".
void PaintBattery(TBitmap32& picture, int percent, bool onMains, const QString& chargeGlyph);

// The glyph the battery tile shows on mains power.
QString ChargeGlyph();

} // namespace qb
