#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qb {

// Cuts the call monitor's byte stream into lines (LF or CR LF), however the bytes arrive. A line
// longer than KMaxLine keeps its first KMaxLine bytes; the rest of it is dropped.
class TLineFramer {
public:
    static constexpr qsizetype KMaxLine = 4096;

    // The lines completed by `bytes`, without their ends, decoded from the router's 8-bit text.
    QStringList Add(const QByteArray& bytes);
    void Clear();
    qsizetype Pending() const { return FLine.size(); }

private:
    QByteArray FLine;
    bool FOverlong = false;
};

enum class TCallKind { None, Ring, Call };

// One line of the call monitor: "date;RING;id;caller;callee;line;" or
// "date;CALL;id;extension;own number;called number;line;". Lines of fewer than 5 fields and
// other events have kind None.
struct TCallEvent {
    TCallKind Kind = TCallKind::None;
    // The other party's number without "#", trimmed.
    QString Number;
};
TCallEvent ParseCallLine(const QString& line);

// Whether an event is shown as a popup.
bool Announced(TCallKind kind, bool incoming, bool outgoing);

// The forms a number is looked up in. `Search`: as the local files are searched (the own area
// code put in front of a short local number, leading zeros dropped except from "00..."),
// `Full`: as the web is asked (empty for numbers of 3 characters or fewer).
struct TNumberForms {
    QString Search;
    QString Full;
};
TNumberForms NumberForms(const QString& number, const QString& ownAreaCode);

// What the caller identification found; every part may be empty.
struct TCallerInfo {
    QString Name;
    QString Info;
    QString Location;
    // Extra popup items, each quoted («"Pulse:1" "BGColor:12648486"»).
    QString ExtraItems;
};

// The popup parameter string (quote character '"') announcing a call.
QString CallPopupParams(
    TCallKind kind, const TCallerInfo& caller, const QString& unknownText, const QString& telParams);

// The call history line for a received line: the line trimmed (control characters inside it
// made blanks), then the international number
// and ";" when the information has a space, then the location and ";" when there is one.
QString CallHistoryLine(const QString& line, const TCallerInfo& caller, bool announced);

// The popups of the call history replay: the lines of `history` that start with `date`
// ("dd.mm.yy"), at most the 33 oldest, each as a popup parameter string.
QStringList CallHistoryPopups(const QString& history, const QString& date);

// Text from a web page made plain: HTML character references decoded, line breaks and the popup
// string's quote character made blanks so that it cannot end or add an item.
QString PlainPopupText(const QString& html);

} // namespace qb
