#pragma once

#include "storage/ButtonEntry.h"

#include <QRect>
#include <QString>

namespace qb {

// What the properties dialog shows of a button: its four edits and the launch option
// (0 none, 1 start protected, 2 run as administrator, 3 disabled).
struct TButtonPropFields {
    QString Path;
    QString Params;
    QString Hint;
    QString WinPos;
    int Option = 0;

    friend bool operator==(const TButtonPropFields&, const TButtonPropFields&) = default;
};

inline constexpr int KPropOptionCount = 4;

// The fields of `entry`: popup, timer and event buttons show their kind as the target; the
// parameters of other buttons show every "¤" as "|". Of several flags the last of
// "Protected", "Admin", "Disabled" counts.
TButtonPropFields FieldsOfEntry(const TButtonEntry& entry);

// The one-line form of the fields: the option's prefix, the trimmed target, "|" parameters,
// "¦" hint and "®" placement, each part only when not empty.
QString LineOfFields(const TButtonPropFields& fields);

// The entry the fields describe. Fields that are all empty (with no option) leave the button
// of its kind `before` with nothing else; otherwise the line decides the kind.
TButtonEntry EntryOfFields(const TButtonPropFields& fields, const TButtonEntry& before);

// A window's outer rectangle as a placement: "left,top,right,bottom", right and bottom
// exclusive.
QString WinPosOfRect(const QRect& rect);

} // namespace qb
