#pragma once

#include "storage/ButtonEntry.h"

#include <span>

namespace qb {

// Where the live tiles are: absolute button indices, -1 for none.
struct TSpecialTiles {
    int GpuButton = -1;
    int BatteryButton = -1;
    int ClockButton = -1;
    int CountDownButton = -1;

    bool operator==(const TSpecialTiles&) const = default;
};

// A tile is a button whose Path names it, in any case; of several, the last one counts.
TSpecialTiles FindSpecialTiles(std::span<const TButtonEntry> buttons);

} // namespace qb
