/*
 * Tests loading, saving, sizing and converting the button list kept in IconList.ini in a temporary
 * data folder. Loading reads numbered sections into a list of a fixed length, fills gaps with
 * "Empty" entries and drops sections outside 1..length. Saving writes that list back in an exact
 * byte form that loads back equal. The length comes from rows, columns and banks of a layout,
 * widened so stored buttons are not lost. Further tests cover the one-line text form and a single
 * migration from a legacy IconList.txt.
 */
#include "storage/ButtonList.h"

#include "storage/Printers.h"
#include "storage/StorageError.h"
#include "support/TempDataDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qb {

namespace {

// The literals hold UTF-8 characters such as "¦" and "¤", so they are decoded as UTF-8.
QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Fields go in the order type, flags, path, params, hint, window position; omitted ones are empty.
TButtonEntry Entry(const char* type, const char* flags = "", const char* path = "", const char* params = "",
    const char* hint = "", const char* winPos = "")
{
    return TButtonEntry { S(type), S(flags), S(path), S(params), S(hint), S(winPos) };
}

// The file opens with a UTF-8 byte order mark and uses CRLF. Key names match in any case ("type",
// "PARAMS"), values are trimmed (" --new " gives "--new") with quotes kept, and only plain decimal
// section names in 1..4 count, so "[5]", "[x]", "[-1]" and "[02]" are ignored.
TEST(ButtonList, LoadsSectionsByNumberAndIgnoresTheRest)
{
    const test::TempDataDir dir;
    dir.Write(QStringLiteral("IconList.ini"),
        "\xEF\xBB\xBF[1]\r\nType=Exec\r\nPath=/usr/bin/gimp\r\nParams= --new \r\n"
        "[3]\r\ntype=Popup\r\nPARAMS=\"Title:Hi\"\r\nHint=greeting\r\nWinPos=1,2,3,4\r\nFlags=Admin\r\n"
        "[5]\r\nType=Exec\r\nPath=beyond the list\r\n"
        "[x]\r\nType=Exec\r\n[-1]\r\nType=Exec\r\n[02]\r\nType=Exec\r\nPath=leading zero\r\n"
        "[4]\r\nPath=no type\r\n");
    const TButtonList buttons = LoadButtonList(dir.Path(), 4);
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0], Entry("Exec", "", "/usr/bin/gimp", "--new"));
    EXPECT_EQ(buttons[1], Entry("Empty")) << "a missing section, and \"02\" is not \"2\"";
    EXPECT_EQ(buttons[2], Entry("Popup", "Admin", "", "\"Title:Hi\"", "greeting", "1,2,3,4"));
    EXPECT_EQ(buttons[3], Entry("Empty", "", "no type")) << "a missing Type reads as Empty";
}

TEST(ButtonList, MissingFileGivesEmptyButtons)
{
    const test::TempDataDir dir;
    const TButtonList buttons = LoadButtonList(dir.Path(), 3);
    EXPECT_EQ(buttons, TButtonList(3, Entry("Empty")));
    EXPECT_TRUE(LoadButtonList(dir.Path(), 0).isEmpty());
}

// The saved form is the mark, then per section "[n]", Type and only the non-empty keys, followed
// by a blank line, all in UTF-8 ("Ä" becomes C3 84). The old "[5]" must vanish, and the folder
// must hold no file other than IconList.ini afterwards.
TEST(ButtonList, SavesTheExactFileFormat)
{
    const test::TempDataDir dir;
    dir.Write(QStringLiteral("IconList.ini"), "[5]\r\nType=Exec\r\n"); // the old file is replaced as a whole
    const TButtonList buttons = {
        Entry("Exec"),
        Entry("Empty"),
        Entry("Exec", "Protected", "/home/u/doc.odt", "", "Doc ¦ x", "10,20,300,400,500"),
        Entry("Popup", "", "", "\"Title:Ä\""),
    };
    SaveButtonList(dir.Path(), buttons);
    EXPECT_EQ(dir.Read(QStringLiteral("IconList.ini")),
        QByteArray("\xEF\xBB\xBF"
                   "[1]\r\nType=Exec\r\n\r\n"
                   "[2]\r\nType=Empty\r\n\r\n"
                   "[3]\r\nType=Exec\r\nFlags=Protected\r\nPath=/home/u/doc.odt\r\nHint=Doc \xC2\xA6 x\r\n"
                   "WinPos=10,20,300,400,500\r\n\r\n"
                   "[4]\r\nType=Popup\r\nParams=\"Title:\xC3\x84\"\r\n\r\n"));
    EXPECT_EQ(LoadButtonList(dir.Path(), 4), buttons) << "what is saved loads back equal";
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList { "IconList.ini" });
}

