#pragma once

#include "telephony/CallLine.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace qb {

// The router's exported phone book ("FRITZ.Box.xml") read once into an index from each number
// (spaces removed) to the contact's name, so a call costs a search, not a scan of the file.
// A number matches when the entry ends with it: "301234567" finds "+49 30 1234567" and
// "030 1234567". The first contact of the file wins. Not thread-safe; used by one task at a time.
class TPhoneBook {
public:
    // Reads `xml`; unreadable XML keeps what was read before the fault.
    void Load(const QByteArray& xml);
    QString NameOf(const QString& number) const;
    qsizetype Size() const { return FEntries.size(); }

private:
    struct TEntry {
        QString Reversed; // the number without spaces, back to front
        int Contact = 0;
    };
    std::vector<TEntry> FEntries; // sorted by Reversed
    QStringList FNames;
};

// The phone book as the file holds it now, read again only when the file changed.
class TPhoneBookFile {
public:
    explicit TPhoneBookFile(QString path)
        : FPath(std::move(path))
    {
    }
    const TPhoneBook& Book();

private:
    QString FPath;
    QDateTime FModified;
    qint64 FSize = -1;
    TPhoneBook FBook;
};

// A line of "Favorites.txt" whose text without spaces contains `number`: its name and
// information ("name|information"). A matching line without "|" ends the search empty.
struct TFavourite {
    QString Name;
    QString Info;
};
TFavourite FindFavourite(const QString& text, const QString& number);

// The base addresses of the look-up pages, each ending before the page's own path.
struct TLookupBases {
    QString DirectoryA; // "Themen?nummer=" follows
    QString DirectoryB; // "rueckwaertssuche/" follows
    QString NumberParser; // "phonenumberparser?..." follows
    QString Rating; // "basic/num/" follows

    // The public services, or what QUILLBAR_DIRECTORY_A_URL, QUILLBAR_DIRECTORY_B_URL,
    // QUILLBAR_NUMBER_PARSER_URL and QUILLBAR_RATING_URL say.
    static TLookupBases FromEnvironment();
};

// What the pages say, cut out at their markers.
QString DirectoryAName(const QString& page);
QString DirectoryBName(const QString& page);
struct TParsedNumber {
    QString Info;
    QString Location;
};
TParsedNumber ParsedNumber(const QString& page, const QString& fullNumber);
struct TRating {
    QString Name;
    QString ExtraItems;
};
TRating Rating(const QString& page);

// Everything the identification needs, copied so it can run off the UI thread.
struct TLookupRequest {
    QString Number;
    QString OwnAreaCode;
    bool ReverseLookup = true;
    QString Country = QStringLiteral("DE");
    QString Locale = QStringLiteral("de");
    QString FavouritesFile;
    TLookupBases Bases;
    int TimeoutMs = 5000;
};

// Names a number: the favourites, the phone book, then (when allowed and still needed) the web
// pages in their order. Blocks for the web look-ups: run it in a background task.
TCallerInfo IdentifyCaller(const TLookupRequest& request, TPhoneBookFile& phoneBook);

} // namespace qb
