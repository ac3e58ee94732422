/*
 * Turns a popup parameter string into a filled TPopup. PopupParamLines cuts the string into
 * "Key:value" lines, TPopupDefaults::Merge mixes in the stack's block of stacking keys,
 * ParsePopupLines reads the lines into the fields, and CompletePopup gives unset fields their
 * defaults, so the calls run in that order. TPopupDefaults keeps its block in FText from one popup
 * to the next, and Merge resets it when the stack is empty. ReadPopupInt is the number reading all
 * numeric keys share, and ClassifyPopupIcon later tells how the completed icon field is drawn.
 */
#include "notify/PopupParams.h"

#include "shell/Target.h"
#include "storage/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdlib>

namespace qb {

namespace {

// Keys and standard values pair up by index, in the order Standard writes them and Record searches
// them.
const std::array<QString, 6> KStackingKeys
    = { QStringLiteral("Speed"), QStringLiteral("Margin"), QStringLiteral("Shadow"),
          QStringLiteral("TopMost"), QStringLiteral("TopDown"), QStringLiteral("Reverse") };
const std::array<int, 6> KStackingStandard = { 750, 2, 0, 1, 0, 0 };

// Every line gets a CR LF after it, the last one included, so {"A:1", "B:2"} gives
// "A:1\r\nB:2\r\n".
QString LinesText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Drops every leading character with code 32 or below; Merge uses it to remove the CR LF that
// Standard puts before its first key.
QString TrimLeftControls(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() <= 32)
        ++i;
    return text.mid(i);
}

// Drops trailing characters with code 32 or below; Merge uses it to remove the CR LF after the
// block's last key.
QString TrimRightControls(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= 32)
        --n;
    return text.left(n);
}

// Only space and tab count, so ReadPopupInt trims them but not CR or LF: "12\r" reads as nothing.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The readings of the numeric keys.
int AbsLow8(const QString& value, int fallback)
{
    const std::optional<qint32> v = ReadPopupInt(value);
    // The magnitude is taken in 64 bits, so INT32_MIN cannot overflow, then reduced: "-300" gives
    // 300 % 256 = 44. Only unreadable text gives the fallback.
    return v ? int(std::llabs(qint64(*v)) % 256) : fallback;
}

int AbsLow16(const QString& value, int fallback)
{
    const std::optional<qint32> v = ReadPopupInt(value);
    // Same as AbsLow8 with a 16-bit range: "-70000" gives 70000 % 65536 = 4464.
    return v ? int(std::llabs(qint64(*v)) % 65536) : fallback;
}

int Clamped(const QString& value, int fallback, int low, int high)
{
    const std::optional<qint32> v = ReadPopupInt(value);
    // Readable values outside the range move to the nearest bound, so "1000" with 25..500 gives
    // 500; only unreadable text gives the fallback.
    return v ? int(qBound(qint64(low), qint64(*v), qint64(high))) : fallback;
}

QString DecodeBase64Utf8(const QString& text)
{
    // With AbortOnBase64DecodingErrors bad input fails as a whole instead of being decoded in
    // part, and the text then comes back unchanged.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return text;
    return QString::fromUtf8(*decoded);
}

} // namespace

