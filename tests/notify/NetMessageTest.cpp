/*
 * Checks the network message pieces: building the wire text from popup parameters, picking the
 * target from parsed lines, cutting text into datagrams and spotting the terminator. It also
 * checks turning received text back into popup lines. TNetInbox joins datagrams per sender until
 * the terminator arrives, caps buffered bytes and the number of senders, and returns only whole
 * messages.
 */
#include "notify/NetMessage.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(NetMessage, TextOfAMessageIsByteForByteTheWireFormat)
{
    struct Case {
        const char* name;
        QString params;
        QChar sep;
        QString gen;
        bool clipBoard;
        QString clip;
        QByteArray wire;
    };
    // Only clipboard messages get "MaxLines:5" first, then the general prefix, then the caller's
    // items, with the clipboard text as UTF-8 in Base64. A plain popup drops the general prefix.
    // When the quote character is the apostrophe, whether chosen by three apostrophes or passed by
    // the caller, the first item is marked with three of them. Blanks around the parameters are
    // trimmed.
    const Case cases[] = {
        { "clipboard broadcast", QStringLiteral("\"Action:ClipBoard\""), u'"', QString(), true,
            QStringLiteral("Hello"), R"("MaxLines:5" "Action:ClipBoard" "Text:SGVsbG8=" "@EOF")" },
        { "general prefix after the line limit", QStringLiteral("  \"Action:ClipBoard\" \"Host:pc2\"  "),
            u'"', QStringLiteral("\"Delay:5000\""), true, QStringLiteral("Hello"),
            R"("MaxLines:5" "Delay:5000" "Action:ClipBoard" "Host:pc2" "Text:SGVsbG8=" "@EOF")" },
        { "three apostrophes", QStringLiteral("'''Action:ClipBoard' 'Host:pc2'"), u'"', QString(), true,
            QStringLiteral("Hello"),
            R"('''MaxLines:5' 'Action:ClipBoard' 'Host:pc2' 'Text:SGVsbG8=' '@EOF')" },
        { "UTF-8 text as Base64", QStringLiteral("\"Action:ClipBoard\""), u'"', QString(), true,
            QStringLiteral("Grüße"), R"("MaxLines:5" "Action:ClipBoard" "Text:R3LDvMOfZQ==" "@EOF")" },
        { "plain forwarded popup", QStringLiteral("\"Host:pc2\" \"Title:Hi\""), u'"',
            QStringLiteral("\"Delay:5000\""), false, QString(), R"("Host:pc2" "Title:Hi" "@EOF")" },
        { "caller's quote character is marked", QStringLiteral("'Host:pc2' 'Title:Hi'"), u'\'', QString(),
            false, QString(), R"('''Host:pc2' 'Title:Hi' '@EOF')" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as UTF-8 bytes because the datagrams carry bytes.
        EXPECT_EQ(NetMessageText(c.params, c.sep, c.gen, c.clipBoard, c.clip).toUtf8(), c.wire);
    }
}

TEST(NetMessage, TargetTakesTheLastLineOfEachPrefix)
{
    // Prefixes match in any letter case, and later lines replace earlier ones, so Host is "b" and
    // Text is "two". An action of "clipboardx" still counts as clipboard.
    const TNetTarget t = NetTargetOf({ QStringLiteral("host:a"), QStringLiteral("Title:x"),
        QStringLiteral("HOST:b"), QStringLiteral("Port:99"), QStringLiteral("action:clipboardx"),
        QStringLiteral("Text:one"), QStringLiteral("Text:two") });
    EXPECT_EQ(t.Host, QStringLiteral("b"));
    EXPECT_EQ(t.Port, QStringLiteral("99"));
    EXPECT_TRUE(t.ClipBoard);
    EXPECT_EQ(t.Text, QStringLiteral("two"));
    const TNetTarget none = NetTargetOf({ QStringLiteral("Title:x") });
    EXPECT_FALSE(none.Host.has_value());
    // An empty Host value is present but empty, which is different from no Host line at all.
    EXPECT_EQ(NetTargetOf({ QStringLiteral("Host:") }).Host, QString());
    EXPECT_FALSE(none.ClipBoard);
    EXPECT_FALSE(none.Port.has_value());

    // A numeric port in range is used as is. A non-number falls back to 12001, while 65536 or a
    // negative number gives no port.
    EXPECT_EQ(NetPortOf(QStringLiteral("12345")), quint16(12345));
    EXPECT_EQ(NetPortOf(QStringLiteral("abc")), quint16(12001));
    EXPECT_EQ(NetPortOf(QStringLiteral("65536")), std::nullopt);
    EXPECT_EQ(NetPortOf(QStringLiteral("-1")), std::nullopt);
}

TEST(NetMessage, TextIsCutInto512ByteDatagrams)
{
    // 1300 one-byte characters give 512 + 512 + 276 bytes.
    const QList<QByteArray> parts = NetDatagrams(QString(1300, u'x'));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].size(), 512);
    EXPECT_EQ(parts[1].size(), 512);
    EXPECT_EQ(parts[2].size(), 276);
    // Exactly 512 bytes fit one datagram, and empty text gives none.
    EXPECT_EQ(NetDatagrams(QString(512, u'x')).size(), 1);
    EXPECT_TRUE(NetDatagrams(QString()).isEmpty());
    // Bytes, not characters: a two-byte character may be cut in half.
    const QList<QByteArray> wide = NetDatagrams(QString(300, QChar(0xE9)));
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[0].size() + wide[1].size(), 600);
}

