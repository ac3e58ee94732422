/*
 * Paints a weather tile's symbol from a WeatherData record. It takes the code from the seventh "|"
 * field and loads the matching PNG from the folder, or "03d.png" when none fits. A record without
 * a code gets that picture greyed with "N/A" drawn over it. The loaded picture is scaled linearly
 * into a square of iconSize.
 */
#include "weather/WeatherSymbol.h"

#include "raster/Filters.h"
#include "raster/ImageIo.h"
#include "raster/Round.h"
#include "raster/Text.h"

#include <QFileInfo>

#include <algorithm>

namespace qb {

namespace {

constexpr TColor32 KNotAvailable = 0xFFDD0000;

} // namespace

bool PaintWeatherSymbol(const QString& folder, const QString& record, int iconSize, TBitmap32& picture)
{
    const QStringList fields = record.split(QLatin1Char('|'));
    // A record with fewer than seven fields has no code and is painted as "N/A".
    const QString code = fields.size() > 6 ? fields.at(6) : QString();
    // A code is a number and a letter at most: nothing else names a file.
    const bool plain = !code.isEmpty() && code.size() <= 4
        && std::all_of(
            code.begin(), code.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
    QString file = folder + code + QStringLiteral(".png");
    // A valid code whose file is missing also falls back.
    if (!plain || !QFileInfo(file).isFile())
        file = folder + QStringLiteral("03d.png");
    TBitmap32 scratch;
    try {
        // `picture` is resized only after a successful load, so every false return leaves it as it
        // was.
        LoadFromFile(file, scratch);
    } catch (const std::exception&) {
        return false;
    }
    if (scratch.IsEmpty() || iconSize <= 0)
        return false;
    scratch.SetResampler(TResamplerKind::Linear);
    if (code.isEmpty()) {
        Grayscale(scratch);
        TFont font;
        font.Name = QStringLiteral("Arial");
        font.Weight = 700;
        // The text is a quarter of the picture's height, rounded half to even and at least 1: 48
        // pixels give 12.
        font.Height = std::max(1, RoundHalfEven(0.25 * scratch.Height()));
        scratch.SetFont(font);
        DrawText(scratch, scratch.BoundsRect(), QStringLiteral("N/A"), KNotAvailable,
            TextFlag::Center | TextFlag::VCenter | TextFlag::SingleLine);
    }
    picture.SetSize(iconSize, iconSize);
    picture.Clear();
    // Onto a cleared picture: the pixels as they are, alpha included.
    scratch.SetDrawMode(TDrawMode::Opaque);
    // The whole source is drawn into the whole target, so the Linear resampler set above does the
    // scaling.
    picture.Draw(picture.BoundsRect(), scratch.BoundsRect(), scratch);
    return true;
}

} // namespace qb
