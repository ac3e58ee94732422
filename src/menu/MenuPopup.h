#pragma once

#include "storage/ButtonEntry.h"
#include "toolbar/SpecialTiles.h"

#include <QString>

#include <span>

namespace qb {

// What the menu shows for the button under the pointer, worked out each time it opens.
struct TMenuPopupInput {
    int CurButton = -1; // absolute index of the button the right press was on
    std::span<const TButtonEntry> Buttons;
    bool Modified = false;
    TSpecialTiles Tiles;
    bool SlidOut = false;
};

struct TMenuPopupState {
    bool IconSubMenu = false; // "IconSubM": the button holds something
    bool SpecialSubMenu = false; // "SpecSubM": the button is empty or beyond the list
    bool Reload = false; // "Undo last changes": only with unsaved changes
    // Each of these tiles can be placed once: greyed while a button holds it.
    bool AnalogClock = false;
    bool BattPower = false;
    bool GPUTemp = false;
    bool CountDown = false;
    bool SlideIn = false; // a slid-out bar comes back first

    bool operator==(const TMenuPopupState&) const = default;
};

TMenuPopupState MenuPopupState(const TMenuPopupInput& input);

} // namespace qb
