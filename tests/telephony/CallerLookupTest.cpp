// Naming callers: the favourites, the router's phone book and the four web pages, the pages
// served from 127.0.0.1.
#include "telephony/CallerLookup.h"

#include "support/FakeHttpServer.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"
#include "web/Background.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace qb {
namespace {

using test::FakeHttpServer;

// A line matches when the searched text occurs in it once its spaces are removed, and the first
// matching line decides. The name is the part before the first "|" and the information the part up
// to the next one, both with their spaces kept; an empty search finds nothing.
TEST(Favourites, LinesMatchWithoutTheirSpaces)
{
    const QString text = QStringLiteral("Contact A|Sister\r\n"
                                        "no separator 0309999999\r\n"
                                        "+49 30 1234567|Office\n"
                                        "Contact C| Neighbour |x\n");
    struct TCase {
        const char* Number;
        const char* Name;
        const char* Info;
    } const cases[] = {
        { "301234567", "+49 30 1234567", "Office" },
        { "Contact", "Contact A", "Sister" },
        { "ContactC", "Contact C", " Neighbour " },
        { "309999999", "", "" }, // matches the line without "|"
        { "777", "", "" },
        { "", "", "" },
    };
    for (const TCase& c : cases) {
        const TFavourite found = FindFavourite(text, QString::fromUtf8(c.Number));
        EXPECT_EQ(found.Name, QString::fromUtf8(c.Name)) << c.Number;
        EXPECT_EQ(found.Info, QString::fromUtf8(c.Info)) << c.Number;
    }
    // A matching line without "|" ends the search: the later line that would name it is not read.
    EXPECT_EQ(
        FindFavourite(QStringLiteral("0301234567 no name\n0301234567|Later\n"), QStringLiteral("301234567"))
            .Name,
        QString());
}

// Builds one contact of the router's phone book XML, each number typed home with priority 1; name
// and numbers are inserted unescaped, so entities in them reach the parser as written.
QByteArray Contact(const QString& name, const QStringList& numbers)
{
    QString xml = QStringLiteral("<contact><category>0</category><person><realName>") + name
        + QStringLiteral("</realName></person><telephony>");
    for (const QString& number : numbers)
        xml += QStringLiteral("<number type=\"home\" prio=\"1\">") + number + QStringLiteral("</number>");
    return (xml + QStringLiteral("</telephony></contact>")).toUtf8();
}

// Names are matched by the end of a stored number after spaces and prefixes drop out: 1701234567
// finds +49 170 1234567 and 89555 finds 0049 89 555. The bracketed suffix leaves the name, and XML
// entities are decoded.
TEST(PhoneBook, NumbersEndingInTheSearchedOne)
{
    TPhoneBook book;
    book.Load("<?xml version=\"1.0\" encoding=\"utf-8\"?><phonebooks><phonebook name=\"Telefonbuch\">"
        + Contact(QStringLiteral("Contact A [Mobil]"),
            { QStringLiteral("+49 170 1234567"), QStringLiteral("030 1234567") })
        + Contact(QStringLiteral("Contact B"), { QStringLiteral("0301234567") })
        + Contact(QStringLiteral("M&#252;ller &amp; Co"), { QStringLiteral("0049 89 555") })
        + Contact(QStringLiteral("No number"), {}) + "</phonebook></phonebooks>");
    // The count includes the contact without any number.
    EXPECT_EQ(book.Size(), 4);
    EXPECT_EQ(
        book.NameOf(QStringLiteral("301234567")), QStringLiteral("Contact A")); // the first contact wins
    EXPECT_EQ(book.NameOf(QStringLiteral("1701234567")), QStringLiteral("Contact A"));
    EXPECT_EQ(book.NameOf(QStringLiteral("0049 89 555")), QStringLiteral("Müller & Co"));
    EXPECT_EQ(book.NameOf(QStringLiteral("89555")), QStringLiteral("Müller & Co"));
    // 3012345 occurs inside 0301234567 but is not its end, so it finds nothing.
    EXPECT_EQ(book.NameOf(QStringLiteral("3012345")), QString());
    EXPECT_EQ(book.NameOf(QString()), QString());

    // Broken XML keeps the contacts before the fault.
    book.Load("<phonebooks><phonebook>" + Contact(QStringLiteral("Whole"), { QStringLiteral("0301111") })
        + "<contact><realName>Cut</realName><number>0302222</num");
    EXPECT_EQ(book.NameOf(QStringLiteral("301111")), QStringLiteral("Whole"));
    EXPECT_EQ(book.NameOf(QStringLiteral("302222")), QString());
    // Eleven bytes starting with a NUL yield no contacts, and the count of zero shows that each
    // Load replaces what an earlier one read.
    book.Load(QByteArray("\x00\xff<contact>", 11));
    EXPECT_EQ(book.Size(), 0);
}

TEST(PhoneBook, HundredThousandContactsAreIndexedOnce)
{
    QByteArray xml = "<phonebooks><phonebook>";
    for (int i = 0; i < 100000; ++i)
        xml += Contact(QStringLiteral("Person %1").arg(i), { QStringLiteral("+49 30 %1").arg(1000000 + i) });
    xml += "</phonebook></phonebooks>";
    // Each number +49 30 n is found under the search form 30n, so contact i is asked for as 30
    // followed by 1000000 + i; the step of 9973 samples eleven contacts.
    test::TempDataDir dir;
    TPhoneBookFile file(dir.Write(QStringLiteral("FRITZ.Box.xml"), xml));
    EXPECT_EQ(file.Book().Size(), 100000);
    const TPhoneBook* first = &file.Book();
    for (int i = 0; i < 100000; i += 9973)
        EXPECT_EQ(
            file.Book().NameOf(QStringLiteral("30%1").arg(1000000 + i)), QStringLiteral("Person %1").arg(i));
    // The same book object serves every lookup while the file stays unchanged, so the hundred
    // thousand contacts are indexed only once.
    EXPECT_EQ(&file.Book(), first);
    // A changed file is read again.
    dir.Write(QStringLiteral("FRITZ.Box.xml"),
        "<phonebook>" + Contact(QStringLiteral("New"), { QStringLiteral("0301000000") }) + "</phonebook>");
    EXPECT_EQ(file.Book().NameOf(QStringLiteral("301000000")), QStringLiteral("New"));
}

// Runs the identification in a background task, as the program does.
class Identify : public ::testing::Test {
protected:
    // The four bases point to pages a, b, p and r on the fake server; the favourites file exists
    // only once a test writes it.
    Identify()
    {
        Request.Bases = { Server.Base() + QStringLiteral("/a/"), Server.Base() + QStringLiteral("/b/"),
            Server.Base() + QStringLiteral("/p/"), Server.Base() + QStringLiteral("/r/") };
        Request.FavouritesFile = Dir.FilePath(QStringLiteral("Favorites.txt"));
        Request.TimeoutMs = 2000;
    }
    // Runs IdentifyCaller in a background task and takes its result through the callback; if
    // nothing arrives within 30 seconds the test fails and an empty caller comes back.
    TCallerInfo Run(const QString& number)
    {
        Request.Number = number;
        TBackground background;
        std::optional<TCallerInfo> found;
        background.Run<TCallerInfo>(
            [this] { return IdentifyCaller(Request, Book); }, [&](TCallerInfo info) { found = info; });
        EXPECT_TRUE(test::WaitFor([&] { return found.has_value(); }, 30000));
        return found.value_or(TCallerInfo {});
    }