// Line feeds inside values must not start keys or sections when loaded again: the path that holds
// "[2]" and "[9]" comes back as one button, and loading 9 pads the list with 7 Empty entries.
TEST(ButtonList, AFileNameWithLineFeedsStaysInItsButton)
{
    const test::TempDataDir dir;
    const TButtonList buttons = {
        TButtonEntry { S("Exec"), QString(), S("/tmp/a\n[2]\nType=Exec\nPath=/bin/evil\n[9]\nType=Exec"),
            S("-x\r\nFlags=Admin"), S("two\nlines"), QString() },
        Entry("Empty"),
    };
    SaveButtonList(dir.Path(), buttons);
    EXPECT_EQ(LoadButtonList(dir.Path(), 9), buttons + TButtonList(7, Entry("Empty")));
}

// With a positive layout the length is the product, capped at KMaxButtonListLength unless more are
// stored, and never above the product: 2×8×600 = 9600 gives 9000 for 9000 stored and 9600 for
// 9999. Without one it is the larger of the shown and stored counts, at least 1, with
// KMaxStoredButtons as the ceiling. Huge factors must not overflow.
TEST(ButtonList, LengthIsRowsTimesColsTimesBanksAndGuardsDropNoStoredButton)
{
    constexpr int Max = KMaxButtonListLength;
    constexpr int Huge = 2147483647;
    struct {
        int Rows, Cols, Banks, Stored;
        int Expected;
    } const cases[] = {
        { 2, 8, 1, 0, 16 },
        { 2, 8, 1, 40, 16 }, // a layout says how many: sections beyond it go
        { 2, 8, 10, 0, 160 }, // pages 9 and 10 are buttons as well
        { 32, 32, 8, 0, Max },
        { 100000, 8, 1, 0, Max },
        { 100000, 8, 1, 5000, Max },
        { Huge, Huge, Huge, 0, Max },
        // A file holding more than the largest list keeps them, up to what the layout counts.
        { 2, 8, 600, 9000, 9000 },
        { 2, 8, 600, 9999, 9600 },
        { 2, 8, 600, 5000, Max },
        // No layout to count with: what the bar shows, or what the file holds if more.
        { 0, 8, 1, 0, 8 },
        { 0, 8, 1, 16, 16 },
        { 2, 0, 1, 16, 16 },
        { 2, 8, 0, 48, 48 },
        { -2, -8, 1, 16, 16 },
        { 0, 0, 0, 0, 1 },
        { 0, 0, 0, 3, 3 },
        { -Huge, 8, 1, 100000, KMaxStoredButtons },
        { 0, Huge, Huge, 0, Max },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonListLength(c.Rows, c.Cols, c.Banks, c.Stored), c.Expected)
            << c.Rows << " x " << c.Cols << " x " << c.Banks << ", " << c.Stored << " stored";
}

