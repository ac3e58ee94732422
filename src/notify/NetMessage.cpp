/*
 * Builds the text of a network popup or clipboard message, cuts it into datagrams, gathers the
 * datagrams that arrive from each sender and splits a finished message into popup lines.
 * NetMessageText quotes its items with the chosen quote character and ends with the "@EOF" item.
 * NetDatagrams cuts the UTF-8 bytes. TNetInbox::Add joins a sender's bytes until
 * EndsWithTerminator finds that item, and NetPopupLines splits the decoded text.
 */
#include "notify/NetMessage.h"

#include "storage/TextCodec.h"

#include <algorithm>

namespace qb {

namespace {

const QString KTerminator = QStringLiteral("@EOF");

// The value behind `prefix` when `line` starts with it (any case).
std::optional<QString> ValueAfter(const QString& line, QLatin1StringView prefix)
{
    // The value is the rest of the line, untrimmed: "port: 80" gives " 80".
    if (!line.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    return line.mid(prefix.size());
}

} // namespace

TNetTarget NetTargetOf(const QStringList& lines)
{
    TNetTarget target;
    for (const QString& line : lines) {
        if (const auto host = ValueAfter(line, QLatin1StringView("Host:")))
            target.Host = *host;
        if (const auto port = ValueAfter(line, QLatin1StringView("Port:")))
            target.Port = *port;
        if (line.startsWith(QLatin1StringView("Action:ClipBoard"), Qt::CaseInsensitive))
            target.ClipBoard = true;
        if (const auto text = ValueAfter(line, QLatin1StringView("Text:")))
            target.Text = *text;
    }
    return target;
}

// For example, " 80 " gives 80, "" and "abc" give 12001, and "70000" and "-1" give nothing.
std::optional<quint16> NetPortOf(const QString& value)
{
    bool ok = false;
    const qlonglong port = value.trimmed().toLongLong(&ok);
    if (!ok)
        return quint16(12001);
    if (port < 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

QString NetMessageText(
    const QString& params, QChar sep, const QString& genParams, bool clipBoard, const QString& clipText)
{
    QChar q = sep;
    QString rest = params;
    // Three equal leading characters choose the quote. Two of them are dropped so the text still
    // opens with one quote: "###A# #B#" leaves "#A# #B#" with '#' as the quote.
    if (rest.size() > 2 && rest.at(0) == rest.at(1) && rest.at(1) == rest.at(2)) {
        q = rest.at(0);
        rest.remove(0, 2);
    }
    // The receiver takes the double quote unless the text starts with three equal characters.
    QString text = q == u'"' ? QString() : QString(q) + q;
    if (clipBoard) {
        text += QString(q) + QStringLiteral("MaxLines:5") + q + u' ';
        const QString prefix = TrimControls(genParams);
        if (!prefix.isEmpty())
            text += prefix + u' ';
    }
    text += TrimControls(rest);
    if (clipBoard) {
        // Base64 keeps the quote characters and line breaks of the clipboard text out of the
        // message.
        const QByteArray base64 = clipText.toUtf8().toBase64();
        text += u' ' + QString(q) + QStringLiteral("Text:") + QString::fromLatin1(base64) + q;
    }
    text += u' ' + QString(q) + KTerminator + q;
    return text;
}

// Cuts bytes, not characters, so one character may span two datagrams; the inbox decodes only the
// joined bytes. For example, 1100 bytes give datagrams of 512, 512 and 76 bytes.
QList<QByteArray> NetDatagrams(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QList<QByteArray> datagrams;
    for (qsizetype at = 0; at < bytes.size(); at += KDatagramSize)
        datagrams << bytes.mid(at, KDatagramSize);
    return datagrams;
}

bool EndsWithTerminator(const QByteArray& bytes)
{
    qsizetype last = bytes.size() - 1;
    // The last character may take up to four bytes: step back over its continuation bytes.
    for (int i = 0; i < 3 && last > 0 && (quint8(bytes.at(last)) & 0xC0) == 0x80; ++i)
        --last;
    // For text ending with "@EOF" and its closing quote, the quote sits at `last`, and the four
    // bytes before it must be "@EOF".
    return last >= 4 && bytes.mid(last - 4, 4) == "@EOF";
}

QStringList NetPopupLines(const QString& text, const QString& sender)
{
    QChar q = u'"';
    QString rest = text;
    if (rest.size() > 2 && rest.at(0) == rest.at(1) && rest.at(1) == rest.at(2)) {
        q = rest.at(0);
        rest.remove(0, 2);
    }
    const QString working
        = QString(q) + u' ' + q + QStringLiteral("From:") + sender + q + u' ' + rest + u' ' + q;
    QStringList pieces = working.split(QString(q) + u' ' + q, Qt::KeepEmptyParts, Qt::CaseSensitive);
    pieces.removeFirst();
    return pieces;
}

std::optional<QString> TNetInbox::Add(const QString& sender, const QByteArray& datagram)
{
    auto it = FSenders.find(sender);
    if (it == FSenders.end()) {
        // A linear scan finds the sender heard from least recently by its LastHeard stamp, which
        // grows with every datagram.
        if (FSenders.size() >= KMaxSenders) {
            const auto oldest = std::min_element(FSenders.begin(), FSenders.end(),
                [](const TPending& a, const TPending& b) { return a.LastHeard < b.LastHeard; });
            FSenders.erase(oldest);
        }
        it = FSenders.insert(sender, TPending {});
    }
    TPending& pending = it.value();
    pending.LastHeard = ++FCounter;
    if (!pending.Overflowed) {
        // A sender may hold exactly KMaxBytes. Once a datagram would take it past that, the bytes
        // are dropped and later datagrams are not kept.
        if (pending.Bytes.size() + datagram.size() > KMaxBytes) {
            pending.Overflowed = true;
            pending.Bytes.clear();
        } else {
            pending.Bytes += datagram;
        }
    }
    // An overflowed text waits for its own terminator, which ends it unseen.
    const bool complete = EndsWithTerminator(pending.Overflowed ? datagram : pending.Bytes);
    if (!complete)
        return std::nullopt;
    std::optional<QString> message;
    // The entry is removed either way; an overflowed message returns nothing.
    if (!pending.Overflowed)
        message = QString::fromUtf8(pending.Bytes);
    FSenders.erase(it);
    return message;
}

void TNetInbox::Clear()
{
    FSenders.clear();
}

qsizetype TNetInbox::PendingBytes() const
{
    qsizetype total = 0;
    for (const TPending& pending : FSenders)
        total += pending.Bytes.size();
    return total;
}

} // namespace qb
