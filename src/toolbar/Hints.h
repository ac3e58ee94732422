#pragma once

#include "platform/DriveSpace.h"
#include "raster/Bitmap32.h"
#include "storage/ButtonEntry.h"

#include <QDateTime>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace qb {

// What the hint of a button is made from besides the button itself.
struct THintContext {
    bool CapsLock = false; // the raw entry is shown
    QStringList WeatherData;
    int BatteryPercent = 255; // 255 unknown
    QDateTime Now;
    TColor32 TextColour = 0xFF000000; // the desktop's hint text colour
    // The captions of the power commands Restart, Turn off, Hibernate, Logoff and Standby.
    std::array<QString, 5> PowerCaptions;
    QString TotalWord = QStringLiteral("Total");
    QString FreeWord = QStringLiteral("Free");
    // A program target as it is started ("./" made absolute); null: as written.
    std::function<QString(const QString&)> Normalize;
    // The space of the file system whose mount point the folder is; nullopt for any other
    // path or when it cannot be read.
    std::function<std::optional<TDriveSpace>(const QString&)> DriveSpace;
};

struct THint {
    QString Text; // empty: no hint
    TColor32 Colour = 0;
};

// The hint for a button: its hint or its target, a weather report, the space of a mounted
// drive, the battery level, the date for the clock, the power command's caption, or with
// Caps Lock its raw entry. The colour tells protected (red), admin (blue) and disabled (grey)
// buttons apart.
THint ParseHint(const TButtonEntry& entry, const THintContext& context);

// The hint pause (pointer at rest until the hint shows) and how long a hint stays.
inline constexpr int KHintHidePause = 5000;
// The hint font's size in points.
inline constexpr int KHintFontSize = 13;

// The hint window's font: the desktop's default family at KHintFontSize points.
TFont HintFont();
// The hint window's size for `text` wrapped within `maxWidth`, with its margins.
QSize CalcHintRect(int maxWidth, const QString& text, const TFont& font);
// Where a hint of `size` goes: 18 pixels below the pointer, kept inside the work area.
QRect PlaceHint(QPoint pointer, QSize size, const QRect& workArea);

} // namespace qb