TEST(NetMessage, TerminatorIsAtEofAndOneCharacter)
{
    // The text must end in "@EOF" plus exactly one more character. A two-byte UTF-8 character
    // counts as one, while a trailing blank, a missing closing character, a wrong ending or empty
    // input all fail.
    EXPECT_TRUE(EndsWithTerminator(R"("a" "@EOF")"));
    EXPECT_TRUE(EndsWithTerminator("'@EOF'"));
    EXPECT_TRUE(EndsWithTerminator(QStringLiteral("x@EOF\u00A7").toUtf8()));
    EXPECT_FALSE(EndsWithTerminator(R"("a" "@EOF" )"));
    EXPECT_FALSE(EndsWithTerminator(R"("a" "@EOF)"));
    EXPECT_FALSE(EndsWithTerminator("@EO\""));
    EXPECT_FALSE(EndsWithTerminator(""));
}

TEST(NetMessage, ReceivedTextBecomesLinesNamingTheSender)
{
    // The sender line "From:address" is put first. The items are then cut as popup lines, which
    // leaves an empty line after the terminator.
    EXPECT_EQ(NetPopupLines(
                  QStringLiteral(R"("MaxLines:5" "Action:ClipBoard" "@EOF")"), QStringLiteral("10.0.0.7")),
        (QStringList { QStringLiteral("From:10.0.0.7"), QStringLiteral("MaxLines:5"),
            QStringLiteral("Action:ClipBoard"), QStringLiteral("@EOF"), QString() }));
    // Three apostrophes keep the apostrophe, and the first item is not lost.
    EXPECT_EQ(
        NetPopupLines(QStringLiteral("'''MaxLines:5' 'Title:It\"s' '@EOF'"), QStringLiteral("10.0.0.7")),
        (QStringList { QStringLiteral("From:10.0.0.7"), QStringLiteral("MaxLines:5"),
            QStringLiteral("Title:It\"s"), QStringLiteral("@EOF"), QString() }));
}

TEST(NetInbox, ReassemblesPerSenderAndDecodesWholeMessages)
{
    TNetInbox inbox;
    const QString a = QStringLiteral("10.0.0.1:12001");
    const QString b = QStringLiteral("10.0.0.2:12001");
    const QByteArray umlaut = QStringLiteral("\"Title:\u00FC\" \"@EOF\"").toUtf8();
    // The cut falls between the two bytes of the u-umlaut. The message still decodes correctly, so
    // decoding happens on the joined message, not per datagram.
    const qsizetype cut = umlaut.indexOf('\xBC'); // inside the two bytes of the u-umlaut
    EXPECT_EQ(inbox.Add(a, umlaut.left(cut)), std::nullopt);
    // Sender b's half message interleaves with a's but is buffered apart, keyed by the address
    // string.
    EXPECT_EQ(inbox.Add(b, "\"Title:from b\" "), std::nullopt);
    EXPECT_EQ(inbox.Add(a, umlaut.mid(cut)), QStringLiteral("\"Title:\u00FC\" \"@EOF\""));
    EXPECT_EQ(inbox.Add(b, "\"@EOF\""), QStringLiteral("\"Title:from b\" \"@EOF\""));
    // A completed message frees its sender's buffer.
    EXPECT_EQ(inbox.SenderCount(), 0);
    // Without its terminator nothing comes out.
    EXPECT_EQ(inbox.Add(a, "\"Title:x\" \"@EOF\" "), std::nullopt);
    EXPECT_EQ(inbox.SenderCount(), 1);
}

TEST(NetInbox, StaysBoundedAndShowsNoPartOfAnOverlongMessage)
{
    TNetInbox inbox;
    const QString a = QStringLiteral("10.0.0.1:1");
    // 200 datagrams of full size from one sender, far more than the inbox keeps.
    const QByteArray chunk(KDatagramSize, 'x');
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(inbox.Add(a, chunk), std::nullopt);
    // Pending data never exceeds KMaxBytes, however much arrives.
    EXPECT_LE(inbox.PendingBytes(), TNetInbox::KMaxBytes);
    // The overlong message ends unseen; the next one from the sender arrives whole.
    EXPECT_EQ(inbox.Add(a, "x\" \"@EOF\""), std::nullopt);
    EXPECT_EQ(inbox.Add(a, "\"Title:y\" \"@EOF\""), QStringLiteral("\"Title:y\" \"@EOF\""));

    // KMaxSenders + 10 senders each leave an unfinished message.
    for (int i = 0; i < TNetInbox::KMaxSenders + 10; ++i)
        inbox.Add(QStringLiteral("10.0.1.%1:1").arg(i), "\"Title:part");
    EXPECT_EQ(inbox.SenderCount(), TNetInbox::KMaxSenders);
    // The senders heard from longest ago went; the latest ones still complete their message.
    EXPECT_EQ(inbox.Add(QStringLiteral("10.0.1.0:1"), "\" \"@EOF\""), QStringLiteral("\" \"@EOF\""));
    EXPECT_EQ(
        inbox.Add(QStringLiteral("10.0.1.41:1"), "\" \"@EOF\""), QStringLiteral("\"Title:part\" \"@EOF\""));
}

} // namespace
} // namespace qb
