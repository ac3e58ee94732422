/*
 * Reads and writes the button list as an INI store, with one numbered section per button: section
 * i + 1 holds entry i. The code also converts between entries and the one-line text form.
 * LoadButtonList parses the file into a TMiniIni and fills the list through FillFrom.
 * SaveButtonList builds a fresh store through PutEntry and saves it whole. MigrateIconListToIni
 * uses DecodeEntryLine to carry the legacy text file over, and EntryLine gives the display form.
 * The key names and the three marker characters are shared constants, so every reader and writer
 * here agrees on them.
 */
#include "storage/ButtonList.h"

#include "storage/FileIo.h"
#include "storage/MiniIni.h"
#include "storage/TextCodec.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qb {

namespace {

// The key names used in each section. "Empty" is the Type a missing section reads as.
const QString KType = QStringLiteral("Type");
const QString KFlags = QStringLiteral("Flags");
const QString KPath = QStringLiteral("Path");
const QString KParams = QStringLiteral("Params");
const QString KHint = QStringLiteral("Hint");
const QString KWinPos = QStringLiteral("WinPos");
const QString KEmpty = QStringLiteral("Empty");

constexpr char16_t KParamsBar = u'¤'; // stands for "|" inside the parameters of the one-line form
constexpr char16_t KHintMark = u'¦';
constexpr char16_t KWinPosMark = u'®';

QString FileIn(const QString& dataDir, const QString& name)
{
    return QDir(dataDir).filePath(name);
}

bool IsType(const TButtonEntry& entry, const char16_t* type)
{
    // The comparison is case-insensitive, so "popup" and "POPUP" both count as Popup.
    return entry.BType.compare(QStringView(type), Qt::CaseInsensitive) == 0;
}

// Section index + 1: "Type" always, the other fields when they are not empty.
void PutEntry(TMiniIni& store, qsizetype index, const TButtonEntry& e)
{
    const QString section = QString::number(index + 1);
    store.SetValue(section, KType, e.BType);
    const std::pair<const QString*, const QString*> fields[] = {
        { &KFlags, &e.Flags },
        { &KPath, &e.Path },
        { &KParams, &e.Params },
        { &KHint, &e.Hint },
        { &KWinPos, &e.WinPos },
    };
    // Empty fields are left out of the section. Reading them back gives the empty default that
    // FillFrom asks for.
    for (const auto& [key, value] : fields)
        if (!value->isEmpty())
            store.SetValue(section, *key, *value);
}

// Entries from section i + 1 of the store, as many as the list holds.
void FillFrom(const TMiniIni& store, TButtonList& buttons)
{
    // Every entry is overwritten. A section missing from the store therefore gives Type "Empty"
    // and empty other fields, rather than keeping old values.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QString section = QString::number(i + 1);
        TButtonEntry& e = buttons[i];
        e.BType = store.GetValue(section, KType, KEmpty);
        e.Flags = store.GetValue(section, KFlags, QString());
        e.Path = store.GetValue(section, KPath, QString());
        e.Params = store.GetValue(section, KParams, QString());
        e.Hint = store.GetValue(section, KHint, QString());
        e.WinPos = store.GetValue(section, KWinPos, QString());
    }
}

// The highest button number with a section of its own in the store, up to the longest list.
int HighestStoredButton(const TMiniIni& store)
{
    int highest = 0;
    for (const QString& section : store.Sections()) {
        bool ok = false;
        const int number = section.toInt(&ok);
        // Only canonical numbers count: "007" parses as 7 but differs from "7". Sections with no
        // lines are skipped too, so neither lengthens the list.
        if (ok && number > highest && number <= KMaxStoredButtons && QString::number(number) == section
            && !store.SectionLines(section).isEmpty())
            highest = number;
    }
    return highest;
}

} // namespace

int ButtonListLength(int rows, int cols, int banks, int stored)
{
    // Each factor is clamped to 1..KMaxStoredButtons, so the product stays within qint64 (at most
    // 2^48), and a zero or negative value counts as 1.
    const auto factor = [](int n) { return qint64(std::clamp(n, 1, KMaxStoredButtons)); };
    const qint64 layout = factor(rows) * factor(cols) * factor(banks);
    // If any factor is below 1, the layout no longer caps what the file holds. Otherwise, sections
    // beyond Rows x Cols x Banks are dropped.
    const qint64 limit = (rows >= 1 && cols >= 1 && banks >= 1) ? layout : qint64(KMaxStoredButtons);
    const qint64 kept = std::min(qint64(std::clamp(stored, 0, KMaxStoredButtons)), limit);
    // Example 1: Rows 100, Cols 100, Banks 10 with section 9000 stored. The layout is 100000,
    // capped to 8192, and kept is min(9000, 100000) = 9000, so the list has 9000 entries. Example
    // 2: Rows 4, Cols 8, Banks 2 with section 100. The layout is 64 and kept is 64, so the list
    // has 64 entries.
    return int(std::max(std::min(layout, qint64(KMaxButtonListLength)), kept));
}

TButtonList LoadButtonList(const QString& dataDir, int count)
{
    // A negative count gives an empty list.
    TButtonList buttons(qMax(count, 0));
    TMiniIni store;
    // When Parse returns false, the entries stay default-constructed.
    if (store.Parse(FileIn(dataDir, KIconListIni)))
        FillFrom(store, buttons);
    return buttons;
}

