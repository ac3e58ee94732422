/*
 * Turns the byte stream of a telephony line into call events and formats the popup parameters and
 * history lines for them. TLineFramer collects bytes across Add calls into LF-terminated lines
 * decoded as Windows-1252. ParseCallLine reads one line's semicolon fields into a TCallEvent, and
 * Announced decides whether its kind is shown. NumberForms derives the full and searchable forms
 * of a number. The formatting functions pass caller text through PlainPopupText, which decodes
 * HTML references and turns quotes and control characters into spaces before the text goes into
 * the quoted popup items.
 */
#include "telephony/CallLine.h"

#include "storage/TextCodec.h"

#include <QHash>

namespace qb {

// FLine and FOverlong carry an unfinished line from one Add call to the next; only lines ended by
// '\n' are returned.
QStringList TLineFramer::Add(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (!FOverlong) {
            // A line keeps at most KMaxLine bytes. Once more arrive, FOverlong stops any further
            // appending until the '\n', so the returned line is cut to its first KMaxLine bytes.
            const qsizetype room = KMaxLine - FLine.size();
            FLine.append(bytes.constData() + from, qMin(room, stop - from));
            FOverlong = stop - from > room;
        }
        if (end < 0)
            break;
        // Dropping a CR before the LF makes CR LF end lines as well.
        if (FLine.endsWith('\r'))
            FLine.chop(1);
        lines << DecodeWindows1252(FLine);
        FLine.clear();
        FOverlong = false;
        from = end + 1;
    }
    return lines;
}

void TLineFramer::Clear()
{
    // Discards the unfinished line and the overlong state, so the next Add starts a fresh line.
    FLine.clear();
    FOverlong = false;
}

TCallEvent ParseCallLine(const QString& line)
{
    const QStringList fields = line.split(u';');
    TCallEvent event;
    // Field 1 holds the event name; a line with fewer than five fields returns the event as
    // default-constructed.
    if (fields.size() < 5)
        return event;
    const QString name = fields.at(1);
    if (name.compare(QStringLiteral("RING"), Qt::CaseInsensitive) == 0) {
        event.Kind = TCallKind::Ring;
        event.Number = fields.at(3);
    } else if (name.compare(QStringLiteral("CALL"), Qt::CaseInsensitive) == 0) {
        event.Kind = TCallKind::Call;
        // CALL takes its number from field 5, which value() turns into an empty string when the
        // line has only five fields.
        event.Number = fields.value(5);
    } else {
        return event;
    }
    // '#' is removed before trimming: " 0301234#" becomes "0301234".
    event.Number = TrimControls(event.Number.remove(u'#'));
    return event;
}

bool Announced(TCallKind kind, bool incoming, bool outgoing)
{
    return (incoming && kind == TCallKind::Ring) || (outgoing && kind == TCallKind::Call);
}

TNumberForms NumberForms(const QString& number, const QString& ownAreaCode)
{
    TNumberForms forms { number, QString() };
    // Numbers of up to three characters are returned as initialised, without an area code or zero
    // stripping.
    if (number.size() <= 3)
        return forms;
    QString n = number;
    // Up to eight characters without a leading 0 count as local and get the own area code in
    // front. "123456" with area code "030" gives Full "030123456" and Search "30123456".
    if (n.size() <= 8 && !n.startsWith(u'0'))
        n = TrimControls(ownAreaCode) + n;
    forms.Full = n;
    // A "00" prefix keeps Search unchanged; otherwise all leading zeros are stripped.
    if (!n.startsWith(QStringLiteral("00"))) {
        qsizetype zeros = 0;
        while (zeros < n.size() && n.at(zeros) == u'0')
            ++zeros;
        n.remove(0, zeros);
    }
    forms.Search = n;
    return forms;
}

QString CallPopupParams(
    TCallKind kind, const TCallerInfo& caller, const QString& unknownText, const QString& telParams)
{
    const QString name = PlainPopupText(caller.Name);
    const QString title = name.isEmpty() ? unknownText : name;
    QString text = PlainPopupText(caller.Info);
    const QString location = PlainPopupText(caller.Location);
    if (!location.isEmpty())
        text += QStringLiteral("\\n") + location;
    QString icon
        = kind == TCallKind::Call ? QStringLiteral("\"Icon:OT24\"") : QStringLiteral("\"Icon:IN24\"");
    const QString extra = TrimControls(telParams);
    if (!extra.isEmpty())
        icon += u' ' + extra;
    // Title, text and location have had their quotes replaced by PlainPopupText. telParams
    // (trimmed) and ExtraItems are appended as they are.
    QString params = QStringLiteral("\"Title:") + title + QStringLiteral("\" \"Text:") + text
        + QStringLiteral("\" \"Sound:@GLICK\" ") + icon;
    if (!caller.ExtraItems.isEmpty())
        params += u' ' + caller.ExtraItems;
    return params;
}

