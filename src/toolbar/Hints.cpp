/*
 * Turns a button entry and the surrounding state into the hint's text and colour, then sizes and
 * places the hint window. ParseHint first picks a base text in a fixed order: weather report, the
 * entry's own hint, the program target, the path, then the type. Drive space or a power caption
 * may then replace it, a battery level may be appended, and the clock's date overrides everything.
 * CalcHintRect sizes the result and PlaceHint positions it near the pointer.
 */
#include "toolbar/Hints.h"

#include "raster/Round.h"
#include "raster/Text.h"
#include "storage/ButtonList.h"

#include <QLocale>

#include <algorithm>

namespace qb {

namespace {

const QString KCrLf = QStringLiteral("\r\n");

bool IsType(const TButtonEntry& e, const char* type)
{
    return e.BType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

bool HasFlag(const TButtonEntry& e, const char* flag)
{
    return e.Flags.contains(QLatin1String(flag), Qt::CaseInsensitive);
}

QString WithParams(const QString& text, const TButtonEntry& e)
{
    // The parameters go on a new line, and only when there are any.
    return e.Params.isEmpty() ? text : text + KCrLf + QStringLiteral("Parameter: ") + e.Params;
}

// The weather record's report, or nullopt when the slot holds none.
std::optional<QString> WeatherReport(const TButtonEntry& e, const QStringList& data)
{
    // The slot is the single character after "Weather", so "Weather2" reads slot 2. A missing or
    // non-digit character falls back to slot 0.
    const QString digit = e.Path.mid(7, 1);
    bool ok = false;
    int k = digit.toInt(&ok);
    if (!ok)
        k = 0;
    if (k >= data.size() || data.at(k).isEmpty())
        return std::nullopt;
    // split always yields at least one field, so f[0] is safe to read. Every other field is
    // guarded by a size check.
    const QStringList f = data.at(k).split(QLatin1Char('|'));
    QString text = f.size() > 5 && !f[5].isEmpty() ? f[5] : e.Hint;
    if (!text.isEmpty())
        text += KCrLf;
    if (!f[0].isEmpty()) {
        QString number = f[0];
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        // A decimal comma is read as a point, so "-3,6" becomes -3.6, rounds half-even to -4 and
        // shows "-4°". An unreadable number shows 0.
        const double t = number.toDouble(&ok);
        text += QString::number(ok ? RoundHalfEven(t) : 0) + QChar(0x00B0);
    }
    if (f.size() > 1 && !f[1].isEmpty())
        text += QStringLiteral("  ") + f[1];
    if (f.size() > 2 && !f[2].isEmpty())
        text += KCrLf + QStringLiteral("Humidity: ") + f[2] + QLatin1Char('%');
    if (f.size() > 3 && !f[3].isEmpty())
        text += KCrLf + QStringLiteral("Wind: ") + f[3] + QStringLiteral(" m/s");
    if (f.size() > 8 && !f[7].isEmpty() && !f[8].isEmpty())
        text += KCrLf + QStringLiteral("\u2191 ") + f[7] + QStringLiteral("  \u2193 ") + f[8];
    return text;
}

bool IsDriveLetterRoot(const QString& path)
{
    // Only the exact three-character form "X:\" qualifies. After upper-casing, A and B are
    // rejected.
    if (path.size() != 3 || path[1] != QLatin1Char(':') || path[2] != QLatin1Char('\\'))
        return false;
    const QChar letter = path[0].toUpper();
    return letter >= QLatin1Char('C') && letter <= QLatin1Char('Z');
}

} // namespace

THint ParseHint(const TButtonEntry& e, const THintContext& c)
{
    // The flag checks run in order and a later one wins, so a disabled admin button shows grey.
    THint hint { QString(), c.TextColour };
    if (IsType(e, "Empty"))
        return hint;
    if (HasFlag(e, "Protected"))
        hint.Colour = 0xFFFF0000;
    if (HasFlag(e, "Admin"))
        hint.Colour = 0xFF0000FF;
    if (HasFlag(e, "Disabled"))
        hint.Colour = 0xFF808080;

    hint.Text = EntryLine(e);
    // With Caps Lock the raw entry line is returned before any substitution.
    if (c.CapsLock)
        return hint;

    QString& text = hint.Text;
    if (e.Path.startsWith(QLatin1String("Weather"))) {
        if (const auto report = WeatherReport(e, c.WeatherData))
            text = *report;
        else
            text = e.Hint.isEmpty() ? e.Path : e.Hint;
    } else if (!e.Hint.isEmpty()) {
        text = e.Hint;
    } else if (IsType(e, "Exec")) {
        text = WithParams(c.Normalize ? c.Normalize(e.Path) : e.Path, e);
    } else if (!e.Path.isEmpty()) {
        text = e.Path;
    } else {
        text = WithParams(e.BType, e);
    }

    // A mounted drive: its label and space. A drive letter names nothing here: just the path.
    const bool letterRoot = IsDriveLetterRoot(e.Path);
    // Drive space is asked for any non-empty path when the callback exists. A letter root enters
    // even without a callback and then ends as its bare path.
    if (letterRoot || (!e.Path.isEmpty() && c.DriveSpace)) {
        const std::optional<TDriveSpace> space = c.DriveSpace ? c.DriveSpace(e.Path) : std::nullopt;
        if (space && space->Total > 0) {
            constexpr quint64 mb = 1048576;
            // Lines are split by a bare "\r". For example, Total 2147483648 and Free 536870912
            // show 2048 MB, 512 MB and [25%].
            text = QLatin1Char('[') + e.Path + QStringLiteral("]   [") + space->Label + QStringLiteral("]\r")
                + c.TotalWord + QStringLiteral(": ") + QString::number(space->Total / mb)
                + QStringLiteral(" MB\r") + c.FreeWord + QStringLiteral(":  ")
                + QString::number(space->Free / mb) + QStringLiteral(" MB [")
                + QString::number(space->Free * 100 / space->Total) + QStringLiteral("%]");
            return hint;
        }
        if (letterRoot) {
            text = e.Path;
            return hint;
        }
    }

    // Power captions apply only when the text does not look like a drive path (a ':' as second
    // character). An empty caption keeps the text.
    if (text.size() < 2 || text[1] != QLatin1Char(':')) {
        static const std::array<QString, 5> powers = { QStringLiteral("Restart"), QStringLiteral("Turn off"),
            QStringLiteral("Hibernate"), QStringLiteral("Logoff"), QStringLiteral("Standby") };
        for (std::size_t i = 0; i < powers.size(); ++i)
            if (e.Path == powers[i] && !c.PowerCaptions[i].isEmpty())
                text = c.PowerCaptions[i];
    }
    // The value 255 means unknown, so only 0..100 appends. Spaces numbering half the text length
    // push the percentage toward the middle: "Battery" gets 3.
    if (e.Path.contains(QLatin1String("BattPower")) && c.BatteryPercent <= 100)
        text += KCrLf + QString(text.size() / 2, QLatin1Char(' ')) + QLatin1Char('[')
            + QString::number(c.BatteryPercent) + QStringLiteral("%]");
    // The clock's hint replaces everything built above with the weekday and short date of the
    // context's time.
    if (e.Path.startsWith(QLatin1String("AnalogClock")))
        text = QLocale().toString(c.Now, QStringLiteral("dddd, "))
            + QLocale().toString(c.Now.date(), QLocale::ShortFormat);
    return hint;
}

TFont HintFont()
{
    // Converts points to pixels at 96 per inch: 13 × 96 / 72 = 17.33, which rounds to 17. The
    // family is left empty and the weight is 400.
    return TFont { QString(), RoundHalfEven(KHintFontSize * 96.0 / 72.0), 400, false };
}

QSize CalcHintRect(int maxWidth, const QString& text, const TFont& font)
{
    const QSize size = MeasureText(font, text, maxWidth, TextFlag::WordBreak | TextFlag::NoPrefix);
    return size + QSize(6, 2);
}

QRect PlaceHint(QPoint pointer, QSize size, const QRect& workArea)
{
    // The hint starts 18 pixels below the pointer. With an invalid work area nothing is clamped.
    QRect r(pointer + QPoint(0, 18), size);
    if (!workArea.isValid())
        return r;
    if (r.right() > workArea.right())
        r.moveRight(workArea.right());
    // On overflowing the bottom, the hint flips so its bottom sits 2 pixels above the pointer. The
    // later top check still keeps it inside the area.
    if (r.bottom() > workArea.bottom())
        r.moveBottom(pointer.y() - 2); // above the pointer rather than under it
    if (r.left() < workArea.left())
        r.moveLeft(workArea.left());
    if (r.top() < workArea.top())
        r.moveTop(workArea.top());
    return r;
}

} // namespace qb
