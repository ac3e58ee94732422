/*
 * Checks the popup parameter pipeline. PopupParamLines cuts a quoted string into "Key:value"
 * lines, TPopupDefaults merges the stored stacking lines into them and ParsePopupLines fills a
 * TPopup key by key. CompletePopup then bounds values and fills defaults, icon references and
 * text-file contents. Helpers for network detection, integer reading, icon classification and
 * Base64 are tested alone. The Read helper chains these steps in the same order, so most cases
 * show a fully completed popup.
 */
#include "notify/PopupParams.h"

#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>

namespace qb {
namespace {

// Turns UTF-8 literals into a QStringList for expected values.
QStringList Lines(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// A popup read from `params` as the first popup of a stack, completed.
TPopup Read(const QString& params, TPopupDefaults* defaults = nullptr, bool stackEmpty = true)
{
    // Without caller defaults a fresh local object is used, so each such call starts from the
    // standard block.
    TPopupDefaults local;
    TPopupDefaults& d = defaults ? *defaults : local;
    TPopup popup;
    // The string is cut with '"' and no general prefix, and the stored defaults are merged in
    // before parsing. The stackEmpty flag is passed to each step, because the merge order and the
    // bounding of the stacking keys depend on it.
    ParsePopupLines(d.Merge(PopupParamLines(params, u'"', {}), stackEmpty), popup, d, stackEmpty);
    TPopupCompletion completion;
    completion.StackEmpty = stackEmpty;
    // An empty icon is completed from this executable path with index 0.
    completion.ExeFile = QStringLiteral("/opt/q/quillbar");
    CompletePopup(popup, completion);
    return popup;
}

TEST(PopupParamLines, CutsAtQuoteBlankQuote)
{
    struct Case {
        const char* Params;
        char16_t Sep;
        const char* Gen;
        QStringList Expected;
    };
    // Lines are cut at each quote-blank-quote. A string ending in its quote leaves a last empty
    // line, and a string with no quote character gives no lines at all. Three equal leading
    // characters choose the quote character. A lone quote inside a value, or two blanks between
    // items, do not cut. Unbalanced strings keep their stray quote in the text, as the cases show.
    const Case cases[] = {
        { R"("Title:A" "Text:B")", u'"', "", Lines({ "Title:A", "Text:B", "" }) },
        // The general prefix goes first, trimmed and followed by one blank.
        { R"("Title:A" "Text:B")", u'"', "  \"Delay:8000\"  ",
            Lines({ "Delay:8000", "Title:A", "Text:B", "" }) },
        // Three equal characters at the start choose the quote character.
        { "'''Title:A' 'Text:B'", u'"', "", Lines({ "Title:A", "Text:B", "" }) },
        { "###Title:A# #Text:\"B\"#", u'"', "", Lines({ "Title:A", "Text:\"B\"", "" }) },
        // Blanks and control characters around the string are trimmed.
        { "\t \"Title:A\"\r\n", u'"', "", Lines({ "Title:A", "" }) },
        // A value may hold the quote character, but not quote-blank-quote.
        { R"("Text:say "hi" now")", u'"', "", Lines({ "Text:say \"hi\" now", "" }) },
        { R"("Text:a" "b")", u'"', "", Lines({ "Text:a", "b", "" }) },
        // Two blanks between items do not separate them.
        { R"("Title:A"  "Text:B")", u'"', "", Lines({ "Title:A\"  \"Text:B", "" }) },
        // Unbalanced quotes.
        { R"("Title:A)", u'"', "", Lines({ "Title:A \"" }) },
        { R"(Title:A")", u'"', "", Lines({ "" }) },
        { R"(")", u'"', "", Lines({ " \"" }) },
        { R"(""")", u'"', "", Lines({ " \"" }) },
        // Nothing to cut: no lines at all.
        { "", u'"', "", {} },
        { "Title:A", u'"', "", {} },
        // The general prefix keeps its blank, so with nothing after it the item does not close.
        { "", u'"', "\"Delay:1\"", Lines({ "Delay:1\"  \"" }) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            PopupParamLines(QString::fromUtf8(c.Params), QChar(c.Sep), QString::fromUtf8(c.Gen)), c.Expected)
            << c.Params;
    }
}

TEST(PopupParamLines, NetworkMessagesAreRecognised)
{
    // Host and clipboard action lines count in any letter case. "Host:" inside a title does not,
    // nor does another action.
    EXPECT_TRUE(IsNetworkMessage(Lines({ "Title:A", "host:10.0.0.2" })));
    EXPECT_TRUE(IsNetworkMessage(Lines({ "ACTION:clipboard", "Text:x" })));
    EXPECT_FALSE(IsNetworkMessage(Lines({ "Title:Host:x", "Action:/usr/bin/true" })));
}

TEST(ReadPopupInt, DecimalAndDollarHexadecimal)
{
    struct Case {
        const char* Text;
        std::optional<qint32> Value;
    };
    // Blanks around the text are trimmed and a sign is allowed, with '$' or "0x" for hexadecimal.
    // Eight hex digits wrap into a signed value, so FFFFFFFF gives -1. Anything beyond 32 bits,
    // empty, sign-only or with leftover characters gives no value.
    const Case cases[] = {
        { "5", 5 },
        { " 5 ", 5 },
        { "-5", -5 },
        { "+7", 7 },
        { "$ADCEF7", 0xADCEF7 },
        { "$ff", 255 },
        { "$FFFFFFFF", -1 },
        { "-$10", -16 },
        { "0x10", 16 },
        { "2147483647", INT_MAX },
        { "-2147483648", INT_MIN },
        { "2147483648", std::nullopt },
        { "1099511627776", std::nullopt },
        { "$100000000", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "$", std::nullopt },
        { "abc", std::nullopt },
        { "5a", std::nullopt },
        { "1 2", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadPopupInt(QString::fromUtf8(c.Text)), c.Value) << c.Text;
}

TEST(ParsePopupLines, FillsTheFieldsAsEachKeyIsRead)
{
    // Sets a variable so that "%NAME%" references in file keys expand; an unset reference stays as
    // written.
    qputenv("QB_POPUP_TEST", "/icons");
    struct Case {
        const char* Item;
        std::function<bool(const TPopup&)> Holds;
    };
    // Keys match in any letter case. The expected values agree with 70000 - 65536 = 4464 for
    // Delay, 65537 - 65536 = 1 for MaxLines, 258 - 256 = 2 for Margin and 200 - 256 = -56 for
    // Monitor. Negative inputs such as FSize -20 and Delay -1 come out positive. Out-of-range
    // widths, speeds, alphas and magnifications stop at their bounds. ISize keeps only 32, and
    // unknown keys or lines without a colon change nothing.
    const Case cases[] = {
        { "Time:12:34", [](const TPopup& p) { return p.Time == u"12:34"; } },
        { "title:x", [](const TPopup& p) { return p.Title == u"x"; } },
        { "TEXT: padded ", [](const TPopup& p) { return p.Text == u" padded "; } },
        { "From:10.1.1.1", [](const TPopup& p) { return p.From == u"10.1.1.1"; } },
        { "FName:DejaVu Sans", [](const TPopup& p) { return p.FName == u"DejaVu Sans"; } },
        { "Icon:%QB_POPUP_TEST%/a.png", [](const TPopup& p) { return p.Icon == u"/icons/a.png"; } },
        { "Sound:%QB_POPUP_UNSET%", [](const TPopup& p) { return p.Sound == u"%QB_POPUP_UNSET%"; } },
        { "BGColor:$C10026", [](const TPopup& p) { return p.BGColor == 0xC10026; } },
        { "BGColor:-1", [](const TPopup& p) { return p.BGColor == -1; } },
        { "BGColor:red", [](const TPopup& p) { return p.BGColor == 0; } },
        { "TXColor:$0000FF", [](const TPopup& p) { return p.TXColor == 0xFF; } },
        // 300 modulo 256 is 44, which the completion bounds to 42.
        { "FSize:300", [](const TPopup& p) { return p.FSize == 42; } },
        { "FSize:-20", [](const TPopup& p) { return p.FSize == 20; } },
        { "FSize:abc", [](const TPopup& p) { return p.FSize == 18; } },
        { "Delay:70000", [](const TPopup& p) { return p.Delay == 4464; } },
        { "Delay:-1", [](const TPopup& p) { return p.Delay == 1; } },
        { "Delay:1099511627776", [](const TPopup& p) { return p.Delay == 0; } },
        { "Jump:3000", [](const TPopup& p) { return p.Jump == 3000; } },
        { "Speed:10", [](const TPopup& p) { return p.Speed == 48; } },
        { "Speed:abc", [](const TPopup& p) { return p.Speed == 750; } },
        { "Speed:-9000", [](const TPopup& p) { return p.Speed == 4800; } },
        { "MaxWidth:-5", [](const TPopup& p) { return p.MaxWidth == 48; } },
        { "MaxWidth:99999", [](const TPopup& p) { return p.MaxWidth == 65535; } },
        { "Mag:1000", [](const TPopup& p) { return p.Mag == 500; } },
        { "Mag:x", [](const TPopup& p) { return p.Mag == 100; } },
        { "MaxAlpha:7", [](const TPopup& p) { return p.MaxAlpha == 48; } },
        { "MaxLines:65537", [](const TPopup& p) { return p.MaxLines == 1; } },
        { "Monitor:-3", [](const TPopup& p) { return p.MonitorIdx == 0; } },
        { "Monitor:2", [](const TPopup& p) { return p.MonitorIdx == 2; } },
        { "Monitor:200", [](const TPopup& p) { return p.MonitorIdx == -56; } },
        { "Margin:258", [](const TPopup& p) { return p.Margin == 2; } },
        { "TopDown:1", [](const TPopup& p) { return p.TopDown == 1; } },
        { "Reverse:-1", [](const TPopup& p) { return p.Reverse == 1; } },
        { "NoLine:2", [](const TPopup& p) { return p.NoLine == 0; } },
        { "Pulse:1", [](const TPopup& p) { return p.Pulse == 1; } },
        { "ISize:32", [](const TPopup& p) { return p.ISize == 32; } },
        { "ISize:24", [](const TPopup& p) { return p.ISize == 16; } },
        { "Shadow:7", [](const TPopup& p) { return p.Shadow == 0; } },
        { "TopMost:7", [](const TPopup& p) { return p.TopMost == 1; } },
        { "Nonsense:1", [](const TPopup& p) { return p.Title.isEmpty() && p.Speed == 750; } },
        { "no colon here", [](const TPopup& p) { return p.Title.isEmpty(); } },
    };
    for (const Case& c : cases) {
        const QString item = QString::fromUtf8(c.Item);
        // Each item is wrapped in quotes so it reaches ParsePopupLines as one line.
        EXPECT_TRUE(c.Holds(Read(u'"' + item + u'"'))) << c.Item;
    }
}

TEST(ParsePopupLines, LaterLinesWinAndTheCompletionFillsTheRest)
{
    // The raw string holds a backslash and 'n', which the text value turns into CR LF. The later
    // Title wins.
    const TPopup p = Read(QStringLiteral(R"("Title:a" "Title:b" "Text:one\ntwo" "Delay:5000")"));
    EXPECT_EQ(p.Title, u"b");
    EXPECT_EQ(p.Text, u"one\r\ntwo");
    EXPECT_EQ(p.Delay, 5000);
    EXPECT_EQ(p.ISize, 16);
    EXPECT_EQ(p.MaxAlpha, 255);
    EXPECT_EQ(p.MaxWidth, 255);
    EXPECT_EQ(p.MaxLines, 48);
    EXPECT_EQ(p.Mag, 100);
    EXPECT_EQ(p.FSize, 18);
    EXPECT_EQ(p.Speed, 750);
    EXPECT_EQ(p.Margin, 2);
    EXPECT_EQ(p.TopMost, 1);
    EXPECT_EQ(p.EaseIn, u"inOutCubic");
    EXPECT_EQ(p.EaseOut, u"inQuad");
    EXPECT_EQ(p.EaseDrop, u"outBounce");
    EXPECT_EQ(p.FName, u"Arial");
    EXPECT_EQ(p.Icon, u"/opt/q/quillbar,0");

    // A string that cuts into nothing still makes a popup, all defaults.
    const TPopup empty = Read(QString());
    EXPECT_TRUE(empty.Title.isEmpty());
    EXPECT_EQ(empty.Speed, 750);
}

TEST(PopupDefaults, TheFirstPopupOfAStackSetsTheStackingKeys)
{
    TPopupDefaults defaults;
    // A line of the string that holds line breaks becomes several lines.
    const TPopup first
        = Read(QStringLiteral("\"Speed:3000\" \"Title:x\r\nTopDown:1\" \"Speed:100\""), &defaults, true);
    EXPECT_EQ(first.Speed, 100);
    EXPECT_EQ(first.TopDown, 1);
    // The stored block keeps Speed:3000, from the first Speed line, although the popup itself took
    // the later 100.
    EXPECT_EQ(defaults.Text(),
        QStringLiteral("\r\nSpeed:3000\r\nMargin:2\r\nShadow:0\r\nTopMost:1\r\nTopDown:1\r\nReverse:0\r\n"));

    // The second keeps the first one's stacking keys, whatever it asks for.
    const TPopup second
        = Read(QStringLiteral(R"("Speed:1200" "TopDown:0" "Margin:9" "Title:y")"), &defaults, false);
    EXPECT_EQ(second.Speed, 3000);
    EXPECT_EQ(second.TopDown, 1);
    EXPECT_EQ(second.Margin, 2);
    EXPECT_EQ(second.Title, u"y");

    // A new stack starts from the standard block again.
    const TPopup third = Read(QStringLiteral(R"("Title:z")"), &defaults, true);
    EXPECT_EQ(third.Speed, 750);
    EXPECT_EQ(third.TopDown, 0);
    EXPECT_EQ(defaults.Text(), TPopupDefaults::Standard());
}

TEST(PopupDefaults, MergeGivesTheLinesInOrder)
{
    TPopupDefaults defaults;
    // For a new stack the stored lines come before the popup's own; otherwise they come after, so
    // they win.
    EXPECT_EQ(defaults.Merge(Lines({ "Title:A", "" }), true),
        Lines({ "Speed:750", "Margin:2", "Shadow:0", "TopMost:1", "TopDown:0", "Reverse:0", "Title:A", "" }));
    EXPECT_EQ(defaults.Merge(Lines({ "Title:A" }), false),
        Lines({ "Title:A", "", "Speed:750", "Margin:2", "Shadow:0", "TopMost:1", "TopDown:0", "Reverse:0" }));
}

TEST(ParsePopupLines, NetworkClipboardPopups)
{
    struct Case {
        const char* Params;
        const char* Title;
        const char* Text;
        const char* Text64;
        const char* Icon;
    };
    // With a sender and a clipboard action, valid Base64 text is decoded. Text64 keeps the encoded
    // form, the title names the sender and the icon defaults to shell32.dll,134; a Title or Icon
    // given in the string is kept. Text that is not Base64 stays as received, with Text64 empty.
    // "[IP]" is replaced only once in each field.
    const Case cases[] = {
        { R"("From:10.0.0.7" "Action:ClipBoard" "Text:SGVsbG8=")", "ClipBoard: 10.0.0.7", "Hello",
            "SGVsbG8=", "shell32.dll,134" },
        // CR LF in the decoded text becomes "\n", which the completion turns back into a break.
        { R"("From:h" "Action:clipboard" "Text:YQ0KYg==" "Title:T" "Icon:note")", "T", "a\r\nb",
            "YQ0KYg==", "note" },
        // Length 7 is no Base64: the text stays as received.
        { R"("From:h" "Action:ClipBoard" "Text:SGVsbG8")", "ClipBoard: h", "SGVsbG8", "", "shell32.dll,134" },
        { R"("From:h" "Action:ClipBoard" "Text:SGV*bG8=")", "ClipBoard: h", "SGV*bG8=", "",
            "shell32.dll,134" },
        // "[IP]" is replaced once in the title and once in the text, whatever the action.
        { R"("From:1.2.3.4" "Title:[IP] [IP]" "Text:from [IP]")", "1.2.3.4 [IP]", "from 1.2.3.4", "",
            "/opt/q/quillbar,0" },
        // Without a sender nothing of this applies.
        { R"("Action:ClipBoard" "Text:SGVsbG8=" "Title:[IP]")", "[IP]", "SGVsbG8=", "", "/opt/q/quillbar,0" },
    };
    for (const Case& c : cases) {
        const TPopup p = Read(QString::fromUtf8(c.Params));
        EXPECT_EQ(p.Title, QString::fromUtf8(c.Title)) << c.Params;
        EXPECT_EQ(p.Text, QString::fromUtf8(c.Text)) << c.Params;
        EXPECT_EQ(p.Text64, QString::fromUtf8(c.Text64)) << c.Params;
        EXPECT_EQ(p.Icon, QString::fromUtf8(c.Icon)) << c.Params;
    }
}

TEST(ParsePopupLines, NetworkPopupsTakeEnvironmentReferencesLiterally)
{
    qputenv("QB_POPUP_TEST", "/icons");
    TPopupDefaults defaults;
    TPopup p;
    // With the last argument true the lines count as network input, so references stay literal
    // even in Action.
    ParsePopupLines(Lines({ "Icon:%QB_POPUP_TEST%", "Action:%QB_POPUP_TEST%" }), p, defaults, true, true);
    EXPECT_EQ(p.Icon, u"%QB_POPUP_TEST%");
    EXPECT_EQ(p.Action, u"%QB_POPUP_TEST%");
}

TEST(CompletePopup, ATextNamingATextFileShowsItsContent)
{
    test::TempDataDir dir;
    // A UTF-8 file with a byte order mark and an upper-case extension.
    dir.Write(QStringLiteral("notes.TXT"),
        "\xEF\xBB\xBF"
        "caf\xC3\xA9\r\nline 2");
    // A single byte 0xE9 with no byte order mark still reads as "é", as the check below shows.
    dir.Write(QStringLiteral("legacy.txt"), "caf\xE9");
    const QString upper = dir.FilePath(QStringLiteral("notes.TXT"));
    const QString legacy = dir.FilePath(QStringLiteral("legacy.txt"));

    TPopupCompletion completion;
    // The completion reads files only through this callback.
    completion.ReadTextFile = [](const QString& path) { return ReadPopupTextFile(path); };
    TPopup p;
    p.Text = upper;
    CompletePopup(p, completion);
    EXPECT_EQ(p.Text, QStringLiteral("caf\u00e9\r\nline 2"));

    p = {};
    p.Text = legacy;
    CompletePopup(p, completion);
    EXPECT_EQ(p.Text, QStringLiteral("caf\u00e9"));

    p = {};
    p.Text = dir.FilePath(QStringLiteral("missing.txt"));
    CompletePopup(p, completion);
    // A missing file leaves the path as the text.
    EXPECT_EQ(p.Text, dir.FilePath(QStringLiteral("missing.txt")));

    // A named pipe is no text file: reading it would wait for a writer.
    const QString pipe = dir.FilePath(QStringLiteral("pipe.txt"));
    // mkfifo returns 0 on success; the FIFO must exist for the check to mean anything.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    p = {};
    p.Text = pipe;
    CompletePopup(p, completion);
    EXPECT_EQ(p.Text, pipe);

    // A popup from the network never reads local files.
    completion.FromNetwork = true;
    p = {};
    p.Text = upper;
    CompletePopup(p, completion);
    EXPECT_EQ(p.Text, upper);
}

TEST(CompletePopup, StackingKeysAreBoundedOnlyForTheFirstPopup)
{
    TPopup p;
    p.Speed = 10;
    p.TopDown = 5;
    p.Margin = 0;
    TPopupCompletion later;
    later.StackEmpty = false;
    // Not the first popup of a stack, so the stacking keys keep whatever values they had.
    CompletePopup(p, later);
    EXPECT_EQ(p.Speed, 10);
    EXPECT_EQ(p.TopDown, 5);
    EXPECT_EQ(p.Margin, 0);
    // A default completion bounds them as for a first popup: Speed 10 becomes 1000, TopDown 5
    // becomes 0 and Margin 0 becomes 2. Read gives 48 for "Speed:10", so parsing has already
    // changed that value before completion.
    CompletePopup(p, TPopupCompletion {});
    EXPECT_EQ(p.Speed, 1000);
    EXPECT_EQ(p.TopDown, 0);
    EXPECT_EQ(p.Margin, 2);
}

TEST(CompletePopup, IconReferences)
{
    struct Case {
        const char* Icon;
        const char* Completed;
        TPopupIconRef::TKind Kind;
        const char* File;
        int Index;
    };
    using K = TPopupIconRef::TKind;
    // A file without an index gets ",0", and a bad or extra index reads as 0. Keywords match in
    // any letter case, a .png file in any case is a picture, and other extensions get no kind.
    const Case cases[] = {
        { "", "/opt/q/quillbar,0", K::FileIndex, "/opt/q/quillbar", 0 },
        { "/x/app.ICO", "/x/app.ICO,0", K::FileIndex, "/x/app.ICO", 0 },
        { "shell32.dll,134", "shell32.dll,134", K::FileIndex, "shell32.dll", 134 },
        { "a.dll,x", "a.dll,x", K::FileIndex, "a.dll", 0 },
        { "a.dll,-3,4", "a.dll,-3,4", K::FileIndex, "a.dll", 0 },
        { "CLOCK", "CLOCK", K::Clock, "", 0 },
        { "note", "note", K::Note, "", 0 },
        { "in24", "in24", K::In24, "", 0 },
        { "OT24", "OT24", K::Out24, "", 0 },
        { "/p/pic.PNG", "/p/pic.PNG", K::Png, "/p/pic.PNG", 0 },
        { "/p/pic.jpg", "/p/pic.jpg", K::None, "", 0 },
    };
    for (const Case& c : cases) {
        TPopup p;
        p.Icon = QString::fromUtf8(c.Icon);
        TPopupCompletion completion;
        completion.ExeFile = QStringLiteral("/opt/q/quillbar");
        CompletePopup(p, completion);
        EXPECT_EQ(p.Icon, QString::fromUtf8(c.Completed)) << c.Icon;
        const TPopupIconRef ref = ClassifyPopupIcon(p.Icon);
        EXPECT_EQ(ref.Kind, c.Kind) << c.Icon;
        EXPECT_EQ(ref.File, QString::fromUtf8(c.File)) << c.Icon;
        EXPECT_EQ(ref.Index, c.Index) << c.Icon;
    }
}

TEST(IsBase64, LengthAlphabetAndPadding)
{
    // Valid Base64 has a length that is a multiple of four and uses only the Base64 alphabet,
    // including '+' and '/'. At most two '=' are allowed, and only at the end.
    EXPECT_TRUE(IsBase64(QStringLiteral("SGVsbG8=")));
    EXPECT_TRUE(IsBase64(QStringLiteral("SGk/+w==")));
    EXPECT_TRUE(IsBase64(QStringLiteral("AAAA")));
    EXPECT_FALSE(IsBase64(QString()));
    EXPECT_FALSE(IsBase64(QStringLiteral("SGVsbG8")));
    EXPECT_FALSE(IsBase64(QStringLiteral("S===")));
    EXPECT_FALSE(IsBase64(QStringLiteral("SG-sbG8=")));
    EXPECT_FALSE(IsBase64(QStringLiteral("SG=sbG8=")));
}

TEST(PopupParamLines, AHugeStringIsCutInLinearTime)
{
    QString params = QStringLiteral("\"Title:big\" \"Text:");
    // 2^20 = 1,048,576 characters in one value. The test checks the result, so a slow cut shows
    // only as a slow test.
    params += QString(1 << 20, u'x');
    params += u'"';
    const TPopup p = Read(params);
    EXPECT_EQ(p.Title, u"big");
    EXPECT_EQ(p.Text.size(), 1 << 20);
}

} // namespace
} // namespace qb
