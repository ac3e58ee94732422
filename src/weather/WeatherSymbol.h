#pragma once

#include "raster/Bitmap32.h"

#include <QString>

namespace qb {

// The folder of the weather symbols below the "Weather" folder beside the program.
inline constexpr char KWeatherSymbolFolder[] = "Symbols/";

// Paints the symbol of a WeatherData record into a tile's picture of `iconSize` pixels: the
// picture named by the record's symbol code in `folder`, else "03d.png"; without a code the
// picture is greyed and says "N/A". False, leaving `picture` as it was, when no picture could
// be read. Draws text: UI thread only.
bool PaintWeatherSymbol(const QString& folder, const QString& record, int iconSize, TBitmap32& picture);

} // namespace qb
