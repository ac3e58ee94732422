/*
 * Scans the buttons once and, for each of four tile names, keeps the index of the button whose
 * Path matches it in any case. Unmatched tiles stay -1, and a later match overwrites an earlier
 * one.
 */
#include "toolbar/SpecialTiles.h"

namespace qb {

TSpecialTiles FindSpecialTiles(std::span<const TButtonEntry> buttons)
{
    TSpecialTiles tiles;
    // Each name points at the field it fills, so one comparison loop serves all four tiles.
    const std::pair<QLatin1StringView, int*> names[] = {
        { QLatin1StringView("GPUTemp"), &tiles.GpuButton },
        { QLatin1StringView("BattPower"), &tiles.BatteryButton },
        { QLatin1StringView("AnalogClock"), &tiles.ClockButton },
        { QLatin1StringView("CountDown"), &tiles.CountDownButton },
    };
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (const auto& [name, index] : names)
            if (buttons[i].Path.compare(name, Qt::CaseInsensitive) == 0)
                *index = int(i);
    return tiles;
}

} // namespace qb
