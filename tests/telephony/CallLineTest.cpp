// The call monitor's lines, the popups and history lines made of them, and the history replay.
#include "telephony/CallLine.h"

#include "Printers.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// Three lines, two ended by CR LF and one by a bare LF, must come out the same, terminators
// stripped, whether the bytes arrive whole, split at any single point or one at a time.
TEST(LineFramer, LinesComeWholeHoweverTheBytesArrive)
{
    const QByteArray stream = "08.12.26 21:40:12;RING;0;0301234567;555;SIP0;\r\n"
                              "08.12.26 21:40:20;CONNECT;0;0;0301234567;\n"
                              "08.12.26 21:41:00;DISCONNECT;0;8;\r\n";
    const QStringList expected = {
        QStringLiteral("08.12.26 21:40:12;RING;0;0301234567;555;SIP0;"),
        QStringLiteral("08.12.26 21:40:20;CONNECT;0;0;0301234567;"),
        QStringLiteral("08.12.26 21:41:00;DISCONNECT;0;8;"),
    };
    // Every cut into two segments, including one right between CR and LF, and byte by byte.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        TLineFramer framer;
        QStringList lines = framer.Add(stream.left(cut));
        lines += framer.Add(stream.mid(cut));
        // A cut between CR and LF must not add an empty line of its own, or the list would hold
        // four strings instead of the expected three.
        EXPECT_EQ(lines, expected) << cut;
        EXPECT_EQ(framer.Pending(), 0);
    }
    TLineFramer framer;
    QStringList lines;
    for (char byte : stream)
        lines += framer.Add(QByteArray(1, byte));
    EXPECT_EQ(lines, expected);

    // A line without its end waits for it.
    EXPECT_TRUE(framer.Add("08.12.26 21:42:00;RING;1;03").isEmpty());
    // The held part is joined with the next segment, so "…;1;03" and "0999;…" give the number
    // 030999.
    EXPECT_EQ(framer.Add("0999;555;SIP0;\n"),
        QStringList { QStringLiteral("08.12.26 21:42:00;RING;1;030999;555;SIP0;") });
}

