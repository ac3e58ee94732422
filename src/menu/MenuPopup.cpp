/*
 * Decides which context-menu items show or are enabled, from the button under the pointer, the
 * placed special tiles, unsaved changes and the bar's slide state.
 */
#include "menu/MenuPopup.h"

namespace qb {

TMenuPopupState MenuPopupState(const TMenuPopupInput& input)
{
    TMenuPopupState state;
    // Only the exact type "Empty" counts as empty here.
    const bool occupied = input.CurButton >= 0 && input.CurButton < qsizetype(input.Buttons.size())
        && input.Buttons[size_t(input.CurButton)].BType != QLatin1String("Empty");
    state.IconSubMenu = occupied;
    state.SpecialSubMenu = !occupied;
    state.Reload = input.Modified;
    state.AnalogClock = input.Tiles.ClockButton < 0;
    state.BattPower = input.Tiles.BatteryButton < 0;
    state.GPUTemp = input.Tiles.GpuButton < 0;
    state.CountDown = input.Tiles.CountDownButton < 0;
    state.SlideIn = input.SlidOut;
    return state;
}

} // namespace qb
