/*
 * The slider's arithmetic, with no widgets. Positions 0 to 100 run opposite to brightness, reads
 * and wheel or arrow steps are clamped into that range, and the shown text and handle colour
 * follow from the state.
 */
#include "tools/BrightBox.h"

#include <algorithm>

namespace qb {

void TBrightBoxState::BrightnessRead(int percent)
{
    if (percent < 0) {
        Known = false;
        return;
    }
    Known = true;
    // A negative read marks the state unknown and leaves the position as it was.
    Position = 100 - std::clamp(percent, 0, 100);
    InitialPosition = Position;
}

int TBrightBoxState::WheelPosition(int position, bool up)
{
    // Integer division truncates towards zero, so one step up from 0..4 stays at 0.
    const int p = up ? position - 1 : position + 5;
    // Up from 12 gives 11 / 5 x 5 = 10, and down gives 17 / 5 x 5 = 15. Down from 100 gives 105,
    // which clamps to 100.
    return std::clamp(p / 5 * 5, 0, 100);
}

int TBrightBoxState::ArrowPosition(int position, bool up)
{
    return std::clamp(position + (up ? -1 : 1), 0, 100);
}

QString TBrightBoxState::PercentText() const
{
    return Known ? QString::number(Brightness()) + u'%' : QStringLiteral("N/A");
}

unsigned TBrightBoxState::HandleColour(int brightness)
{
    if (brightness >= 100)
        return 0xFFFF00;
    // Brightness 0 gives 155 in red and green, and 99 gives 254.
    const unsigned level = unsigned(std::clamp(brightness, 0, 99) + 155);
    return level << 16 | level << 8;
}

} // namespace qb