std::optional<qint32> ReadPopupInt(const QString& value)
{
    qsizetype i = 0;
    qsizetype n = value.size();
    // Blanks are trimmed from both ends before the sign is looked for, so " -$FF " reads as -255.
    while (i < n && IsBlank(value.at(i)))
        ++i;
    while (n > i && IsBlank(value.at(n - 1)))
        --n;
    bool negative = false;
    // At most one sign, and it must come before a "$" or "0x" prefix.
    if (i < n && (value.at(i) == u'-' || value.at(i) == u'+')) {
        negative = value.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && value.at(i) == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && value.at(i) == u'0' && (value.at(i + 1) == u'x' || value.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    // An empty or all-blank string, or a sign or prefix with no digits after it, reads as nothing.
    if (i >= n)
        return std::nullopt;
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const QChar c = value.at(i);
        int digit = -1;
        if (hex)
            digit = HexDigitValue(c);
        else if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + quint64(digit);
        // Stopping at the first digit that passes 32 bits keeps the 64-bit accumulator from
        // overflowing, however long the text.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    qint64 v = 0;
    if (hex) {
        // Eight hexadecimal digits are a 32-bit pattern ($FFFFFFFF is -1).
        v = qint64(qint32(quint32(magnitude)));
    } else {
        // Decimal keeps the signed range: "-2147483648" is accepted, "2147483648" is not.
        if (magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
            return std::nullopt;
        v = qint64(magnitude);
    }
    if (negative)
        v = -v;
    // Negating a hex pattern can leave the range: "-$80000000" becomes 2147483648 and is rejected,
    // while "-$FFFFFFFF" is -1 negated, giving 1.
    if (v < qint64(INT32_MIN) || v > qint64(INT32_MAX))
        return std::nullopt;
    return qint32(v);
}

QStringList PopupParamLines(const QString& params, QChar sep, const QString& genParams)
{
    // Three equal characters at the start choose the quote: for "'''a' 'b'" q becomes "'" and two
    // of the three are removed, leaving "'a' 'b'".
    QChar q = sep;
    QString rest = params;
    if (rest.size() > 2 && rest.at(0) == rest.at(1) && rest.at(1) == rest.at(2)) {
        q = rest.at(0);
        rest.remove(0, 2);
    }
    QString prefix = TrimControls(genParams);
    if (!prefix.isEmpty())
        prefix += u' ';
    // Wrapping in "q " and " q" puts a cut before the first item and after the last. With quote
    // '"', genParams "\"Mag:50\"" and params "\"Text:hi\"", working is "\" \"Mag:50\" \"Text:hi\"
    // \"" and the split gives "", "Mag:50", "Text:hi", "".
    const QString working = QString(q) + u' ' + prefix + TrimControls(rest) + u' ' + q;
    const QString delimiter = QString(q) + u' ' + q;
    QStringList pieces = working.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    // Without any cut the split leaves one piece, which gives no lines.
    if (pieces.size() < 2)
        return {};
    // The first piece is what stands before the first cut, empty for a well-formed string; the
    // trailing empty piece stays and is skipped later as a line without ":".
    pieces.removeFirst();
    return pieces;
}

bool IsNetworkMessage(const QStringList& lines)
{
    for (const QString& line : lines) {
        // A prefix test on each line in any case, so "host:pc1" counts; one matching line is
        // enough.
        if (line.startsWith(QStringLiteral("Host:"), Qt::CaseInsensitive)
            || line.startsWith(QStringLiteral("Action:ClipBoard"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString TPopupDefaults::Standard()
{
    QString text;
    for (size_t i = 0; i < KStackingKeys.size(); ++i)
        text += QStringLiteral("\r\n") + KStackingKeys[i] + u':' + QString::number(KStackingStandard[i]);
    return text + QStringLiteral("\r\n");
}

QStringList TPopupDefaults::Merge(const QStringList& lines, bool stackEmpty)
{
    QString text;
    // The reset makes FText hold the standard values again before ParsePopupLines records this
    // popup's stacking keys into it. With the block first, the popup's own lines come after it and
    // win; on a non-empty stack the block comes last, so its recorded values override the new
    // popup's own.
    if (stackEmpty) {
        FText = Standard();
        text = TrimLeftControls(FText) + LinesText(lines);
    } else {
        text = LinesText(lines) + TrimRightControls(FText);
    }
    return SplitLines(text);
}

void TPopupDefaults::Record(const QString& key, int value)
{
    for (size_t i = 0; i < KStackingKeys.size(); ++i) {
        // The key matches in any case; the value is written back with the spelling from
        // KStackingKeys.
        if (KStackingKeys[i].compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString standard = KStackingKeys[i] + u':' + QString::number(KStackingStandard[i]);
        // The search is for the standard text "Key:value", so it depends on Merge having reset
        // FText to the standard block for this stack.
        const qsizetype at = FText.indexOf(standard);
        if (at >= 0)
            FText.replace(at, standard.size(), KStackingKeys[i] + u':' + QString::number(value));
        return;
    }
}

void ParsePopupLines(
    const QStringList& lines, TPopup& p, TPopupDefaults& defaults, bool stackEmpty, bool fromNetwork)
{
    // Only icon, sound and action go through this; a network popup keeps environment references in
    // them as plain text.
    const auto expand
        = [fromNetwork](const QString& value) { return fromNetwork ? value : ExpandEnvironment(value); };
    for (const QString& line : lines) {
        // The first colon splits, so "Text:a:b" has the value "a:b"; the key is lower-cased and
        // the value kept untrimmed.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).toLower();
        const QString value = line.mid(colon + 1);
        // A stacking key of the first popup of a stack also sets the stack's defaults.
        int stacking = -1;
        if (key == u"title")
            p.Title = value;
        else if (key == u"text")
            p.Text = value;
        else if (key == u"time")
            p.Time = value;
        else if (key == u"from")
            p.From = value;
        else if (key == u"easein")
            p.EaseIn = value;
        else if (key == u"easeout")
            p.EaseOut = value;
        else if (key == u"easedrop")
            p.EaseDrop = value;
        else if (key == u"fname")
            p.FName = value;
        else if (key == u"icon")
            p.Icon = expand(value);
        else if (key == u"sound")
            p.Sound = expand(value);
        else if (key == u"action")
            p.Action = expand(value);
        else if (key == u"bgcolor")
            p.BGColor = ReadPopupInt(value).value_or(0);
        else if (key == u"txcolor")
            p.TXColor = ReadPopupInt(value).value_or(0);
        else if (key == u"fsize")
            p.FSize = quint16(AbsLow8(value, 18));
        else if (key == u"isize")
            p.ISize = quint8(AbsLow8(value, 0));
        else if (key == u"noline")
            p.NoLine = quint8(AbsLow8(value, 0));
        else if (key == u"delay")
            p.Delay = AbsLow16(value, 0);
        else if (key == u"jump")
            p.Jump = AbsLow16(value, 0);
        else if (key == u"pulse")
            p.Pulse = quint8(AbsLow8(value, 0));
        else if (key == u"maxlines")
            p.MaxLines = quint16(AbsLow16(value, 0));
        else if (key == u"mag")
            p.Mag = Clamped(value, 100, 25, 500);
        else if (key == u"maxwidth")
            p.MaxWidth = quint16(Clamped(value, 255, 48, 65535));
        else if (key == u"maxalpha")
            p.MaxAlpha = quint8(Clamped(value, 255, 48, 255));
        else if (key == u"monitor") {
            // Negative numbers become 0, and only the low byte is kept and reinterpreted as qint8:
            // 3 stays 3, 200 becomes -56.
            const int v = std::max(0, ReadPopupInt(value).value_or(0));
            p.MonitorIdx = qint8(quint8(v & 0xFF));
        } else if (key == u"speed")
            stacking = p.Speed = quint16(qBound(48, AbsLow16(value, 750), 4800));
        else if (key == u"margin")
            stacking = p.Margin = quint8(AbsLow8(value, 2));
        else if (key == u"shadow")
            stacking = p.Shadow = quint8(AbsLow8(value, 0));
        else if (key == u"topmost")
            stacking = p.TopMost = quint8(AbsLow8(value, 1));
        else if (key == u"topdown")
            stacking = p.TopDown = quint8(AbsLow8(value, 0));
        else if (key == u"reverse")
            stacking = p.Reverse = quint8(AbsLow8(value, 0));
        // stacking holds the field after its narrowing, so "Speed:9000" records 4800 and
        // "Margin:300" records 44.
        if (stacking >= 0 && stackEmpty)
            defaults.Record(key, stacking);
    }

    // Everything below applies only to popups whose From is set.
    if (p.From.isEmpty())
        return;
    if (p.Action.compare(QStringLiteral("ClipBoard"), Qt::CaseInsensitive) == 0) {
        if (p.Title.isEmpty())
            p.Title = QStringLiteral("ClipBoard: [IP]");
        if (p.Icon.isEmpty())
            p.Icon = QStringLiteral("shell32.dll,134");
        // Only text passing IsBase64 is decoded; the encoded form is kept in Text64, and CR LF in
        // the decoded text becomes the two characters "\n", which CompletePopup turns back into CR
        // LF.
        if (IsBase64(p.Text)) {
            p.Text64 = p.Text;
            p.Text = DecodeBase64Utf8(p.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        }
    }
    const QString ip = QStringLiteral("[IP]");
    // Only the first "[IP]" in each is replaced by From, so the default title "ClipBoard: [IP]"
    // shows the sender.
    if (const qsizetype at = p.Title.indexOf(ip); at >= 0)
        p.Title.replace(at, ip.size(), p.From);
    if (const qsizetype at = p.Text.indexOf(ip); at >= 0)
        p.Text.replace(at, ip.size(), p.From);
}

void CompletePopup(TPopup& p, const TPopupCompletion& context)
{
    // Literal two-character "\n" sequences become CR LF in title and text.
    p.Title.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    p.Text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    // A file is read only for local popups and only when a reader is given; a reader returning
    // nothing leaves the path as the text.
    if (!context.FromNetwork && context.ReadTextFile
        && p.Text.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) {
        if (std::optional<QString> content = context.ReadTextFile(p.Text))
            p.Text = *content;
    }
    // Any other size, the unset 0 included, becomes 16.
    if (p.ISize != 16 && p.ISize != 32)
        p.ISize = 16;
    // The parser's fallbacks apply only to keys that appear, so a field never named is still 0
    // here and gets its default from these checks.
    if (p.MaxAlpha == 0)
        p.MaxAlpha = 255;
    if (p.MaxWidth == 0)
        p.MaxWidth = 255;
    if (p.MaxLines == 0)
        p.MaxLines = 48;
    if (p.NoLine > 1)
        p.NoLine = 0;
    // Mag is assigned only through Clamped, which keeps 25..500, so it is below 25 only when no
    // "Mag:" line was read; that case gets 100.
    if (p.Mag < 25)
        p.Mag = 100;
    if (p.EaseIn.isEmpty())
        p.EaseIn = QStringLiteral("inOutCubic");
    if (p.EaseOut.isEmpty())
        p.EaseOut = QStringLiteral("inQuad");
    if (p.EaseDrop.isEmpty())
        p.EaseDrop = QStringLiteral("outBounce");
    if (p.FName.isEmpty())
        p.FName = QStringLiteral("Arial");
    // The unset 0 and anything below 18 become 18; anything above 42 becomes 42.
    p.FSize = quint16(qBound(18, int(p.FSize), 42));
    // Only for the first popup of a stack; later popups take these fields from the block Merge
    // puts last.
    if (context.StackEmpty) {
        if (p.Speed < 48)
            p.Speed = 1000;
        if (p.TopDown > 1)
            p.TopDown = 0;
        if (p.Shadow > 1)
            p.Shadow = 0;
        if (p.TopMost > 1)
            p.TopMost = 1;
        if (p.Margin == 0)
            p.Margin = 2;
        if (p.Reverse > 1)
            p.Reverse = 0;
    }
    // An empty icon becomes icon 0 of the program file, and an ".ico" file without an index gets
    // ",0", so ClassifyPopupIcon reads both as file and index.
    if (p.Icon.isEmpty())
        p.Icon = context.ExeFile + QStringLiteral(",0");
    else if (!p.Icon.contains(u',') && p.Icon.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive))
        p.Icon += QStringLiteral(",0");
}

bool IsBase64(const QString& s)
{
    // The length test counts any padding: "QQ==" passes, "QQ=" fails.
    if (s.isEmpty() || s.size() % 4 != 0)
        return false;
    qsizetype n = s.size();
    // At most two trailing "=" are set aside; any "=" left before them fails the character test,
    // so "Q===" is rejected.
    for (int pad = 0; pad < 2 && n > 0 && s.at(n - 1) == u'='; ++pad)
        --n;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
            || c == u'+' || c == u'/';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> ReadPopupTextFile(const QString& path, qint64 limit)
{
    // Only a regular file: opening a named pipe would wait for a writer, and the bar with it.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    // A file that opens but reports itself sequential is refused as well.
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;
    // At most `limit` bytes are read, 1 MiB by default, so a longer file is cut there.
    const QByteArray bytes = file.read(limit);
    // An empty read fails only when QFile reports an error; an empty file still goes to
    // DecodeUtf8OrAnsi.
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    return DecodeUtf8OrAnsi(bytes);
}

TPopupIconRef ClassifyPopupIcon(const QString& icon)
{
    using K = TPopupIconRef::TKind;
    TPopupIconRef ref;
    // Text before the first comma is the file, the rest the index: "shell32.dll,134" gives File
    // "shell32.dll" and Index 134; an unreadable index gives 0. A comma wins over the names below.
    if (icon.contains(u',')) {
        const qsizetype comma = icon.indexOf(u',');
        ref.Kind = K::FileIndex;
        ref.File = icon.left(comma);
        ref.Index = ReadPopupInt(icon.mid(comma + 1)).value_or(0);
        return ref;
    }
    // Names match whole and in any case; text matching none of them stays None, and
    // BuildPopupPicture draws no icon for it.
    if (icon.compare(QStringLiteral("clock"), Qt::CaseInsensitive) == 0)
        ref.Kind = K::Clock;
    else if (icon.compare(QStringLiteral("note"), Qt::CaseInsensitive) == 0)
        ref.Kind = K::Note;
    else if (icon.compare(QStringLiteral("IN24"), Qt::CaseInsensitive) == 0)
        ref.Kind = K::In24;
    else if (icon.compare(QStringLiteral("OT24"), Qt::CaseInsensitive) == 0)
        ref.Kind = K::Out24;
    else if (icon.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        ref.Kind = K::Png;
        ref.File = icon;
    }
    return ref;
}

} // namespace qb