TEST(LineFramer, OverlongLinesAreCutAndBytesAreRouterText)
{
    TLineFramer framer;
    const QByteArray huge(64 * 1024, 'x');
    // A 65,536-byte run of x with its terminator comes out as one line of exactly KMaxLine
    // characters; the overflow is dropped, not sent on as further lines, since only two lines
    // result.
    const QStringList lines = framer.Add(huge + "\r\nnext;line\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).size(), TLineFramer::KMaxLine);
    EXPECT_EQ(lines.at(1), QStringLiteral("next;line"));
    // Cut across segments as well, without keeping more than the limit.
    framer.Add(huge);
    EXPECT_LE(framer.Pending(), TLineFramer::KMaxLine);
    framer.Add(huge);
    // A second huge segment and then a bare LF still give a single line of KMaxLine, so the
    // overflow is also dropped across Add calls.
    EXPECT_EQ(framer.Add("\n").constFirst().size(), TLineFramer::KMaxLine);
    // Bytes that are no UTF-8 are the Western code page's characters.
    EXPECT_EQ(framer.Add("M\xfcller \x80\n"), QStringList { QStringLiteral("Müller €") });
}

// RING takes its number from the fourth field and CALL from the sixth, the kind word is matched in
// any case and the number is trimmed; from "#31#0301234567" the hashes go but the digits 31 stay,
// while dashes and letters are kept.
TEST(CallLine, FieldsOfEachEvent)
{
    struct TCase {
        const char* Line;
        TCallKind Kind;
        const char* Number;
    } const cases[] = {
        { "08.12.26 21:40:12;RING;0;0301234567;555;SIP0;", TCallKind::Ring, "0301234567" },
        { "08.12.26 21:41:00;CALL;1;10;555;0301234567;SIP0;", TCallKind::Call, "0301234567" },
        { "08.12.26 21:41:00;call;1;10;555; 0301234567 ;SIP0;", TCallKind::Call, "0301234567" },
        { "08.12.26 21:40:12;ring;0;#31#0301234567;555;SIP0;", TCallKind::Ring, "310301234567" },
        { "08.12.26 21:40:20;CONNECT;0;0;0301234567;", TCallKind::None, "" },
        { "08.12.26 21:41:00;DISCONNECT;0;8;", TCallKind::None, "" },
        // Too few fields, a withheld number, a CALL line that ends early, letters in a number.
        { "08.12.26 21:40:12;RING;0;0301234567", TCallKind::None, "" },
        { "08.12.26 21:40:12;RING;0;;555;SIP0;", TCallKind::Ring, "" },
        { "08.12.26 21:41:00;CALL;1;10;555", TCallKind::Call, "" },
        { "08.12.26 21:40:12;RING;0;0800-CALLME;555;SIP0;", TCallKind::Ring, "0800-CALLME" },
        { "", TCallKind::None, "" },
    };
    // A RING cut after its number field is None, yet a CALL cut after five fields is still a Call
    // with an empty number, and a full RING line with an empty number field is a Ring.
    for (const TCase& c : cases) {
        const TCallEvent event = ParseCallLine(QString::fromUtf8(c.Line));
        EXPECT_EQ(event.Kind, c.Kind) << c.Line;
        EXPECT_EQ(event.Number, QString::fromUtf8(c.Number)) << c.Line;
    }
    // A Ring is announced only by the first switch and a Call only by the second; None is never
    // announced, even with both on.
    EXPECT_TRUE(Announced(TCallKind::Ring, true, false));
    EXPECT_FALSE(Announced(TCallKind::Ring, false, true));
    EXPECT_TRUE(Announced(TCallKind::Call, false, true));
    EXPECT_FALSE(Announced(TCallKind::Call, true, false));
    EXPECT_FALSE(Announced(TCallKind::None, true, true));
}

// Search drops one leading zero from 0301234567 but keeps 0049 whole, and puts the trimmed area
// code before the seven-digit 1234567 but not before the nine-digit 123456789. Full keeps the
// leading zero and is empty for 112.
TEST(CallLine, NumberForms)
{
    struct TCase {
        const char* Number;
        const char* AreaCode;
        const char* Search;
        const char* Full;
    } const cases[] = {
        { "1234567", "30", "301234567", "301234567" },
        { "1234567", " 30 ", "301234567", "301234567" },
        { "0301234567", "30", "301234567", "0301234567" },
        { "00491701234567", "30", "00491701234567", "00491701234567" },
        { "123456789", "30", "123456789", "123456789" }, // longer than a local number
        { "112", "30", "112", "" },
        { "", "30", "", "" },
    };
    for (const TCase& c : cases) {
        const TNumberForms forms = NumberForms(QString::fromUtf8(c.Number), QString::fromUtf8(c.AreaCode));
        EXPECT_EQ(forms.Search, QString::fromUtf8(c.Search)) << c.Number;
        EXPECT_EQ(forms.Full, QString::fromUtf8(c.Full)) << c.Number;
    }
}

TEST(CallLine, PopupAndHistoryLine)
{
    const TCallerInfo known { QStringLiteral("M&uuml;ller &amp; S&ouml;hne"),
        QStringLiteral("+49 30 1234567"), QStringLiteral("Net A, Berlin"), QString() };
    // The title shows the name with its HTML entities decoded, the text is the information, a
    // newline and the location, and a Ring gets IN24.
    EXPECT_EQ(CallPopupParams(TCallKind::Ring, known, QStringLiteral("Unknown"), QString()),
        QStringLiteral(
            R"("Title:Müller & Söhne" "Text:+49 30 1234567\nNet A, Berlin" "Sound:@GLICK" "Icon:IN24")"));
    const TCallerInfo rated { QStringLiteral("Cold call"), QStringLiteral("0301234567"), QString(),
        QStringLiteral(R"("Pulse:1" "BGColor:12648486")") };
    // A Call gets OT24; the user's items, trimmed, follow the fixed four and the caller's extra
    // items come last.
    EXPECT_EQ(
        CallPopupParams(TCallKind::Call, rated, QStringLiteral("Unknown"), QStringLiteral(" \"Delay:0\" ")),
        QStringLiteral(
            R"("Title:Cold call" "Text:0301234567" "Sound:@GLICK" "Icon:OT24" "Delay:0" "Pulse:1" "BGColor:12648486")"));
    EXPECT_EQ(CallPopupParams(TCallKind::Ring, {}, QStringLiteral("Unknown"), QString()),
        QStringLiteral(R"("Title:Unknown" "Text:" "Sound:@GLICK" "Icon:IN24")"));
    // A page cannot end an item and add its own (an action, say).
    const TCallerInfo hostile { QStringLiteral(R"(x" "Action:rm -rf" ")"),
        QStringLiteral("a&quot; &quot;Icon:b"), {}, {} };
    const QString params = CallPopupParams(TCallKind::Ring, hostile, QStringLiteral("Unknown"), QString());
    // Eight quotes are the pairs of the four fixed items, so quotes in the name or the
    // information, raw or written as &quot;, never reach the result as quotes.
    EXPECT_EQ(params.count(u'"'), 8) << params.toStdString();

    const QString line = QStringLiteral(" 08.12.26 21:40:12;RING;0;0301234567;555;SIP0;\r");
    // With the switch on, the known caller's information and location are appended, each closed by
    // a semicolon; the rated caller gets nothing appended even then, and with the switch off the
    // line is only trimmed of its space and CR.
    EXPECT_EQ(CallHistoryLine(line, known, true),
        QStringLiteral("08.12.26 21:40:12;RING;0;0301234567;555;SIP0;+49 30 1234567;Net A, Berlin;"));
    EXPECT_EQ(
        CallHistoryLine(line, rated, true), QStringLiteral("08.12.26 21:40:12;RING;0;0301234567;555;SIP0;"));
    EXPECT_EQ(
        CallHistoryLine(line, known, false), QStringLiteral("08.12.26 21:40:12;RING;0;0301234567;555;SIP0;"));
}

TEST(CallLine, HistoryReplayShowsTheDaysFirstCalls)
{
    QString history = QStringLiteral("07.12.26 23:59:00;RING;0;0309999;555;SIP0;\r\n");
    for (int i = 0; i < 40; ++i)
        history += QStringLiteral("08.12.26 10:%1:00;RING;0;0301234%1;555;SIP0;+49 30 1234%1;Berlin;\r\n")
                       .arg(i, 2, 10, QChar(u'0'));
    history += QStringLiteral("08.12.26 11:00:00;CALL;1;10;555;0307777;SIP0;\r\n"
                              "08.12.26 11:01:00;XYZ;1;10;Someone;\r\n"
                              "08.12.26 11:02:00;RING;0;1\r\n");
    QStringList popups = CallHistoryPopups(history, QStringLiteral("08.12.26"));
    // Only the day's first 33 calls are shown, the rings from 10:00 to 10:32, each titled with its
    // number field rather than the name the history line also holds.
    ASSERT_EQ(popups.size(), 33);
    EXPECT_EQ(
        popups.constFirst(), QStringLiteral(R"("Title:030123400" "Time:10:00" "Icon:IN24" "Speed:50")"));
    EXPECT_EQ(popups.constLast(), QStringLiteral(R"("Title:030123432" "Time:10:32" "Icon:IN24" "Speed:50")"));

    // From section 41 on, only the Call, the unknown line, the cut RING and the empty tail remain;
    // the unknown kind shows its fourth field with another icon, and the RING cut after four
    // fields shows nothing.
    popups = CallHistoryPopups(history.section(QStringLiteral("\r\n"), 41), QStringLiteral("08.12.26"));
    EXPECT_EQ(popups,
        (QStringList { QStringLiteral(R"("Title:0307777" "Time:11:00" "Icon:OT24" "Speed:50")"),
            QStringLiteral(R"("Title:10" "Time:11:01" "Icon:shell32.dll,196" "Speed:50")") }));
    // Lines are picked by their date prefix, so the earlier day shows its single call and a later
    // day none.
    EXPECT_EQ(CallHistoryPopups(history, QStringLiteral("07.12.26")).size(), 1);
    EXPECT_TRUE(CallHistoryPopups(history, QStringLiteral("09.12.26")).isEmpty());
}

} // namespace
} // namespace qb
