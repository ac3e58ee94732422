/*
 * Checks the language-file reader. ParseLanguageFile turns raw bytes into a table of texts indexed
 * by three-digit keys. It also takes a code page, a locale name and a right-to-left flag from the
 * second and third lines. ReadLanguageFile does the same for a path on disk, and
 * AvailableLanguages lists the language names found in a folder. The last tests check the German
 * key-name rewriting and that each shipped language translates every English text.
 */
#include "storage/Language.h"

#include "support/TempDataDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qb {
namespace {

// Casts the int index to the table's size type; every index used below lies within the table, up
// to slot 151.
QString Text(const TLanguageFile& file, int index)
{
    return file.Texts[static_cast<std::size_t>(index)];
}

// A free first line, then the code page on the second line and the locale name on the third; key
// lines follow it.
const QByteArray KHeader = "; test\r\nCodePage=1252\r\nLocaleName=de-DE\r\n";

// Each case parses one byte array and checks one text slot together with the header fields; Locale
// and CodePage default to what KHeader sets.
TEST(Language, FileLinesAndHeader)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        int Index;
        QString Expected;
        QString Locale = QStringLiteral("de-DE");
        int CodePage = 1252;
    };
    // Worked examples: "012=" fills slot 12, but "12=", "0012=" and "012 =" fill nothing. "152"
    // and "999" are dropped while "151" is kept, so 151 is the last slot. The locale starts just
    // past "LocaleName=" and is cut to eight UTF-16 units: "de-DE-1901x" gives "de-DE-19". A cut
    // never keeps half of a surrogate pair, so "de-DE-1" plus a four-byte character stays
    // "de-DE-1". A third line shorter than that prefix gives an empty locale, and a file with
    // fewer than three lines gives "en-EN".
    const TCase cases[] = {
        { "three-digit key", KHeader + "012=Quillbar beenden\r\n", 12, QStringLiteral("Quillbar beenden") },
        { "two-digit key is no key", KHeader + "12=Beenden\r\n", 12, KMissingText },
        { "four digits are no key either", KHeader + "0012=Beenden\r\n", 12, KMissingText },
        { "blank before the = is no key", KHeader + "012 =Beenden\r\n", 12, KMissingText },
        { "blanks around the text stay", KHeader + "001=  Größe \r\n", 1, QStringLiteral("  Größe ") },
        { "text after the first =", KHeader + "100=Titel: a=b\r\n", 100, QStringLiteral("Titel: a=b") },
        { "empty text is missing", KHeader + "007=\r\n", 7, KMissingText },
        { "the first line of a key counts", KHeader + "008=Über\r\n008=Nochmal\r\n", 8,
            QStringLiteral("Über") },
        { "LF and CR line ends", "x\nCodePage=1252\rLocaleName=de-DE\n009=Speichern\r010=Skins\n", 10,
            QStringLiteral("Skins") },
        { "byte-order mark skipped", "\xEF\xBB\xBF" + KHeader + "013=Hilfe", 13, QStringLiteral("Hilfe") },
        { "keys past 151 are ignored", KHeader + "152=zu weit\r\n999=zu weit\r\n151=Zeit", 151,
            QStringLiteral("Zeit") },
        { "a minus sign makes no key", KHeader + "-01=minus\r\n", 1, KMissingText },
        { "invalid UTF-8 becomes replacement characters", KHeader + "002=Fen\xFF\xC3ster\r\n", 2,
            QStringLiteral("Fen\uFFFD\uFFFDster") },
        { "code page that is no number", "x\r\nCodePage=abc\r\nLocaleName=fr-FR\r\n001=Taille", 1,
            QStringLiteral("Taille"), QStringLiteral("fr-FR"), 1252 },
        { "right-to-left code page", "x\r\nCodePage=1256\r\nLocaleName=ar-SA\r\n", 1, KMissingText,
            QStringLiteral("ar-SA"), 1256 },
        { "fewer than three lines: default locale", "x\r\n001=Size", 1, QStringLiteral("Size"),
            QStringLiteral("en-EN") },
        { "short third line: empty locale", "x\r\nCodePage=1256\r\nLocale\r\n", 1, KMissingText, QString(),
            1256 },
        { "locale name is eight characters", "x\r\nCodePage=1252\r\nLocaleName=de-DE-1901x\r\n", 1,
            KMissingText, QStringLiteral("de-DE-19") },
        { "no half of a character beyond 16 bits at the locale's start",
            "x\r\nCodePage=1252\r\nLocaleName\xF0\x9F\x98\x80"
            "de-DE\r\n",
            1, KMissingText, QStringLiteral("de-DE") },
        { "no half of a character beyond 16 bits at the locale's end",
            "x\r\nCodePage=1252\r\nLocaleName=de-DE-1\xF0\x9F\x98\x80\r\n", 1, KMissingText,
            QStringLiteral("de-DE-1") },
        { "empty file", "", 0, KMissingText, QStringLiteral("en-EN") },
    };
    // The inner loop runs over every slot of every parse, not just the checked one: no slot may be
    // empty, so an absent or empty text always reads as KMissingText.
    for (const TCase& c : cases) {
        const TLanguageFile file = ParseLanguageFile(c.Bytes);
        EXPECT_EQ(Text(file, c.Index), c.Expected) << c.Name;
        EXPECT_EQ(file.LocaleName, c.Locale) << c.Name;
        EXPECT_EQ(file.CodePage, c.CodePage) << c.Name;
        // The flag follows the code page alone: only 1256 sets it, and an unreadable code page
        // falls back to 1252 and leaves it off.
        EXPECT_EQ(file.RightToLeft, c.CodePage == 1256) << c.Name;
        for (const QString& text : file.Texts)
            EXPECT_FALSE(text.isEmpty()) << c.Name;
    }
}