// 160 buttons exactly fill 2×8×10, so every one survives a load and a save again.
TEST(ButtonList, LoadingForALayoutKeepsEveryButtonTheFileHolds)
{
    const test::TempDataDir dir;
    TButtonList stored;
    for (int i = 0; i < 160; ++i)
        stored << Entry("Exec", "", qPrintable(QStringLiteral("/bin/b%1").arg(i + 1)));
    SaveButtonList(dir.Path(), stored);

    // Banks 10: the buttons of pages 9 and 10 load, and so the next save writes them again.
    TButtonList loaded = LoadButtonList(dir.Path(), 2, 8, 10);
    EXPECT_EQ(loaded, stored);
    SaveButtonList(dir.Path(), loaded);
    EXPECT_EQ(LoadButtonList(dir.Path(), 2, 8, 10), stored);

    // No rows: nothing in the layout counts the buttons, so all the file holds are kept.
    loaded = LoadButtonList(dir.Path(), 0, 8, 1);
    EXPECT_EQ(loaded, stored);
    EXPECT_EQ(LoadButtonList(dir.Path(), 2, -8, 1), stored);
    EXPECT_EQ(LoadButtonList(dir.Path(), 2, 8, 0), stored);

    // A huge layout holds the longest list, no more, with every stored button in front.
    loaded = LoadButtonList(dir.Path(), 100000, 8, 1);
    ASSERT_EQ(loaded.size(), KMaxButtonListLength);
    EXPECT_EQ(loaded.mid(0, 160), stored);
    EXPECT_EQ(loaded.last(), Entry("Empty"));

    // An ordinary layout keeps its own length.
    EXPECT_EQ(LoadButtonList(dir.Path(), 2, 8, 1), stored.mid(0, 16));
    const test::TempDataDir empty;
    EXPECT_EQ(LoadButtonList(empty.Path(), 0, 8, 1), TButtonList(8, Entry("Empty")));
}

TEST(ButtonList, SaveFailureRaises)
{
    const test::TempDataDir dir;
    // The target folder does not exist, so the write fails and EFileError is thrown.
    EXPECT_THROW(SaveButtonList(dir.FilePath(QStringLiteral("missing")), { Entry("Exec") }), EFileError);
}

