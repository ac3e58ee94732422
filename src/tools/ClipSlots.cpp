#include "tools/ClipSlots.h"

#include "storage/FileIo.h"
#include "storage/TextCodec.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace qb {

namespace {

const QString KCrLf = QStringLiteral("\r\n");

QString StartMarker(int n)
{
    return QStringLiteral("[>%1>]").arg(n);
}

QString EndMarker(int n)
{
    return QStringLiteral("[<%1<]").arg(n);
}

// The text between the line end after the start marker and the line end before the end marker.
QString ReadSlot(const QString& text, int n)
{
    const QString start = StartMarker(n);
    const qsizetype startAt = text.indexOf(start);
    if (startAt < 0)
        return {};
    const qsizetype afterMarker = startAt + start.size();
    const qsizetype endAt = text.indexOf(EndMarker(n), afterMarker);
    if (endAt < 0)
        return {};
    const qsizetype lineEnd = text.indexOf(KCrLf, afterMarker);
    if (lineEnd < 0 || lineEnd >= endAt)
        return {};
    const qsizetype from = lineEnd + KCrLf.size();
    const qsizetype to = endAt >= KCrLf.size() && text.mid(endAt - KCrLf.size(), KCrLf.size()) == KCrLf
        ? endAt - KCrLf.size()
        : endAt;
    if (to <= from)
        return {};
    QString slot = text.mid(from, to - from);
    slot.replace(KCrLf, QStringLiteral("\n"));
    return slot;
}

// A file without a byte-order mark is Windows-1252 as a Windows copy writes it, unless it is
// valid UTF-8 as the desktop's editors write it: Windows-1252 text with letters beyond ASCII is
// hardly ever valid UTF-8.
QString DecodeClippings(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    return DecodeUtf8OrAnsi(bytes);
}

} // namespace

TClipSlots ParseClippings(QByteArrayView bytes)
{
    // As the lines are read and joined again: every line end becomes CR LF.
    const QString text = SplitLines(DecodeClippings(bytes)).join(KCrLf);
    TClipSlots slots;
    for (int n = 0; n < KClipSlotCount; ++n)
        slots[size_t(n)] = ReadSlot(text, n);
    return slots;
}

QByteArray ClippingsBytes(const TClipSlots& slots)
{
    QString text;
    for (int n = 0; n < KClipSlotCount; ++n) {
        text += StartMarker(n) + KCrLf;
        const QString& slot = slots[size_t(n)];
        if (!slot.isEmpty()) {
            QString lines = slot;
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            lines.replace(u'\r', u'\n');
            lines.replace(QStringLiteral("\n"), KCrLf);
            text += lines + KCrLf;
        }
        text += EndMarker(n) + KCrLf + KCrLf;
    }
    return EncodeUtf8WithBom(TrimControls(text));
}

TClipSlots LoadClippings(const QString& fileName)
{
    try {
        const QFileInfo info(fileName);
        if (!info.exists() || info.size() > KMaxClippingsFile)
            return {};
        return ParseClippings(ReadWholeFile(fileName));
    } catch (const std::exception&) {
        return {};
    }
}

void SaveClippings(const QString& fileName, const TClipSlots& slots)
{
    WriteFileAtomically(fileName, ClippingsBytes(slots));
}

} // namespace qb
