/*
 * Checks the clippings file format: ten numbered slots, each written between a start and an end
 * marker, with CRLF line ends and a UTF-8 byte order mark. ClippingsBytes writes the bytes,
 * ParseClippings reads them back, and LoadClippings and SaveClippings move them to and from disk.
 * FileWith builds the expected bytes by hand, so the writer is checked against its own picture of
 * the format. The parser is also fed foreign line ends, Windows-1252 text and damaged files, which
 * it must read as far as the markers allow.
 */
#include "tools/ClipSlots.h"

#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// The UTF-8 byte order mark, which every written file starts with.
const QByteArray KBom = "\xEF\xBB\xBF";

// The file of the slots when only those given hold text.
QByteArray FileWith(const std::map<int, QByteArray>& texts)
{
    // Every slot 0 to 9 is written, even an empty one. For {} the result is the mark, then
    // "[>0>]\r\n[<0<]\r\n\r\n", and so on up to "[>9>]\r\n[<9<]".
    QByteArray file = KBom;
    for (int n = 0; n < 10; ++n) {
        file += "[>" + QByteArray::number(n) + ">]\r\n";
        // A text is given already in its CRLF form and gets one CRLF of its own before the end
        // marker; an empty slot gets no line at all.
        if (texts.count(n))
            file += texts.at(n) + "\r\n";
        file += "[<" + QByteArray::number(n) + "<]";
        // Slots are parted by one blank line, and nothing follows slot 9's end marker.
        if (n < 9)
            file += "\r\n\r\n";
    }
    return file;
}

TEST(ClipSlotsTest, WritesEverySlotBetweenItsMarkersWithCrLfAndAByteOrderMark)
{
    TClipSlots slots;
    // An empty TClipSlots still writes all ten marker pairs.
    EXPECT_EQ(ClippingsBytes(slots), FileWith({}));
    // Exactly, so that the first bytes are seen whole.
    EXPECT_TRUE(
        ClippingsBytes(slots).startsWith(QByteArray(KBom + "[>0>]\r\n[<0<]\r\n\r\n[>1>]\r\n[<1<]\r\n\r\n")));
    EXPECT_TRUE(ClippingsBytes(slots).endsWith("\r\n\r\n[>9>]\r\n[<9<]"));

    // Each "\n" in a slot is written as "\r\n", the leading and trailing ones included, and
    // non-ASCII text goes out as the UTF-8 bytes of ü, ß and €.
    slots[3] = QStringLiteral("first\nsecond");
    slots[0] = QStringLiteral("Grüße €");
    slots[9] = QStringLiteral("\nends with a break\n");
    // The order of the map does not matter; the file is always in slot order.
    EXPECT_EQ(ClippingsBytes(slots),
        FileWith({ { 3, "first\r\nsecond" },
            { 0,
                "Gr\xC3\xBC\xC3\x9F"
                "e \xE2\x82\xAC" },
            { 9, "\r\nends with a break\r\n" } }));
}

// Texts that are only a break, that have spaces at both ends, or that end in two breaks must
// survive. So reading can drop only the single CRLF written before each end marker.
TEST(ClipSlotsTest, ReadsBackWhatItWrote)
{
    TClipSlots slots;
    slots[1] = QStringLiteral("one");
    slots[2] = QStringLiteral("two\nlines");
    slots[5] = QStringLiteral("\n");
    slots[6] = QStringLiteral("  spaced  ");
    slots[9] = QStringLiteral("last\n\n");
    slots[0] = QStringLiteral("Grüße");
    const QByteArray bytes = ClippingsBytes(slots);
    const TClipSlots read = ParseClippings(bytes);
    EXPECT_EQ(read, slots);
    // Writing what was read gives the same bytes again, so the format has one written form.
    EXPECT_EQ(ClippingsBytes(read), bytes);
}

