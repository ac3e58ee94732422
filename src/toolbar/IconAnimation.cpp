#include "toolbar/IconAnimation.h"

namespace qb {

TIconFrame IconAnimationFrame(int direction, int step, int iconW, int iconH)
{
    const bool growing = direction > 0;
    const int g = growing ? 1 + step : KIconAnimationFrames - step;
    TIconFrame frame;
    frame.Width = g * (iconW / 16);
    frame.Height = g * (iconH / 16);
    frame.MasterAlpha = 12 * g;
    // The turn steps by 4 degrees before each frame is shown.
    frame.Angle = growing ? 64 - 4.0 * (step + 1) : 1 + 4.0 * (step + 1);
    frame.PlayUp = growing && g == 15;
    return frame;
}

} // namespace qb
