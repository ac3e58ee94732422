// Any bytes as datagrams from three senders, and any text sent as a message: the inbox stays
// within its bounds, and a message cut into datagrams comes out of the inbox as it went in.
#include "notify/NetMessage.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Datagrams: each starts with a byte choosing its sender and its length.
    qb::TNetInbox inbox;
    for (qsizetype at = 0; at < bytes.size();) {
        const quint8 head = quint8(bytes.at(at++));
        const QByteArray datagram = bytes.mid(at, head >> 2);
        at += datagram.size();
        const auto message = inbox.Add(QStringLiteral("10.0.0.%1:1").arg(head & 3), datagram);
        if (message)
            (void)qb::NetPopupLines(*message, QStringLiteral("10.0.0.1"));
        Check(inbox.PendingBytes() <= qb::TNetInbox::KMaxBytes * qb::TNetInbox::KMaxSenders);
    }

    // The bytes as a popup string and as a clipboard text: sent and received, unchanged.
    const QString text = QString::fromUtf8(bytes);
    const QString wire = qb::NetMessageText(text, QChar(u'"'), QString(), (data[0] & 1) != 0, text);
    Check(qb::EndsWithTerminator(wire.toUtf8()));
    qb::TNetInbox receiver;
    std::optional<QString> received;
    const QList<QByteArray> datagrams = qb::NetDatagrams(wire);
    for (const QByteArray& datagram : datagrams) {
        Check(datagram.size() <= qb::KDatagramSize);
        // A text whose own "@EOF" and one more character end a datagram ends the message there.
        if (received)
            return 0;
        received = receiver.Add(QStringLiteral("10.0.0.9:1"), datagram);
    }
    if (wire.toUtf8().size() <= qb::TNetInbox::KMaxBytes)
        Check(received == wire);
    return 0;
}
