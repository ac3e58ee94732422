/*
 * Exercises TBitmap32, a 32-bit ARGB pixel buffer, through sizing, bounds-checked access with a
 * settable outer colour, a QImage view that shares its buffer against copies that do not, equality
 * of pixels alone, and sub-pixel sampling near the edges in two access modes.
 */
#include "raster/Bitmap32.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Bitmap32, SetSizeClearsOnlyWhenTheSizeChanges)
{
    TBitmap32 b(3, 2, 0xFF112233);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.PixelU(2, 1), 0xFF112233u);

    b.SetSize(3, 2);
    EXPECT_EQ(b.PixelU(0, 0), 0xFF112233u);
    // 2x3 holds as many pixels as 3x2, yet the content is cleared, so the check is on the
    // dimensions, not the area.
    b.SetSize(2, 3);
    EXPECT_EQ(b.PixelU(1, 2), 0u);

    // A negative side leaves both sides at 0, not just the width.
    b.SetSize(-4, 5);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_FALSE(TBitmap32(1, 1).IsEmpty());
}

TEST(Bitmap32, CheckedAccessStaysInside)
{
    TBitmap32 b(2, 2, 0xFF000000);
    b.SetOuterColor(0x12345678);
    for (const QPoint p : { QPoint(-1, 0), QPoint(2, 0), QPoint(0, -1), QPoint(0, 2), QPoint(-100000, 7) }) {
        EXPECT_EQ(b.Pixel(p.x(), p.y()), 0x12345678u);
        // Writes outside are dropped, which the loop below proves by finding all four pixels
        // unchanged.
        b.SetPixel(p.x(), p.y(), 0xFFFFFFFF);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(b.Pixel(x, y), 0xFF000000u);
    b.SetPixel(1, 0, 0x80FF0000);
    EXPECT_EQ(b.ScanLine(0)[1], 0x80FF0000u);
}

TEST(Bitmap32, ImageViewSharesThePixels)
{
    TBitmap32 b(4, 3);
    b.SetPixel(3, 2, 0x7F00FF00);
    QImage view = b.AsImage();
    ASSERT_EQ(view.format(), QImage::Format_ARGB32);
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(b.Bits()));
    EXPECT_EQ(view.pixel(3, 2), 0x7F00FF00u);
    {
        QPainter p(&view);
        // Source mode stores the colour, alpha 0x44 included, without blending it with what lies
        // below, so the bytes can be compared exactly.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, 2, 1), QColor(0x11, 0x22, 0x33, 0x44));
    }
    EXPECT_EQ(b.Pixel(1, 0), 0x44112233u);
    EXPECT_EQ(b.Pixel(2, 0), 0u);
    EXPECT_TRUE(TBitmap32().AsImage().isNull());
}

TEST(Bitmap32, ImageConversionKeepsStraightAlpha)
{
    QImage premultiplied(2, 1, QImage::Format_ARGB32_Premultiplied);
    // Unpremultiplied, red 0x55 at alpha 0x55 becomes 0xFF and green 0x22 becomes 0x22 * 255 /
    // 0x55 = 0x66, hence 0x55FF6600.
    premultiplied.setPixel(0, 0, qRgba(0x55, 0x22, 0x00, 0x55)); // premultiplied bytes
    premultiplied.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const TBitmap32 b = TBitmap32::FromImage(premultiplied);
    EXPECT_EQ(b.Pixel(0, 0), 0x55FF6600u);
    EXPECT_EQ(b.Pixel(1, 0), 0u);

    QImage copy = b.ToImage();
    copy.setPixel(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(b.Pixel(0, 0), 0x55FF6600u) << "ToImage must not share pixels";
    EXPECT_TRUE(TBitmap32::FromImage(QImage()).IsEmpty());

    // Opaque formats come in with full alpha, rows of any padding in their order.
    for (const QImage::Format format :
        { QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8 }) {
        // Each format is converted from the same RGB32 picture; an RGB888 row of 3 pixels takes 9
        // bytes padded to 12, so reading must follow each row's stride.
        QImage opaque(3, 2, QImage::Format_RGB32);
        opaque.fill(0xFF102030);
        opaque.setPixel(2, 1, 0xFFA0B0C0);
        const TBitmap32 c = TBitmap32::FromImage(opaque.convertToFormat(format));
        ASSERT_EQ(c.BoundsRect(), QRect(0, 0, 3, 2)) << format;
        EXPECT_EQ(c.Pixel(0, 0), 0xFF102030u) << format;
        EXPECT_EQ(c.Pixel(2, 1), 0xFFA0B0C0u) << format;
    }
}

TEST(Bitmap32, EqualityComparesPixelsNotAttributes)
{
    TBitmap32 a(2, 2, 0xFF0000FF);
    TBitmap32 b = a;
    b.SetDrawMode(TDrawMode::Blend);
    b.SetMasterAlpha(10);
    EXPECT_EQ(a, b);
    b.SetPixel(1, 1, 0xFE0000FF);
    EXPECT_NE(a, b);
    // Both hold two pixels; the differing shapes alone make them unequal.
    EXPECT_NE(TBitmap32(2, 1), TBitmap32(1, 2));
}

TEST(Bitmap32, SubPixelSamplingAtTheBorder)
{
    TBitmap32 b(2, 1, 0xFF204060);
    // Inside, half-way between two equal pixels, both modes agree.
    EXPECT_EQ(b.PixelF(1.0, 0.5), 0xFF204060u);
    // Half a pixel beyond the left edge: the safe mode cuts hard, the transparent edge fades.
    b.SetPixelAccess(TPixelAccess::Safe);
    EXPECT_EQ(b.PixelF(-0.01, 0.5), 0u);
    EXPECT_EQ(b.PixelF(0.0, 0.5), 0xFF204060u);
    // Sample 0.0 is the left edge, as near pixel 0 as the transparent outside; at -0.6 pixel 0 no
    // longer contributes.
    b.SetPixelAccess(TPixelAccess::TransparentEdge);
    EXPECT_EQ(b.PixelF(0.0, 0.5), 0x80204060u) << "colour kept, alpha halved";
    EXPECT_EQ(b.PixelF(-0.6, 0.5), 0u);
}

} // namespace
} // namespace qb
