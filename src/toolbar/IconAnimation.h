#pragma once

namespace qb {

// One of the 16 frames (about 32 ms apart) of the pop that follows a change of a button's
// picture: growing in (direction +1) from 1/16 of the icon, turned by 60 degrees and faint, to
// the whole icon, upright and nearly opaque; shrinking out (-1) the same way back, ending turned
// by 65 degrees.
struct TIconFrame {
    int Width = 0;
    int Height = 0;
    int MasterAlpha = 0;
    double Angle = 0; // degrees
    bool PlayUp = false; // the feedback sound comes with this frame
};

inline constexpr int KIconAnimationFrames = 16;
inline constexpr int KIconAnimationFrameMs = 32;

// Frame `step` (0 .. 15) of the animation in `direction` for an icon of iconW x iconH pixels.
TIconFrame IconAnimationFrame(int direction, int step, int iconW, int iconH);

} // namespace qb
