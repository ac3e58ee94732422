#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qb {

// The translatable texts of the bar, indices 0 to 151.
inline constexpr int KLangCount = 152;
using TLangTable = std::array<QString, KLangCount>;

// What a missing or empty translation shows, so that it stands out.
inline const QString KMissingText = QStringLiteral("####");

// Only the start of a language file is read: real files are a few kilobytes, and the lines past
// this bound (a damaged or foreign file) are ignored rather than held in memory.
inline constexpr qint64 KMaxLanguageFileBytes = 1 << 20;

// The built-in English texts; unused indices are empty.
const TLangTable& EnglishTexts();

// The table in use, process-wide: the English texts until a language file replaced them. UI
// thread only.
TLangTable& LangTexts();
// Entry `index` of the table in use; empty text outside 0..151.
QString LangText(int index);

struct TLanguageFile {
    TLangTable Texts; // every entry set, KMissingText where the file has no text
    QString LocaleName = QStringLiteral("en-EN");
    int CodePage = 1252;
    bool RightToLeft = false; // code page 1256
};

// Reads the text of a language file (UTF-8, a leading byte-order mark skipped; invalid
// sequences become U+FFFD). Line 2 holds the code page in its characters 10 to 17 (1252 when
// that is not a number), line 3 the locale name in its characters 12 to 19; a line "nnn=text"
// sets entry nnn (exactly three decimal digits before the first "=") to the text as it stands.
// The first line of a key counts. Every other line is ignored.
TLanguageFile ParseLanguageFile(QByteArrayView bytes);

// The file of `language` in the folder `langDir` (ending with '/').
QString LanguageFileName(const QString& langDir, const QString& language);

// Null when the file does not exist. A file that exists but cannot be read gives every entry
// as KMissingText; of a larger file only the first KMaxLanguageFileBytes are read.
std::optional<TLanguageFile> ReadLanguageFile(const QString& fileName);

// The languages of `langDir`: names of its ".lng" files without the extension, sorted.
QStringList AvailableLanguages(const QString& langDir);

// A German language names the keys as German keyboards label them.
bool UsesGermanKeyNames(const QString& language);
QString GermanKeyNames(QString text);

} // namespace qb
