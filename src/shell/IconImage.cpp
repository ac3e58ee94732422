/*
 * Turns an icon's colour image, plus an optional mask, into a square bitmap whose side comes from
 * the request callback. It first scans for the smallest box holding every pixel with non-zero
 * alpha. When no pixel has alpha, the inverted mask supplies it and the whole icon is used. The
 * chosen box is copied out on its own and stretched linearly to the requested square. A 256 x 256
 * icon with a small visible box is first fitted, keeping its aspect, onto a clear square.
 */
#include "shell/IconImage.h"

#include "raster/Filters.h"
#include "raster/Round.h"

#include <algorithm>

namespace qb {

TBitmap32 IconToImage(const QImage& colour, const QImage& mask, const TRequestSize& requestSize)
{
    TBitmap32 icon = TBitmap32::FromImage(colour);
    const int w = icon.Width();
    const int h = icon.Height();
    if (w <= 0 || h <= 0)
        return {};

    // The box starts empty (left past the right edge, right at -1), so right < 0 after the scan
    // means no pixel had any alpha.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const TColor32* row = icon.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (AlphaOf(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }

    if (right < 0) {
        // No alpha channel: the mask says what shows.
        TBitmap32 alpha
            = mask.isNull() ? TBitmap32(w, h, Color32(0, 0, 0)) : TBitmap32::FromImage(mask.scaled(w, h));
        Invert(alpha);
        IntensityToAlpha(icon, alpha);
    }

    // The requested side depends on the icon's native width; zero or negative asks for no picture.
    const int p = requestSize(w);
    if (p <= 0)
        return {};
    QRect source(left, top, right - left + 1, bottom - top + 1);
    // An empty, one-pixel-wide or one-pixel-high box falls back to the whole icon, which also
    // covers the mask case where left and top still hold their starting values.
    if (right < 0 || source.width() < 2 || source.height() <= 1)
        source = icon.BoundsRect();

    // The box on its own, so that the resampler never reads the pixels around it.
    TBitmap32 box(source.width(), source.height(), 0);
    box.Draw(0, 0, source, icon);
    box.SetResampler(TResamplerKind::Linear);
    if (w == 256 && h == 256 && source.width() < 128 && source.height() < 128) {
        // Example: p = 48 and a 100 x 60 box give s = min(0.48, 0.8) = 0.48, so sw = 48 and sh =
        // 29, drawn at (0, 9).
        const double s = std::min(double(p) / source.width(), double(p) / source.height());
        const int sw = RoundHalfEven(source.width() * s);
        const int sh = RoundHalfEven(source.height() * s);
        TBitmap32 centred(p, p, 0);
        centred.Draw(QRect((p - sw) / 2, (p - sh) / 2, sw, sh), box.BoundsRect(), box);
        centred.SetResampler(TResamplerKind::Linear);
        box = std::move(centred);
    }

    TBitmap32 image(p, p, 0);
    image.Draw(image.BoundsRect(), box.BoundsRect(), box);
    return image;
}

} // namespace qb