TButtonList LoadButtonList(const QString& dataDir, int rows, int cols, int banks)
{
    TMiniIni store;
    store.Parse(FileIn(dataDir, KIconListIni));
    // The highest stored section is found before the list is made, so the length can grow to hold
    // it.
    TButtonList buttons(ButtonListLength(rows, cols, banks, HighestStoredButton(store)));
    FillFrom(store, buttons);
    return buttons;
}

void SaveButtonList(const QString& dataDir, const TButtonList& buttons)
{
    // The store starts fresh, so sections of the old file beyond the list's length are not carried
    // over.
    TMiniIni store;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        PutEntry(store, i, buttons[i]);
    store.Save(FileIn(dataDir, KIconListIni));
}

bool KeptExactly(const QString& value)
{
    TMiniIni store;
    store.SetValue(QStringLiteral("1"), KPath, value);
    TMiniIni back;
    // Round-trips the value through the same encoding the real file uses, under section "1" and
    // key "Path".
    back.ParseBytes(store.ToBytes());
    return back.GetValue(QStringLiteral("1"), KPath, QString()) == value;
}

TButtonEntry DecodeEntryLine(const QString& line)
{
    TButtonEntry e;
    // A line that TrimControls reduces to nothing gives a default-constructed entry.
    if (TrimControls(line).isEmpty())
        return e;
    QString rest = line;
    if (!rest.isEmpty()) {
        const QChar prefix = rest.front();
        // Only the first character can be a prefix, so at most one flag is read.
        if (prefix == u'!')
            e.Flags = QStringLiteral("Admin");
        else if (prefix == u'*')
            e.Flags = QStringLiteral("Protected");
        else if (prefix == u'-')
            e.Flags = QStringLiteral("Disabled");
        if (!e.Flags.isEmpty())
            rest.remove(0, 1);
    }
    // The WinPos mark is cut first, so the hint must come before it. For example,
    // "!notepad.exe|a¤b¦Edit®10,10" gives Flags Admin, WinPos "10,10", Hint "Edit", Path
    // "notepad.exe" and Params "a|b".
    if (const qsizetype at = rest.indexOf(KWinPosMark); at >= 0) {
        e.WinPos = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype at = rest.indexOf(KHintMark); at >= 0) {
        e.Hint = rest.mid(at + 1);
        rest.truncate(at);
    }
    // The base words are case-sensitive. Their Params keep "¤" as written; only the Exec form
    // below turns it back into "|".
    if (rest.startsWith(QStringLiteral("Popup|"))) {
        e.BType = QStringLiteral("Popup");
        e.Params = rest.mid(6);
    } else if (rest.startsWith(QStringLiteral("Timer|"))) {
        e.BType = QStringLiteral("Timer");
        e.Params = rest.mid(6);
    } else if (rest.startsWith(QStringLiteral("Events|"))) {
        e.BType = QStringLiteral("Events");
        e.Params = rest.mid(7);
    } else {
        e.BType = QStringLiteral("Exec");
        // Only the first "|" splits, so later ones stay in Params.
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0) {
            e.Path = rest;
        } else {
            e.Path = rest.left(bar);
            e.Params = rest.mid(bar + 1).replace(KParamsBar, u'|');
        }
    }
    return e;
}

QString EntryLine(const TButtonEntry& entry)
{
    if (entry.IsEmpty())
        return {};
    QString line;
    // Flags are matched as substrings. When several are set, only one prefix is written, in the
    // order Disabled, then Admin, then Protected.
    if (entry.Flags.contains(QStringLiteral("Disabled")))
        line = QStringLiteral("-");
    else if (entry.Flags.contains(QStringLiteral("Admin")))
        line = QStringLiteral("!");
    else if (entry.Flags.contains(QStringLiteral("Protected")))
        line = QStringLiteral("*");
    if (IsType(entry, u"Popup"))
        line += QStringLiteral("Popup|") + entry.Params;
    else if (IsType(entry, u"Timer"))
        line += QStringLiteral("Timer|") + entry.Params;
    else if (IsType(entry, u"Events"))
        line += QStringLiteral("Events|") + entry.Params;
    else {
        line += entry.Path;
        if (!entry.Params.isEmpty())
            line += u'|' + QString(entry.Params).replace(u'|', KParamsBar);
    }
    if (!entry.WinPos.isEmpty())
        line += KWinPosMark + entry.WinPos;
    // In this display form, the hint goes last.
    if (!entry.Hint.isEmpty())
        line += KHintMark + entry.Hint;
    return line;
}

bool MigrateIconListToIni(const QString& dataDir)
{
    const QString iniName = FileIn(dataDir, KIconListIni);
    const QString txtName = FileIn(dataDir, KIconListTxt);
    // An existing ini file is never overwritten, and without the text file there is nothing to
    // convert.
    if (QFileInfo::exists(iniName) || !QFileInfo::exists(txtName))
        return false;
    // "||" was the hint separator of older lists.
    const QString text
        = DecodeUtf8Utf16OrAnsi(ReadWholeFile(txtName)).replace(QStringLiteral("||"), QString(KHintMark));
    // Line n becomes section n + 1, so blank lines keep the positions of the buttons that follow
    // them.
    const QStringList lines = SplitLines(text);
    // Through the store like every other write of the file; a blank line is an "Empty" button.
    TMiniIni store;
    for (qsizetype n = 0; n < lines.size(); ++n)
        PutEntry(store, n, DecodeEntryLine(lines[n]));
    store.Save(iniName);
    // "IconList.txt" is left in place; the existence check above keeps later calls from converting
    // again.
    return true;
}

} // namespace qb
