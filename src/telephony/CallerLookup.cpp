/*
 * Finds a name for a phone number from local files and then from web pages. The phone book is an
 * array of reversed numbers sorted once at load, so a search for a number's ending is a binary
 * search on its reversed form. TPhoneBookFile loads the book again only when the file's time or
 * size has changed. IdentifyCaller tries its sources in a fixed order and each one fills only what
 * is still empty: favourites, phone book, two directory pages, the number parser, then the rating
 * page.
 */
#include "telephony/CallerLookup.h"

#include "storage/TextCodec.h"
#include "web/Extract.h"
#include "web/Fetch.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <algorithm>

namespace qb {

namespace {

QString WithoutSpaces(QString text)
{
    return text.remove(u' ');
}

QString Reversed(const QString& text)
{
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A variable that is set but empty counts as unset, so the public address is used.
QString EnvOr(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The first <realName> as the router writes it: "Contact A [Mobil]" names "Contact A".
QString ContactName(QString name)
{
    name = name.trimmed();
    // Only a bracket at the very end is cut: "A [b] c" stays whole, and so does a name with "]"
    // but no "[".
    if (name.endsWith(u']') && name.contains(u'['))
        name = name.left(name.indexOf(u'[')).trimmed();
    return name;
}

} // namespace

void TPhoneBook::Load(const QByteArray& xml)
{
    FEntries.clear();
    FNames.clear();
    QXmlStreamReader reader(xml);
    // 0 outside a contact; inside one it is 1 plus the open elements below <contact>, so only the
    // matching </contact> brings it back to 0.
    int depthInContact = 0;
    QString name;
    bool named = false;
    QStringList numbers;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto element = reader.name();
            if (element == u"contact" && depthInContact == 0) {
                depthInContact = 1;
                name.clear();
                named = false;
                numbers.clear();
                continue;
            }
            if (depthInContact == 0)
                continue;
            ++depthInContact;
            if (element == u"realName" && !named) {
                // readElementText consumes the end tag as well, so the depth it raised is lowered
                // at once. Only the first <realName> of a contact counts.
                name = ContactName(reader.readElementText(QXmlStreamReader::IncludeChildElements));
                named = true;
                --depthInContact;
            } else if (element == u"number") {
                numbers << WithoutSpaces(
                    reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
                --depthInContact;
            }
        } else if (token == QXmlStreamReader::EndElement && depthInContact > 0) {
            // The contact's index in FNames is stored with each number; a contact without numbers
            // still takes an index but cannot be found.
            if (--depthInContact == 0) {
                const int contact = int(FNames.size());
                FNames << name;
                for (const QString& number : std::as_const(numbers))
                    if (!number.isEmpty())
                        FEntries.push_back({ Reversed(number), contact });
            }
        }
    }
    // Sorted ties keep file order by index, so equal numbers of several contacts sit together.
    std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
        return a.Reversed < b.Reversed || (a.Reversed == b.Reversed && a.Contact < b.Contact);
    });
}

QString TPhoneBook::NameOf(const QString& number) const
{
    // Reversing turns "ends with" into "starts with". For example, "301234567" becomes
    // "765432103", and the stored "+49301234567" reversed, "76543210394+", starts with it.
    const QString key = Reversed(WithoutSpaces(number));
    if (key.isEmpty())
        return {};
    // lower_bound finds the first entry not below the key; every entry that starts with the key
    // follows it in one run. The smallest contact index in that run is the first contact in the
    // file.
    auto it = std::lower_bound(FEntries.begin(), FEntries.end(), key,
        [](const TEntry& entry, const QString& k) { return entry.Reversed < k; });
    int best = -1;
    for (; it != FEntries.end() && it->Reversed.startsWith(key); ++it)
        if (best < 0 || it->Contact < best)
            best = it->Contact;
    return best < 0 ? QString() : FNames.at(best);
}

const TPhoneBook& TPhoneBookFile::Book()
{
    const QFileInfo info(FPath);
    // A missing file gives a null time and size -1, the same as the start values, so nothing is
    // loaded and the book stays empty. A file that shrinks to 0 bytes loads empty data and clears
    // the book.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (modified != FModified || size != FSize) {
        FModified = modified;
        FSize = size;
        FBook.Load(size > 0 ? ReadFile(FPath) : QByteArray());
    }
    return FBook;
}

TFavourite FindFavourite(const QString& text, const QString& number)
{
    if (number.isEmpty())
        return {};
    for (const QString& line : SplitLines(text)) {
        // Only the line's spaces are removed, not those of `number`. The first line that contains
        // the number decides, even when it has no "|".
        if (!WithoutSpaces(line).contains(number))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() < 2)
            return {};
        return { parts.at(0), parts.at(1) };
    }
    return {};
}

TLookupBases TLookupBases::FromEnvironment()
{
    return {
        EnvOr("QUILLBAR_DIRECTORY_A_URL", QStringLiteral("https://mobil.dasoertliche.de/")),
        EnvOr("QUILLBAR_DIRECTORY_B_URL", QStringLiteral("https://www.11880.com/")),
        EnvOr("QUILLBAR_NUMBER_PARSER_URL", QStringLiteral("https://libphonenumber.appspot.com/")),
        EnvOr("QUILLBAR_RATING_URL", QStringLiteral("https://www.tellows.de/")),
    };
}

