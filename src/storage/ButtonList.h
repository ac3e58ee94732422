#pragma once

#include "storage/ButtonEntry.h"

#include <QList>
#include <QString>

#include <climits>

namespace qb {

// The buttons of all pages; entry (page x Rows + row) x Cols + column, entry i uses icon
// image i.
using TButtonList = QList<TButtonEntry>;

inline const QString KIconListIni = QStringLiteral("IconList.ini");
inline const QString KIconListTxt = QStringLiteral("IconList.txt");

// The most entries a button list holds: the largest layout the preferences' own ranges can
// make (32 rows x 32 columns x 8 pages; the dialog refuses more than 4096 in all). Only a
// hand-edited settings file asks for more.
inline constexpr int KMaxButtonListLength = 32 * 32 * 8;
// The most buttons kept from a file beyond that: what a hand-edited file holds is not dropped,
// short of section numbers that would take an absurd amount of memory.
inline constexpr int KMaxStoredButtons = 65536;

// The length of the button list for Rows, Cols and Banks as the settings file holds them (it is
// read without bounds): Rows x Cols x Banks, but no more than KMaxButtonListLength unless the
// file holds more (`stored`, the highest section number in it, up to KMaxStoredButtons). A
// factor below 1 counts as 1, as the bar shows such a layout, and then no count of the layout
// limits what the file holds. So a guard never drops a button that a save would write back.
int ButtonListLength(int rows, int cols, int banks, int stored);

// The absolute index of `cell` on `page`, or -1 where a hand-edited page count puts it beyond
// any index.
inline int ButtonIndex(int page, int cellsPerPage, int cell)
{
    const qint64 index = qint64(page) * cellsPerPage + cell;
    return index < 0 || index > INT_MAX - 1 ? -1 : int(index);
}

// `count` entries from "IconList.ini" in `dataDir`: section i + 1 gives entry i; missing
// sections and a missing file give "Empty" buttons, sections beyond `count` are ignored. A file
// that exists but cannot be read raises EFileError.
TButtonList LoadButtonList(const QString& dataDir, int count);
// The list for a layout: ButtonListLength entries, `stored` taken from the file.
TButtonList LoadButtonList(const QString& dataDir, int rows, int cols, int banks);

// Replaces "IconList.ini" in `dataDir` with the whole list; raises EFileError on failure.
void SaveButtonList(const QString& dataDir, const TButtonList& buttons);

// Whether a field's text comes back from the button list file exactly as it is (the file drops
// blanks and control characters at the ends of a value, so a name ending in a space does not).
bool KeptExactly(const QString& value);

// The one-line form: an optional prefix ("!" Admin, "*" Protected, "-" Disabled), the base
// ("Popup|", "Timer|" or "Events|" + Params, or Path [+ "|" + Params with "|" written as "¤"]),
// then "¦" + Hint and "®" + WinPos. Blank text is an "Empty" entry.
TButtonEntry DecodeEntryLine(const QString& line);

// The display form of an entry (the raw hint): prefix, base, "®" + WinPos, "¦" + Hint; empty
// for an "Empty" entry. It is shown, never decoded again.
QString EntryLine(const TButtonEntry& entry);

// Converts the legacy "IconList.txt" of `dataDir` into "IconList.ini", once: only when the
// latter does not exist and the former does. True when it converted. "IconList.txt" stays.
bool MigrateIconListToIni(const QString& dataDir);

} // namespace qb
