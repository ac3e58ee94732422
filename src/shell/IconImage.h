#pragma once

#include "raster/Bitmap32.h"

#include <QImage>

#include <functional>

namespace qb {

// The side at which a picture of native size n (0 when unknown) is stored.
using TRequestSize = std::function<int(int)>;

// Turns an icon into a button picture of side p = requestSize(icon width): the pixels whose
// alpha is not 0 are cut out (the whole icon when that box is less than 2 pixels wide or 1 high)
// and stretched linearly to p x p. An icon without any alpha takes its alpha from the inverted
// mask's intensity (opaque when there is no mask). A 256 x 256 icon whose visible box is below
// 128 x 128 is first scaled up keeping its aspect and centred on a clear p x p square.
TBitmap32 IconToImage(const QImage& colour, const QImage& mask, const TRequestSize& requestSize);

} // namespace qb