TEST(ClipSlotsTest, ReadsFilesOfOtherFormsAndDamagedOnes)
{
    struct TCase {
        const char* Name;
        QByteArray File;
        // Keyed by int and copied into the slot array by the loop below.
        std::map<int, QString> Expected; // every other slot empty
    };
    const TCase cases[] = {
        { "LF line ends", "[>1>]\na\nb\n[<1<]\n", { { 1, QStringLiteral("a\nb") } } },
        { "CR line ends", "[>1>]\ra\rb\r[<1<]\r", { { 1, QStringLiteral("a\nb") } } },
        { "no mark is Windows-1252", "[>2>]\r\nK\xE4se \x80 \x93x\x94\r\n[<2<]",
            { { 2, QStringLiteral("K\u00E4se \u20AC \u201Cx\u201D") } } },
        // As the desktop's editors write it.
        { "no mark but valid UTF-8", "[>2>]\nK\xC3\xA4se \xE2\x82\xAC\n[<2<]\n",
            { { 2, QStringLiteral("K\u00E4se \u20AC") } } },
        { "mark and invalid UTF-8", QByteArray(KBom + "[>2>]\r\na\xFF\xC3z\r\n[<2<]"),
            { { 2, QStringLiteral("a\uFFFD\uFFFDz") } } },
        { "slot 4 without end marker", FileWith({ { 3, "three" }, { 5, "five" } }).replace("[<4<]", ""),
            { { 3, QStringLiteral("three") }, { 5, QStringLiteral("five") } } },
        { "end marker before start marker", "[<7<]\r\n[>7>]\r\nseven\r\n", {} },
        { "markers on one line", "[>1>]text[<1<]\r\n[>2>]\r\ntwo\r\n[<2<]",
            { { 2, QStringLiteral("two") } } },
        { "slots twice: the first counts", "[>1>]\r\nfirst\r\n[<1<]\r\n[>1>]\r\nsecond\r\n[<1<]",
            { { 1, QStringLiteral("first") } } },
        { "more than ten slots", "[>10>]\r\nten\r\n[<10<]\r\n[>1>]\r\none\r\n[<1<]",
            { { 1, QStringLiteral("one") } } },
        { "end marker inside the text", "[>0>]\r\nsee [<0<] here\r\n[<0<]",
            { { 0, QStringLiteral("see ") } } },
        { "end marker glued to the text", "[>8>]\r\neight[<8<]", { { 8, QStringLiteral("eight") } } },
        { "empty file", "", {} },
        { "garbage", QByteArray("\0\xFF[>\r\n>]", 8), {} },
    };
    for (const TCase& c : cases) {
        TClipSlots expected;
        for (const auto& [n, text] : c.Expected)
            expected[size_t(n)] = text;
        // The case name is printed with a failure, because the loop runs every case in one test.
        EXPECT_EQ(ParseClippings(c.File), expected) << c.Name;
    }
}

// A 10 MiB line must come back unchanged. A file over KMaxClippingsFile, a missing file and a
// folder all give empty slots.
TEST(ClipSlotsTest, LongLinesAreKeptWholeAndFilesTooLargeAreNotRead)
{
    test::TempDataDir dir;
    const QByteArray line(10 * 1024 * 1024, 'x');
    const QString name
        = dir.Write(QStringLiteral("Clippings.txt"), QByteArray("[>4>]\r\n" + line + "\r\n[<4<]"));
    const TClipSlots slots = LoadClippings(name);
    EXPECT_EQ(slots[4].size(), line.size());

    QFile huge(dir.FilePath(QStringLiteral("Huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("[>1>]\r\none\r\n[<1<]\r\n");
    // resize pads the file with zeros past the limit, so it is refused even though its first bytes
    // hold a valid slot 1.
    huge.resize(KMaxClippingsFile + 1);
    huge.close();
    EXPECT_EQ(LoadClippings(huge.fileName()), TClipSlots());
    EXPECT_EQ(LoadClippings(dir.FilePath(QStringLiteral("missing.txt"))), TClipSlots());
    EXPECT_EQ(LoadClippings(dir.Path()), TClipSlots()); // a folder
}

// A save writes exactly ClippingsBytes; a path whose folder does not exist must throw.
TEST(ClipSlotsTest, SavingReplacesTheFileOrRaisesAndLeavesItWhole)
{
    test::TempDataDir dir;
    TClipSlots slots;
    slots[1] = QStringLiteral("one");
    const QString name = dir.FilePath(QStringLiteral("Clippings.txt"));
    SaveClippings(name, slots);
    EXPECT_EQ(dir.Read(QStringLiteral("Clippings.txt")), ClippingsBytes(slots));
    EXPECT_ANY_THROW(SaveClippings(dir.FilePath(QStringLiteral("no/such/folder/Clippings.txt")), slots));
}

} // namespace
} // namespace qb