QString CallHistoryLine(const QString& line, const TCallerInfo& caller, bool announced)
{
    // One line in the file, whatever the router put inside it.
    QString history = TrimControls(line);
    // After trimming, inner control characters such as CR or LF become spaces, so the history
    // entry stays one line.
    for (QChar& c : history)
        if (c.unicode() < 32)
            c = u' ';
    if (!announced)
        return history;
    const QString info = PlainPopupText(caller.Info);
    const QString location = PlainPopupText(caller.Location);
    // Info is appended only when it contains a space. Each appended part ends with ';', so it
    // forms further fields of the line.
    if (info.contains(u' '))
        history += info + u';';
    if (!location.isEmpty())
        history += location + u';';
    return history;
}

QStringList CallHistoryPopups(const QString& history, const QString& date)
{
    QStringList today;
    for (const QString& line : SplitLines(history))
        if (line.left(8) == date)
            today << line;
    QStringList popups;
    // At most the first 33 lines of the day become popups; mid returns fewer when there are fewer.
    for (const QString& line : today.mid(0, 33)) {
        const QStringList fields = line.split(u';');
        if (fields.size() <= 4)
            continue;
        int k = 0;
        QString icon = QStringLiteral("shell32.dll,196");
        // Field 1 is compared case-sensitively here, unlike in ParseCallLine, and other names keep
        // the shell32 icon. For CALL the title comes from field 5, otherwise from field 3, and
        // value() gives empty text for a missing field.
        if (fields.at(1) == QStringLiteral("CALL")) {
            k = 2;
            icon = QStringLiteral("OT24");
        } else if (fields.at(1) == QStringLiteral("RING")) {
            icon = QStringLiteral("IN24");
        }
        popups << QStringLiteral("\"Title:") + PlainPopupText(fields.value(k + 3))
                + QStringLiteral("\" \"Time:") + PlainPopupText(fields.at(0).mid(9, 5))
                + QStringLiteral("\" \"Icon:") + icon + QStringLiteral("\" \"Speed:50\"");
    }
    return popups;
}

namespace {

const QHash<QString, char16_t>& NamedReferences()
{
    // Built once on first use. Lookups are case-sensitive, so "&AMP;" stays literal.
    static const QHash<QString, char16_t> names {
        { QStringLiteral("amp"), u'&' },
        { QStringLiteral("lt"), u'<' },
        { QStringLiteral("gt"), u'>' },
        { QStringLiteral("quot"), u'"' },
        { QStringLiteral("apos"), u'\'' },
        { QStringLiteral("nbsp"), u' ' },
        { QStringLiteral("auml"), u'ä' },
        { QStringLiteral("ouml"), u'ö' },
        { QStringLiteral("uuml"), u'ü' },
        { QStringLiteral("Auml"), u'Ä' },
        { QStringLiteral("Ouml"), u'Ö' },
        { QStringLiteral("Uuml"), u'Ü' },
        { QStringLiteral("szlig"), u'ß' },
        { QStringLiteral("eacute"), u'é' },
        { QStringLiteral("egrave"), u'è' },
        { QStringLiteral("ndash"), u'–' },
        { QStringLiteral("mdash"), u'—' },
    };
    return names;
}

QString DecodeHtml(const QString& html)
{
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        // Only an '&' with a ';' at most ten characters later starts a reference; in "&amp;" the
        // ';' is four characters on.
        const qsizetype semicolon = c == u'&' ? html.indexOf(u';', i + 1) : -1;
        if (semicolon < 0 || semicolon - i > 10) {
            out += c;
            continue;
        }
        const QString ref = html.mid(i + 1, semicolon - i - 1);
        bool ok = false;
        uint code = 0;
        if (ref.startsWith(u'#')) {
            const bool hex = ref.size() > 1 && (ref.at(1) == u'x' || ref.at(1) == u'X');
            // "&#x41;" and "&#65;" both give 0x41. An empty number or a digit outside the base
            // makes toUInt fail and leaves ok false.
            code = ref.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogate values and values past U+10FFFF are copied as literal text.
            ok = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        } else if (NamedReferences().contains(ref)) {
            code = NamedReferences().value(ref);
            ok = true;
        }
        // An unknown or invalid reference copies only the '&'; the characters after it are then
        // copied as ordinary text.
        if (!ok) {
            out += c;
            continue;
        }
        const char32_t point = code;
        // fromUcs4 produces a surrogate pair for code points above U+FFFF.
        out += QString::fromUcs4(&point, 1);
        // Together with the loop's ++i, this continues after the ';'.
        i = semicolon;
    }
    return out;
}

} // namespace

QString PlainPopupText(const QString& html)
{
    QString text = DecodeHtml(html);
    for (QChar& c : text)
        if (c == u'"' || c.unicode() < 32)
            c = u' ';
    return text.trimmed();
}

} // namespace qb