// A leading "!", "*" or "-" sets Admin, Protected or Disabled, and only the first one counts
// ("!*x" keeps "*x" as the path). The first "|" ends the path, and in params "¤" becomes "|". "¦"
// starts the hint and "®" the window position, which takes all that follows it. A type word is
// only seen as exactly "Popup", "Timer" or "Events" followed by "|".
TEST(ButtonList, DecodesTheOneLineForm)
{
    struct {
        const char* Line;
        TButtonEntry Expected;
    } const cases[] = {
        { "", Entry("Empty") },
        { "  \t ", Entry("Empty") },
        { "/usr/bin/gimp", Entry("Exec", "", "/usr/bin/gimp") },
        { "!/usr/bin/app|-a ¤ b|c", Entry("Exec", "Admin", "/usr/bin/app", "-a | b|c") },
        { "*doc.txt¦My hint", Entry("Exec", "Protected", "doc.txt", "", "My hint") },
        { "-x¦hint®1,2,3,4", Entry("Exec", "Disabled", "x", "", "hint", "1,2,3,4") },
        { "x®1,2,3,4¦not a hint", Entry("Exec", "", "x", "", "", "1,2,3,4¦not a hint") },
        { "!*x", Entry("Exec", "Admin", "*x") },
        { "Popup|\"Title:Hi\"|more", Entry("Popup", "", "", "\"Title:Hi\"|more") },
        { "Timer|\"Count:10\"", Entry("Timer", "", "", "\"Count:10\"") },
        { "Events|p", Entry("Events", "", "", "p") },
        { "!Popup|p¦h", Entry("Popup", "Admin", "", "p", "h") },
        { "popup|p", Entry("Exec", "", "popup", "p") },
        { "Popup", Entry("Exec", "", "Popup") },
        { " path with blanks ", Entry("Exec", "", " path with blanks ") },
        { "!", Entry("Exec", "Admin") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEntryLine(S(c.Line)), c.Expected) << c.Line;
}

// Encoding is the reverse: an Empty type (any case) or an empty Exec path gives an empty line.
// Disabled wins over Admin and Admin over Protected for the single marker, "®" is written before
// "¦", and non-Exec types are written in canonical case with their path dropped and "|" in params
// kept.
TEST(ButtonList, EncodesTheDisplayLine)
{
    struct {
        TButtonEntry Entry;
        const char* Line;
    } const cases[] = {
        { Entry("Empty", "Admin", "x"), "" },
        { Entry("empty"), "" },
        { Entry("Exec", "", "/usr/bin/app", "-a | b"), "/usr/bin/app|-a ¤ b" },
        { Entry("Exec", "Admin Disabled", "x"), "-x" },
        { Entry("Exec", "Protected Admin", "x"), "!x" },
        { Entry("Exec", "Protected", "x", "", "h", "1,2,3,4"), "*x®1,2,3,4¦h" },
        { Entry("popup", "", "ignored", "\"Text:a|b\""), "Popup|\"Text:a|b\"" },
        { Entry("Timer", "", "", "t"), "Timer|t" },
        { Entry("Events", "", "", ""), "Events|" },
        { Entry("Exec"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryLine(c.Entry), S(c.Line)) << c.Line;
}

class Migration : public ::testing::Test {
protected:
    // Writes the legacy bytes, requires the conversion to report true and leave IconList.txt byte
    // for byte as it was, and returns the new ini.
    QByteArray Migrate(const QByteArray& legacy)
    {
        Dir.Write(QStringLiteral("IconList.txt"), legacy);
        EXPECT_TRUE(MigrateIconListToIni(Dir.Path()));
        EXPECT_EQ(Dir.Read(QStringLiteral("IconList.txt")), legacy) << "the legacy file stays";
        return Dir.Read(QStringLiteral("IconList.ini"));
    }
    test::TempDataDir Dir;
};

TEST_F(Migration, ConvertsEveryLineIntoASection)
{
    // Windows-1252: "¤" is A4, "¦" is A6; "||" is the older hint separator.
    const QByteArray ini = Migrate("!C:\\app.exe|-a \xA4 b||Run it\r\n"
                                   "\r\n"
                                   "Popup|\"Title:x\"\xA6h\xAE"
                                   "1,2,3,4\r\n");
    EXPECT_EQ(ini,
        QByteArray(
            "\xEF\xBB\xBF"
            "[1]\r\nType=Exec\r\nFlags=Admin\r\nPath=C:\\app.exe\r\nParams=-a | b\r\nHint=Run it\r\n\r\n"
            "[2]\r\nType=Empty\r\n\r\n"
            "[3]\r\nType=Popup\r\nParams=\"Title:x\"\r\nHint=h\r\nWinPos=1,2,3,4\r\n\r\n"));
    const TButtonList buttons = LoadButtonList(Dir.Path(), 2);
    EXPECT_EQ(buttons[0], Entry("Exec", "Admin", "C:\\app.exe", "-a | b", "Run it"));
    // Only two buttons are asked for, so section 3 is not loaded.
    EXPECT_EQ(buttons[1], Entry("Empty")) << "only the list's own length is loaded";
}

TEST_F(Migration, RecognisesTheByteOrderMarks)
{
    const QString line = S("*ä€|x¦y");
    const TButtonEntry expected = Entry("Exec", "Protected", "ä€", "x", "y");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    const QString withBreak = line + QStringLiteral("\r\n");
    // Each UTF-16 unit is split into its low and high bytes in the order of its mark; "ä" and "€"
    // each take one unit.
    for (QChar c : withBreak) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    // The last form has no mark and is read as Windows-1252, where E4 is "ä" and 80 is "€".
    for (const QByteArray& legacy : { le, be, QByteArray(QByteArray("\xEF\xBB\xBF") + line.toUtf8()),
             QByteArray("*\xE4\x80|x\xA6y\n") }) {
        // The ini is removed each round because migration does nothing once an ini exists.
        QFile::remove(Dir.FilePath(QStringLiteral("IconList.ini")));
        Migrate(legacy);
        EXPECT_EQ(LoadButtonList(Dir.Path(), 1).value(0), expected) << legacy.toHex().constData();
    }
}

// Migration returns false and writes nothing when there is no legacy file, or when an ini is
// already present, which it leaves unchanged.
TEST_F(Migration, RunsOnlyOnce)
{
    EXPECT_FALSE(MigrateIconListToIni(Dir.Path())) << "no legacy file";
    EXPECT_FALSE(Dir.Exists(QStringLiteral("IconList.ini")));
    Dir.Write(QStringLiteral("IconList.ini"), "[1]\r\nType=Exec\r\n");
    Dir.Write(QStringLiteral("IconList.txt"), "other\r\n");
    EXPECT_FALSE(MigrateIconListToIni(Dir.Path()));
    EXPECT_EQ(Dir.Read(QStringLiteral("IconList.ini")), QByteArray("[1]\r\nType=Exec\r\n"));
}

} // namespace
} // namespace qb