QString DirectoryAName(const QString& page)
{
    const QString cut = ExtractBetween(page, QStringLiteral(" class=\"tao-cb"), QStringLiteral("</"));
    // The cut text holds the rest of the opening tag; the name follows its first "\">".
    const qsizetype at = cut.indexOf(QStringLiteral("\">"));
    return at < 0 ? QString() : cut.mid(at + 2);
}

QString DirectoryBName(const QString& page)
{
    return ExtractBetween(page, QStringLiteral("<h1 class=\"title\">"), QStringLiteral("</h1>"));
}

TParsedNumber ParsedNumber(const QString& page, const QString& fullNumber)
{
    const QString info
        = ExtractBetween(page, QStringLiteral("International format</TH><TD>"), QStringLiteral("</TD>"));
    // Without a usable international format the full number is the information and there is no
    // location.
    if (info.isEmpty() || info == QStringLiteral("invalid"))
        return { fullNumber, QString() };
    QString location = ExtractBetween(page, QStringLiteral("Location</TH><TD>"), QStringLiteral("</TD>"));
    const QString carrier = ExtractBetween(page, QStringLiteral("Carrier</TH><TD>"), QStringLiteral("</TD>"));
    if (!location.isEmpty() && !carrier.isEmpty())
        location = carrier + QStringLiteral(", ") + location;
    return { info, location };
}

TRating Rating(const QString& page)
{
    bool ok = false;
    int score
        = ExtractBetween(page, QStringLiteral("<span id=\"score\">"), QStringLiteral("</span>")).toInt(&ok);
    // A score that cannot be read counts as 5, which announces nothing.
    if (!ok)
        score = 5;
    if (score <= 5)
        return {};
    // ScoreColors entries 4 (red) and 5 (orange) as decimal 0x00RRGGBB.
    const int colour = score >= 8 ? 0xC10026 : 0xF18546;
    return { ExtractBetween(page, QStringLiteral("<span id=\"callertypes\">"), QStringLiteral("</span>")),
        QStringLiteral("\"Pulse:1\" \"BGColor:%1\"").arg(colour) };
}

TCallerInfo IdentifyCaller(const TLookupRequest& request, TPhoneBookFile& phoneBook)
{
    const TNumberForms forms = NumberForms(request.Number, request.OwnAreaCode);
    TCallerInfo caller;
    // A withheld number matches nothing local (every line contains the empty text).
    if (!forms.Search.isEmpty()) {
        // A failure in the local files does not stop the lookup; the web lookups still run with
        // whatever was found.
        try {
            const TFavourite favourite
                = FindFavourite(DecodeUtf8OrAnsi(ReadFile(request.FavouritesFile)), forms.Search);
            caller.Name = favourite.Name;
            caller.Info = favourite.Info;
            if (caller.Name.isEmpty())
                caller.Name = phoneBook.Book().NameOf(forms.Search);
        } catch (...) {
        }
    }

    const QString full = forms.Full;
    // The number is percent-encoded for the paths, so a leading "+" becomes "%2B".
    const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(full));
    const int timeout = request.TimeoutMs;
    // Without a number there is nobody to ask about.
    if (request.ReverseLookup && !full.isEmpty() && (caller.Name.isEmpty() || caller.Info.isEmpty())) {
        if (caller.Name.isEmpty())
            caller.Name = DirectoryAName(FetchUrl(
                request.Bases.DirectoryA + QStringLiteral("Themen?nummer=") + encoded, timeout, KAgentGetIP));
        if (caller.Name.isEmpty())
            caller.Name = DirectoryBName(
                FetchUrl(request.Bases.DirectoryB + QStringLiteral("rueckwaertssuche/") + encoded, timeout,
                    KAgentGetIP));
        if (caller.Info.isEmpty()) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("country"), request.Country.toUpper());
            query.addQueryItem(QStringLiteral("geocodingLocale"), request.Locale);
            query.addQueryItem(QStringLiteral("number"), full);
            const TParsedNumber parsed
                = ParsedNumber(FetchUrl(request.Bases.NumberParser + QStringLiteral("phonenumberparser?")
                                       + query.toString(QUrl::FullyEncoded),
                                   timeout, KAgentGetIP),
                    full);
            // Location is written here even when empty, so the parser's result always decides it.
            caller.Info = parsed.Info;
            caller.Location = parsed.Location;
        }
        if (caller.Name.isEmpty()) {
            // The rating page is only tried when no directory named the caller. Its extra items
            // colour the popup.
            const TRating rating = Rating(FetchUrl(
                request.Bases.Rating + QStringLiteral("basic/num/") + encoded, timeout, KAgentGetIP));
            caller.Name = rating.Name;
            caller.ExtraItems = rating.ExtraItems;
        }
    } else if (caller.Info.isEmpty()) {
        // Without web lookups, the full number stands in as the information.
        caller.Info = full;
    }
    return caller;
}

} // namespace qb
