/*
 * Keeps a bitmap as FWidth * FHeight 32-bit ARGB pixels in one vector, row after row with no
 * padding, and converts it to and from Format_ARGB32 QImages. PixelF samples between pixels by
 * bilinear interpolation, and FPixelAccess decides how points near or past the edges are read,
 * with FOuterColor for points outside.
 */
#include "raster/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qb {

// SetSize hands back zeroed storage, so only a non-zero fill needs a second pass.
TBitmap32::TBitmap32(int width, int height, TColor32 fill)
{
    SetSize(width, height);
    if (fill != 0)
        Clear(fill);
}

void TBitmap32::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A 0 by 5 size becomes 0 by 0, so every empty bitmap has the same size.
    if (width == 0 || height == 0)
        width = height = 0;
    // An unchanged size keeps the existing pixels rather than zeroing them.
    if (width == FWidth && height == FHeight)
        return;
    std::vector<TColor32> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    FBits.swap(bits);
    FWidth = width;
    FHeight = height;
}

TColor32 TBitmap32::PixelS(int x, int y) const
{
    if (FPixelAccess == TPixelAccess::Unsafe)
        return PixelU(x, y);
    return Pixel(x, y);
}

namespace {

// Bilinear interpolation of four non-premultiplied pixels, weighted by alpha so that a
// transparent neighbour lends no colour. Weights are in 1/65536.
TColor32 Interpolate(const TColor32 p[4], const quint32 w[4])
{
    quint64 a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const quint64 wa = static_cast<quint64>(w[i]) * AlphaOf(p[i]);
        a += wa;
        r += wa * RedOf(p[i]);
        g += wa * GreenOf(p[i]);
        b += wa * BlueOf(p[i]);
    }
    if (a == 0)
        return 0;
    // The weights sum to 65536, so shifting by 16 with rounding gives the weighted average alpha.
    const int alpha = static_cast<int>((a + 32768) >> 16);
    // Each channel is averaged over the alpha-scaled weights, rounded to the nearest value.
    const auto chan = [a](quint64 v) { return static_cast<int>((v + a / 2) / a); };
    return Color32(chan(r), chan(g), chan(b), alpha);
}

} // namespace

TColor32 TBitmap32::PixelF(double x, double y) const
{
    if (IsEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return FOuterColor;
    // Pixel centres lie at .5, so x = 1.75 gives fx = 1.25: 75% of column 1 and 25% of column 2.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    if (FPixelAccess == TPixelAccess::Safe && (x < 0 || y < 0 || x >= FWidth || y >= FHeight))
        return FOuterColor;
    // Beyond one pixel past any edge no sample touches the bitmap.
    if (fx <= -1.0 || fy <= -1.0 || fx >= FWidth || fy >= FHeight)
        return FOuterColor;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const quint32 wx = static_cast<quint32>(std::lround((fx - x0) * 256.0));
    const quint32 wy = static_cast<quint32>(std::lround((fy - y0) * 256.0));
    // For wx = 64 and wy = 0 the weights are 49152, 16384, 0 and 0, which sum to 65536.
    const quint32 w[4] = { (256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy };
    TColor32 p[4];
    const int xs[4] = { x0, x0 + 1, x0, x0 + 1 };
    const int ys[4] = { y0, y0, y0 + 1, y0 + 1 };
    for (int i = 0; i < 4; ++i) {
        // Other modes repeat the edge pixels for neighbours outside the bitmap.
        if (FPixelAccess == TPixelAccess::TransparentEdge)
            p[i] = Pixel(xs[i], ys[i]);
        else
            p[i] = FBits[Index(std::clamp(xs[i], 0, FWidth - 1), std::clamp(ys[i], 0, FHeight - 1))];
    }
    // Interpolate() expects weights in 1/65536; ours are in 1/65536 already (256 * 256).
    return Interpolate(p, w);
}

void TBitmap32::Clear(TColor32 c)
{
    std::fill(FBits.begin(), FBits.end(), c);
}

bool TBitmap32::operator==(const TBitmap32& other) const
{
    return FWidth == other.FWidth && FHeight == other.FHeight && FBits == other.FBits;
}

QImage TBitmap32::AsImage()
{
    if (IsEmpty())
        return QImage();
    // The image shares FBits without a copy and stays valid only until the storage is replaced.
    return QImage(reinterpret_cast<uchar*>(FBits.data()), FWidth, FHeight, FWidth * 4, QImage::Format_ARGB32);
}

QImage TBitmap32::AsImage() const
{
    if (IsEmpty())
        return QImage();
    return QImage(
        reinterpret_cast<const uchar*>(FBits.data()), FWidth, FHeight, FWidth * 4, QImage::Format_ARGB32);
}

QImage TBitmap32::ToImage() const
{
    // The copy makes the image independent of this bitmap's storage.
    return AsImage().copy();
}

TBitmap32 TBitmap32::FromImage(const QImage& image)
{
    TBitmap32 result;
    result.Assign(image);
    return result;
}

void TBitmap32::Assign(const QImage& image)
{
    if (image.isNull()) {
        SetSize(0, 0);
        return;
    }
    // RGB32 is ARGB32 with every alpha 0xFF, so its rows are taken as they are.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    const std::size_t width = static_cast<std::size_t>(source.width());
    // The rows go straight into new storage: no pass that clears it first.
    std::vector<TColor32> bits;
    bits.reserve(width * static_cast<std::size_t>(source.height()));
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const TColor32*>(source.constScanLine(y));
        // Copying only width pixels per row drops any padding at the ends of the image's scan
        // lines.
        bits.insert(bits.end(), row, row + width);
    }
    FBits.swap(bits);
    FWidth = source.width();
    FHeight = source.height();
}

// Only size and pixels move; the access mode and the outer colour stay with each object.
void TBitmap32::SwapPixels(TBitmap32& other) noexcept
{
    std::swap(FWidth, other.FWidth);
    std::swap(FHeight, other.FHeight);
    FBits.swap(other.FBits);
}

} // namespace qb
