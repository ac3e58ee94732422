#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// Popups and clipboard texts between copies of the bar on one network: the text of a message,
// its datagrams, and the reassembly of the datagrams that arrive. Pure.

// The largest datagram a message is cut into.
inline constexpr int KDatagramSize = 512;

// Where a popup parameter string goes when it is not shown here, read from its lines (the last
// line with each prefix wins; prefixes compare without regard to case).
struct TNetTarget {
    std::optional<QString> Host; // none: broadcast (a clipboard message only); empty: this machine
    std::optional<QString> Port; // the "Port:" value as written
    bool ClipBoard = false; // an "Action:ClipBoard" line
    std::optional<QString> Text; // the "Text:" value, sent instead of the clipboard's text
};
TNetTarget NetTargetOf(const QStringList& lines);

// The UDP port of a "Port:" value: its integer, 12001 when it is not a number; nothing when the
// number is no port (a send to it fails).
std::optional<quint16> NetPortOf(const QString& value);

// The text of a message for the popup parameter string `params` (quote character `sep`, three
// equal characters at its start choose another), ending with the terminator item "@EOF". A
// clipboard message carries `clipText` as Base64 behind the line limit and `genParams`.
QString NetMessageText(
    const QString& params, QChar sep, const QString& genParams, bool clipBoard, const QString& clipText);

// The UTF-8 bytes of `text` cut into datagrams of at most KDatagramSize bytes (the last one
// shorter). An empty text gives no datagram.
QList<QByteArray> NetDatagrams(const QString& text);

// True when `bytes` end with the terminator: "@EOF" followed by exactly one character.
bool EndsWithTerminator(const QByteArray& bytes);

// The popup lines of a complete message `text` from `sender` (dotted address): the sender's
// "From:" line, then the message's items, with the quote character the message chose.
QStringList NetPopupLines(const QString& text, const QString& sender);

// Datagrams collected per sender (address and port) until they end with the terminator. A
// sender's text is bounded (KMaxBytes): a longer one is thrown away up to its terminator. At
// most KMaxSenders are tracked; a new one drops the one heard from least recently.
class TNetInbox {
public:
    static constexpr qsizetype KMaxBytes = 64 * 1024;
    static constexpr int KMaxSenders = 32;

    // Adds one datagram; returns the whole message, decoded, when this datagram completed it.
    std::optional<QString> Add(const QString& sender, const QByteArray& datagram);
    void Clear();
    int SenderCount() const { return int(FSenders.size()); }
    qsizetype PendingBytes() const;

private:
    struct TPending {
        QByteArray Bytes;
        bool Overflowed = false;
        quint64 LastHeard = 0;
    };
    QHash<QString, TPending> FSenders;
    quint64 FCounter = 0;
};

} // namespace qb
