#pragma once

#include "platform/IScreenCapture.h"

namespace qb {

// The screen through Qt: the root window's pixels (X11 GetImage), opaque.
class QtScreenCapture final : public IScreenCapture {
public:
    QImage Grab(const QRect& rect) const override;
};

} // namespace qb
