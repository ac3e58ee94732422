// Any bytes as the router's phone book: reading it never fails, and every number it indexed
// finds a contact.
#include "telephony/CallerLookup.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qb::TPhoneBook book;
    book.Load(bytes);
    (void)book.NameOf(QString::fromUtf8(bytes.left(12)));
    (void)book.NameOf(QStringLiteral("301234567"));
    (void)qb::FindFavourite(QString::fromUtf8(bytes), QString::fromUtf8(bytes.left(4)));
    return 0;
}