// A missing file gives no result at all, while a path that exists but cannot be read still gives a
// table, with every text missing.
TEST(Language, FilesOnDisk)
{
    const test::TempDataDir dir;
    EXPECT_FALSE(ReadLanguageFile(dir.FilePath(QStringLiteral("Missing.lng"))));

    // A folder by the file's name exists but cannot be read: every text is missing.
    QDir(dir.Path()).mkdir(QStringLiteral("Folder.lng"));
    const std::optional<TLanguageFile> folder = ReadLanguageFile(dir.FilePath(QStringLiteral("Folder.lng")));
    ASSERT_TRUE(folder);
    EXPECT_EQ(Text(*folder, 12), KMissingText);

    // 10 MB: the keys at its start are read, what lies past the bound is not.
    QByteArray big = KHeader + "012=Ende\r\n";
    // 10 << 20 bytes of filler lie between the two keys, so key 12 before it is read and key 13
    // after it stays missing.
    big += QByteArray(10 << 20, 'x');
    big += "\r\n013=Hilfe\r\n";
    const std::optional<TLanguageFile> large = ReadLanguageFile(dir.Write(QStringLiteral("Big.lng"), big));
    ASSERT_TRUE(large);
    EXPECT_EQ(Text(*large, 12), QStringLiteral("Ende"));
    EXPECT_EQ(Text(*large, 13), KMissingText);

    // Only ".lng" files are listed, by name without extension: "Notes.txt" and the folder
    // "Folder.lng" are left out, and "Big" from the step above is included.
    dir.Write(QStringLiteral("Deutsch (German).lng"), KHeader);
    dir.Write(QStringLiteral("Notes.txt"), "");
    EXPECT_EQ(AvailableLanguages(dir.Path()),
        (QStringList { QStringLiteral("Big"), QStringLiteral("Deutsch (German)") }));
}

TEST(Language, GermanKeyNames)
{
    EXPECT_TRUE(UsesGermanKeyNames(QStringLiteral("Deutsch (German)")));
    EXPECT_FALSE(UsesGermanKeyNames(QStringLiteral("Français (French)")));
    // Only the English words of the shortcut part are swapped; "Move Window" after it stays as it
    // is.
    EXPECT_EQ(GermanKeyNames(QStringLiteral("Hold <Ctrl>:  Move Window")),
        QStringLiteral("Halte <Strg>:  Move Window"));
}

// Every text the program has in English has its translation in each language it ships.
TEST(Language, ShippedLanguagesAreComplete)
{
    const QString langDir = QStringLiteral(QUILLBAR_SOURCE_DIR "/assets/Lang/");
    const QStringList shipped = AvailableLanguages(langDir);
    EXPECT_EQ(
        shipped, (QStringList { QStringLiteral("Deutsch (German)"), QStringLiteral("Français (French)") }));
    for (const QString& language : shipped) {
        const std::optional<TLanguageFile> file = ReadLanguageFile(LanguageFileName(langDir, language));
        ASSERT_TRUE(file) << language.toStdString();
        EXPECT_EQ(file->CodePage, 1252);
        EXPECT_EQ(file->LocaleName.size(), 5) << language.toStdString();
        int translated = 0;
        // Only slots whose English text is non-empty are counted. Each needs a translation without
        // replacement characters, which would mean bytes that failed to decode. 147 such slots
        // exist.
        for (int i = 0; i < KLangCount; ++i) {
            const QString& english = EnglishTexts()[static_cast<std::size_t>(i)];
            if (english.isEmpty())
                continue;
            EXPECT_NE(Text(*file, i), KMissingText) << language.toStdString() << " " << i;
            EXPECT_FALSE(Text(*file, i).contains(QChar::ReplacementCharacter))
                << language.toStdString() << " " << i;
            ++translated;
        }
        EXPECT_EQ(translated, 147);
    }
    EXPECT_EQ(LangText(12), QStringLiteral("Exit Quillbar"));
    // Slot 12 answers with the English text here, and slot 152 lies past the table's keys and
    // gives an empty string.
    EXPECT_EQ(LangText(152), QString());
}

} // namespace
} // namespace qb
