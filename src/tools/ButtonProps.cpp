/*
 * Converts a stored button entry into the fields the properties dialog edits, and those fields
 * back into an entry. The way back goes through a one-line text form. FieldsOfEntry reads the
 * entry's flags, kind and parameters into fields. LineOfFields joins the fields with an option
 * prefix and separator characters. EntryOfFields hands that line to DecodeEntryLine, so the line's
 * text decides the rebuilt entry. WinPosOfRect formats a window rectangle as placement text.
 */
#include "tools/ButtonProps.h"

#include "storage/ButtonList.h"

namespace qb {

namespace {

// Indexed by option: 1, 2 and 3 give '*', '!' and '-'; index 0 is a null QChar that LineOfFields
// never adds, because it only uses options 1 to 3.
const QChar KPrefixes[KPropOptionCount] = { QChar(), u'*', u'!', u'-' };

bool IsType(const TButtonEntry& entry, const char* type)
{
    // Case-insensitive, so "popup" and "POPUP" both count as a popup button.
    return entry.BType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

} // namespace

TButtonPropFields FieldsOfEntry(const TButtonEntry& entry)
{
    TButtonPropFields f;
    f.Hint = entry.Hint;
    f.WinPos = entry.WinPos;
    // The checks run in this order and each one overwrites the option, so an entry flagged both
    // "Protected" and "Disabled" gets option 3.
    if (entry.Flags.contains(QLatin1String("Protected")))
        f.Option = 1;
    if (entry.Flags.contains(QLatin1String("Admin")))
        f.Option = 2;
    if (entry.Flags.contains(QLatin1String("Disabled")))
        f.Option = 3;
    if (IsType(entry, "Popup") || IsType(entry, "Timer")) {
        // The stored kind text goes in as the target, with its own case.
        f.Path = entry.BType;
        f.Params = entry.Params;
    } else if (IsType(entry, "Events")) {
        f.Path = QStringLiteral("Events");
        f.Params = entry.Params;
    } else {
        f.Path = entry.Path;
        f.Params = entry.Params;
        // Stored parameters hold '¤' where the dialog shows '|', because '|' in the line separates
        // the target from its parameters.
        f.Params.replace(u'¤', u'|');
    }
    return f;
}

QString LineOfFields(const TButtonPropFields& fields)
{
    QString line;
    // An option outside 1 to 3, negative or 4 and up, adds no prefix.
    if (fields.Option > 0 && fields.Option < KPropOptionCount)
        line += KPrefixes[fields.Option];
    const QString path = fields.Path.trimmed();
    const QString params = fields.Params.trimmed();
    const QString hint = fields.Hint.trimmed();
    const QString winPos = fields.WinPos.trimmed();
    line += path;
    // A popup, timer or event button without parameters keeps its kind: the line reads it
    // from the bar after the kind.
    if (params.isEmpty()
        && (path == QLatin1String("Popup") || path == QLatin1String("Timer") || path == QLatin1String("Events")))
        line += u'|';
    // For example, option 2, target "notepad", parameters "a.txt" and hint "Edit" give
    // "!notepad|a.txt¦Edit".
    if (!params.isEmpty())
        line += u'|' + params;
    if (!hint.isEmpty())
        line += u'¦' + hint;
    if (!winPos.isEmpty())
        line += u'®' + winPos;
    return line;
}

TButtonEntry EntryOfFields(const TButtonPropFields& fields, const TButtonEntry& before)
{
    const QString line = LineOfFields(fields);
    TButtonEntry entry = DecodeEntryLine(line);
    // Nothing left to say: the button stays what it was, emptied.
    if (line.trimmed().isEmpty())
        entry.BType = before.BType;
    return entry;
}

QString WinPosOfRect(const QRect& rect)
{
    // Right and bottom are left + width and top + height, so a 100×50 rectangle at (10,20) gives
    // "10,20,110,70".
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.left() + rect.width())
        .arg(rect.top() + rect.height());
}

} // namespace qb
