#pragma once

#include "notify/PopupParams.h"
#include "raster/Bitmap32.h"

#include <QRect>
#include <QString>

#include <functional>

namespace qb {

// The pictures a popup is drawn from, and where it gets the others.
struct TPopupArt {
    // The grey frame sprite sheet, 61 x 40 ("CALI").
    TBitmap32 Skin;
    // The 24 x 24 call icons ("IN24", "OT24").
    TBitmap32 In24;
    TBitmap32 Out24;
    // The icon at a file and index in `size` pixels; an empty bitmap when there is none.
    std::function<TBitmap32(const QString& file, int index, int size)> FileIcon;
    // A PNG file; an empty bitmap when it cannot be read.
    std::function<TBitmap32(const QString& file)> PngFile;
};

// The built-in art, from the program's resources.
TPopupArt BuiltinPopupArt();

struct TPopupPicture {
    TBitmap32 Bit; // opaque, magnified
    QRect IcoR; // where the icon is, in the magnified picture
};

// The largest side of a popup's picture in pixels; longer pictures are cut.
inline constexpr int KMaxPopupSide = 4096;
// The most characters of a title or text that are laid out; the rest is not shown.
inline constexpr int KMaxPopupTextChars = 8192;

// The popup's tint: `BGColor` when positive, the standard light blue for 0, a colour of
// saturation 0.5 and value 0.95 with hue `randomHue` (0..1) when negative. $00RRGGBB.
TColor32 PopupTint(qint32 bgColor, double randomHue);

// The text of the time field: the first five characters of `Time`, or `now` as "hh:mm".
QString PopupTimeText(const TPopup& popup, const QTime& now);

// Draws a completed popup: frame, tint, icon, title, time and body, magnified; every pixel
// opaque. Pure apart from the fonts. A popup `fromNetwork` shows no picture from a local file.
TPopupPicture BuildPopupPicture(const TPopup& popup, const TPopupArt& art, const QString& timeText,
    TColor32 tint, bool fromNetwork = false);

// One frame of the colour pulse at `phase` (radians): `bit` becomes `copy`, tinted once more
// with `tint` brightened, as strongly as sin(phase)^2.
void PulseFrame(TBitmap32& bit, const TBitmap32& copy, TColor32 tint, double phase);

// The narrowest width, down to 48, at which `text` still takes no more than `height` pixels
// wrapped at blanks: texts that wrap get lines of even length. Texts without a blank or with
// a line break keep `width`.
int BalanceWidth(const TFont& font, int width, int height, const QString& text);

// A font whose lines are `cellHeight` pixels high (the popup's sizes are line heights).
TFont PopupFont(const QString& name, int cellHeight, bool bold);

} // namespace qb
