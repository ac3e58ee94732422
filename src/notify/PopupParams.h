#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace qb {

// The fields of one popup, filled from a popup parameter string. All start empty or zero; the
// completion gives the ones left unset their defaults.
struct TPopup {
    QString Title;
    QString Text;
    QString Icon;
    QString Sound;
    QString Time; // shown instead of the current time in the title bar
    QString From; // the sending machine of a popup that came over the network
    QString Action; // what happens when the popup closes
    QString EaseIn;
    QString EaseOut;
    QString EaseDrop;
    QString Text64; // Base64 form of a clipboard text received from the network
    QString FName;
    qint32 BGColor = 0; // $00RRGGBB; 0 = the standard tint, negative = a random one
    qint32 TXColor = 0; // body text colour as $00BBGGRR
    qint32 Delay = 0; // ms until the popup closes by itself; 0 = never
    qint32 Mag = 0; // magnification in percent
    qint32 Jump = 0; // period in ms of the attention jump; 0 = none
    quint16 MaxWidth = 0;
    quint16 MaxLines = 0;
    quint16 Speed = 0; // ms of the slide and of the bounce
    quint16 FSize = 0;
    quint8 MaxAlpha = 0;
    quint8 ISize = 0;
    quint8 Margin = 0;
    quint8 Shadow = 0;
    quint8 TopMost = 0;
    quint8 NoLine = 0;
    quint8 TopDown = 0;
    quint8 Reverse = 0;
    quint8 Pulse = 0;
    bool IsReleased = false;
    qint8 MonitorIdx = 0; // 1-based; 0 or less = the toolbar's monitor

    bool operator==(const TPopup&) const = default;
};

// The lines of a popup parameter string: `params` with `sep` as its quote character (three
// equal characters at its start choose another one), `genParams` (the general prefix setting)
// put in front. Items are enclosed in the quote character and separated by one blank; the
// string is cut at every quote-blank-quote. A string without one such cut gives no lines.
QStringList PopupParamLines(const QString& params, QChar sep, const QString& genParams);

// Lines that go out to other machines instead of becoming a popup here: one of them starts
// with "Host:" or "Action:ClipBoard" (any case).
bool IsNetworkMessage(const QStringList& lines);

// The stacking keys every popup of a stack shares, as the first popup of a stack set them.
class TPopupDefaults {
public:
    // The standard block: CR LF before each of "Speed:750", "Margin:2", "Shadow:0",
    // "TopMost:1", "TopDown:0", "Reverse:0", and after the last.
    static QString Standard();

    // The lines of a new popup with the defaults block merged in. When no popup is on the
    // screen (`stackEmpty`) the block is reset to the standard and goes first, so the popup's
    // own values win; otherwise the current block goes last and wins. Lines holding line
    // breaks come out split.
    QStringList Merge(const QStringList& lines, bool stackEmpty);

    // Records a stacking key's value read from the first popup of a stack: the first
    // occurrence of the key's standard text is replaced by the key and `value`.
    void Record(const QString& key, int value);

    const QString& Text() const { return FText; }

private:
    QString FText = Standard();
};

// Reads the lines into `popup` (later lines win; unknown keys and lines without ":" are
// ignored). `defaults` records the stacking keys when `stackEmpty`. A popup that `fromNetwork`
// takes environment references in its icon, sound and action literally. Then the network
// clipboard rules apply when `From` is set.
void ParsePopupLines(const QStringList& lines, TPopup& popup, TPopupDefaults& defaults, bool stackEmpty,
    bool fromNetwork = false);

// What the completion may read from outside: whether `Text` names a text file and its content.
struct TPopupCompletion {
    bool StackEmpty = true;
    // The program file, whose icon 0 is the default icon.
    QString ExeFile;
    // The content of a ".txt" file, or nothing when it is not a readable file. Not asked for
    // popups from the network. Empty: such texts stay as they are.
    std::function<std::optional<QString>(const QString&)> ReadTextFile;
    bool FromNetwork = false;
};

// Fills in the defaults of a parsed popup: "\n" line breaks, a text file's content, the bounds
// and defaults of the numbers and names, the stacking keys of the first popup of a stack and
// the icon reference.
void CompletePopup(TPopup& popup, const TPopupCompletion& context);

// True for a non-empty string whose length is a multiple of 4 and which holds only Base64
// characters, with at most two "=" at its end.
bool IsBase64(const QString& s);

// The text a popup parameter string gives for an integer: decimal or "$" hexadecimal (32-bit
// pattern) with an optional sign and surrounding blanks; nothing for anything else or values
// outside 32 bits.
std::optional<qint32> ReadPopupInt(const QString& value);

// The content of a text file for TPopupCompletion::ReadTextFile: UTF-8 with a byte-order mark,
// else Windows-1252; at most `limit` bytes are read. Nothing when it is not a regular file or
// cannot be read.
std::optional<QString> ReadPopupTextFile(const QString& path, qint64 limit = 1 << 20);

// How a completed icon reference is drawn.
struct TPopupIconRef {
    enum class TKind { None, Clock, Note, In24, Out24, FileIndex, Png };
    TKind Kind = TKind::None;
    QString File; // FileIndex and Png
    int Index = 0; // FileIndex
};
TPopupIconRef ClassifyPopupIcon(const QString& icon);

} // namespace qb