    FakeHttpServer Server;
    test::TempDataDir Dir;
    // Built on a path where no file exists yet, so lookups before a test writes it have an empty
    // book.
    TPhoneBookFile Book { Dir.FilePath(QStringLiteral("FRITZ.Box.xml")) };
    TLookupRequest Request;
};

// The parser page is read by its row headers: international format, location and carrier.
const char* const KParserPage
    = "<TABLE><TR><TH>International format</TH><TD>+49 30 1234567</TD></TR>"
      "<TR><TH>Location</TH><TD>Berlin</TD></TR><TR><TH>Carrier</TH><TD>Net A</TD></TR></TABLE>";

// Page a names the caller by the anchor of class "tao-cb name", with its entities kept undecoded.
// The location is carrier, a comma and place, and once a name is found only the parser is asked.
TEST_F(Identify, DirectoryA)
{
    Server.Set(QStringLiteral("/a/Themen?nummer=0301234567"),
        "<div><a class=\"tao-cb name\" href=\"x\">M&uuml;ller GmbH</a></div>");
    Server.Set(
        QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=de&number=0301234567"), KParserPage);
    const TCallerInfo caller = Run(QStringLiteral("0301234567"));
    EXPECT_EQ(caller.Name, QStringLiteral("M&uuml;ller GmbH"));
    EXPECT_EQ(caller.Info, QStringLiteral("+49 30 1234567"));
    EXPECT_EQ(caller.Location, QStringLiteral("Net A, Berlin"));
    EXPECT_EQ(Server.Paths(),
        (QStringList { QStringLiteral("/a/Themen?nummer=0301234567"),
            QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=de&number=0301234567") }));
}

// Page a has nothing here, so b is asked next and the trimmed title heading gives the name.
TEST_F(Identify, DirectoryB)
{
    Server.Set(QStringLiteral("/b/rueckwaertssuche/0301234567"), "<h1 class=\"title\"> Contact B </h1>");
    const TCallerInfo caller = Run(QStringLiteral("0301234567"));
    EXPECT_EQ(caller.Name, QStringLiteral("Contact B"));
    // The parser's page is missing: the information is the number.
    EXPECT_EQ(caller.Info, QStringLiteral("0301234567"));
    EXPECT_EQ(caller.Location, QString());
    EXPECT_EQ(Server.Paths().mid(0, 2),
        (QStringList { QStringLiteral("/a/Themen?nummer=0301234567"),
            QStringLiteral("/b/rueckwaertssuche/0301234567") }));
}

// With the own area code, the pages are asked with the full form 301234567, the country
// upper-cased and the locale as set. When the parser calls the number invalid, the information
// falls back to 301234567.
TEST_F(Identify, NumberParserWithTheOwnAreaCode)
{
    Request.OwnAreaCode = QStringLiteral("30");
    Request.Country = QStringLiteral("at");
    Request.Locale = QStringLiteral("en");
    Server.Set(QStringLiteral("/p/phonenumberparser?country=AT&geocodingLocale=en&number=301234567"),
        "<TH>International format</TH><TD>+43 30 1234567</TD><TH>Location</TH><TD>Wien</TD>");
    const TCallerInfo caller = Run(QStringLiteral("1234567"));
    EXPECT_EQ(caller.Info, QStringLiteral("+43 30 1234567"));
    EXPECT_EQ(caller.Location, QStringLiteral("Wien"));
    EXPECT_TRUE(Server.Paths().contains(QStringLiteral("/r/basic/num/301234567")));

    Server.Set(QStringLiteral("/p/phonenumberparser?country=AT&geocodingLocale=en&number=301234567"),
        "<TH>International format</TH><TD>invalid</TD><TH>Location</TH><TD>Wien</TD>");
    EXPECT_EQ(Run(QStringLiteral("1234567")).Info, QStringLiteral("301234567"));
}

// The score is trimmed and read as a number: 8 and 9 give pulsing and one colour, 6 another
// colour, while 5 and a word give neither name nor items. The name comes from the trimmed caller
// types.
TEST_F(Identify, RatingPage)
{
    struct TCase {
        const char* Score;
        const char* Name;
        const char* Extra;
    } const cases[] = {
        { "9", "Cold call", R"("Pulse:1" "BGColor:12648486")" },
        { " 8 ", "Cold call", R"("Pulse:1" "BGColor:12648486")" },
        { "6", "Cold call", R"("Pulse:1" "BGColor:15828294")" },
        { "5", "", "" },
        { "nine", "", "" },
    };
    for (const TCase& c : cases) {
        Server.Set(QStringLiteral("/r/basic/num/0301234567"),
            QByteArray("<span id=\"score\">") + c.Score
                + "</span><span id=\"callertypes\"> Cold call </span>");
        const TCallerInfo caller = Run(QStringLiteral("0301234567"));
        EXPECT_EQ(caller.Name, QString::fromUtf8(c.Name)) << c.Score;
        EXPECT_EQ(caller.ExtraItems, QString::fromUtf8(c.Extra)) << c.Score;
    }
}

// The favourite is found under the search form 301234567 once the file's byte-order mark is
// skipped; it gives both name and information, so no page is asked.
TEST_F(Identify, LocalFilesFirstAndTheWebOnlyWhenAllowed)
{
    Dir.Write(QStringLiteral("Favorites.txt"),
        "\xEF\xBB\xBF"
        "Contact A|Sister\r\n+49 30 1234567|Office\r\n");
    Dir.Write(QStringLiteral("FRITZ.Box.xml"),
        "<phonebook>" + Contact(QStringLiteral("Contact B [Mobil]"), { QStringLiteral("0170 555666") })
            + "</phonebook>");
    TCallerInfo caller = Run(QStringLiteral("0301234567"));
    EXPECT_EQ(caller.Name, QStringLiteral("+49 30 1234567"));
    EXPECT_EQ(caller.Info, QStringLiteral("Office"));
    EXPECT_TRUE(Server.Paths().isEmpty());

    // Named by the phone book, the information asked of the parser.
    caller = Run(QStringLiteral("0170555666"));
    EXPECT_EQ(caller.Name, QStringLiteral("Contact B"));
    EXPECT_EQ(Server.Paths(),
        QStringList {
            QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=de&number=0170555666") });

    // Written in the Western code page, without a mark.
    Dir.Write(QStringLiteral("Favorites.txt"), "M\xfcller|Nachbar\r\n0301234567\r\n");
    EXPECT_EQ(Run(QStringLiteral("Müller")).Name, QStringLiteral("Müller"));

    // With reverse lookup off, nothing names the caller and the information is the number itself.
    Request.ReverseLookup = false;
    caller = Run(QStringLiteral("0309999"));
    EXPECT_EQ(caller.Name, QString());
    EXPECT_EQ(caller.Info, QStringLiteral("0309999"));
    EXPECT_EQ(Server.Paths().size(), 1);
}

TEST_F(Identify, BadAnswersLeaveTheNumber)
{
    // A short timeout, so the two pages that never answer give up quickly.
    Request.TimeoutMs = 300;
    Server.Set(QStringLiteral("/a/Themen?nummer=0301234567"), QByteArray(10 << 20, '<'));
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) & 0xff);
    Server.Set(QStringLiteral("/b/rueckwaertssuche/0301234567"), garbage);
    Server.Set(QStringLiteral("/p/phonenumberparser?country=DE&geocodingLocale=de&number=0301234567"),
        { 200, {}, {}, true });
    Server.Set(QStringLiteral("/r/basic/num/0301234567"), { 200, {}, {}, true });
    const TCallerInfo caller = Run(QStringLiteral("0301234567"));
    EXPECT_EQ(caller.Name, QString());
    EXPECT_EQ(caller.Info, QStringLiteral("0301234567"));
    // Ten mebibytes of "<", bytes that are no page and two silent pages each fail on their own and
    // never stop the chain, so all four are asked.
    EXPECT_EQ(Server.Paths().size(), 4);
}

} // namespace
} // namespace qb
