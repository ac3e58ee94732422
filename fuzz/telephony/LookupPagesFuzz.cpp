// Any text as each of the look-up pages: the values cut out of it are parts of the page.
#include "telephony/CallerLookup.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Check(page.contains(qb::DirectoryAName(page)));
    Check(page.contains(qb::DirectoryBName(page)));
    const qb::TParsedNumber parsed = qb::ParsedNumber(page, QStringLiteral("0301234567"));
    Check(!parsed.Info.isEmpty());
    const qb::TRating rating = qb::Rating(page);
    Check(page.contains(rating.Name));
    Check(rating.ExtraItems.isEmpty()
        || rating.ExtraItems.startsWith(QStringLiteral("\"Pulse:1\" \"BGColor:")));
    return 0;
}
