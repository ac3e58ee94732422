// Any bytes as what a drag from another program offers: the fields, separated by NUL bytes, are
// text/uri-list, _NETSCAPE_URL, text/x-moz-url, text/html and text/plain. Reading them never
// fails, takes at most 1000 files, and a picture address is always a remote one.
#include "platform/fake/FakeIconSource.h"
#include "shell/Drop.h"

#include <QMimeData>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> fields
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
              .split('\0');
    static const char* const formats[]
        = { "text/uri-list", "_NETSCAPE_URL", "text/x-moz-url", "text/html", "text/plain" };
    QMimeData mime;
    for (qsizetype i = 0; i < fields.size() && i < 5; ++i)
        mime.setData(QString::fromLatin1(formats[i]), fields[i]);

    const qb::FakeIconSource icons;
    const qb::TDragData drag = qb::ReadDragData(mime, icons);
    if (drag.Files.size() > 1000)
        std::abort();
    if (!drag.ImageURL.isEmpty()
        && (!drag.ImageURL.contains(QStringLiteral("://"))
            || drag.ImageURL.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)))
        std::abort();
    const qb::TDropRec rec = qb::MakeDropRec(drag, QPoint(1, 1), {});
    (void)qb::PictureAddress(rec);
    return 0;
}
