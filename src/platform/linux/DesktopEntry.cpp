/*
 * Reads desktop entry files and turns their Exec line into an argument list. ParseDesktopEntry
 * unescapes each value of the [Desktop Entry] group as it reads it; SplitExec then applies the
 * Exec quoting rules to that unescaped text, and ExpandExec replaces the field codes in the
 * resulting tokens. The two escape passes must run in that order, since sequences the first pass
 * leaves alone are read by the second.
 */
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qb {

namespace {

QString UnescapeString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is copied as it stands.
        if (c != u'\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += u' ';
            break;
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '\\':
            out += u'\\';
            break;
        default:
            // Not a string escape: left for the Exec quoting (\" \$ \`) to read.
            out += c;
            out += next;
            break;
        }
    }
    return out;
}

bool IsTrue(const QString& value)
{
    // Only the exact word true, after trimming, counts; "True" or "1" read as false.
    return value.trimmed() == QStringLiteral("true");
}

QString AsUrl(const QString& file)
{
    const QUrl url(file);
    // A single-letter scheme, as in "C:/dir", is not taken as a URL and falls through to the
    // local-file case.
    if (url.isValid() && url.scheme().size() > 1)
        return file;
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString AsPath(const QString& file)
{
    const QUrl url(file);
    // file URLs become local paths; anything else, plain paths included, passes unchanged.
    if (url.isLocalFile())
        return url.toLocalFile();
    return file;
}

} // namespace

QString LocalisedName(const TDesktopEntry& entry, const QString& locale)
{
    // "de_DE.UTF-8@euro": de_DE@euro, de_DE, de@euro, de.
    QString lang = locale;
    QString modifier;
    // The modifier is split off before the encoding is dropped, since truncating at '.' would also
    // discard the '@' part that follows it.
    if (const qsizetype at = lang.indexOf(u'@'); at >= 0) {
        modifier = lang.mid(at);
        lang.truncate(at);
    }
    if (const qsizetype dot = lang.indexOf(u'.'); dot >= 0)
        lang.truncate(dot);
    const QString language = lang.section(u'_', 0, 0);
    const QString keys[] = { QString(lang + modifier), lang, QString(language + modifier), language };
    for (const QString& key : keys) {
        const QString name = entry.LocalNames.value(key);
        // An empty locale gives empty keys, which are skipped, so the plain Name is returned.
        if (!key.isEmpty() && !name.isEmpty())
            return name;
    }
    return entry.Name;
}

TDesktopEntry ParseDesktopEntry(const QByteArray& bytes)
{
    TDesktopEntry entry;
    bool inMainGroup = false;
    // Each line is trimmed after splitting on '\n', so '\r' line ends and indentation are dropped.
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Only the exact [Desktop Entry] header opens the group; keys under any other group,
            // or before any header, are ignored.
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 also rejects a line starting with '=', which has no key.
        if (!inMainGroup || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = UnescapeString(line.mid(eq + 1).trimmed());
        // A later duplicate of a key overwrites the earlier one. For "Name[de]" the locale is
        // key.mid(5, 8 - 6) = "de", the text between the brackets.
        if (key == QStringLiteral("Type"))
            entry.Type = value;
        else if (key == QStringLiteral("Name"))
            entry.Name = value;
        else if (key.startsWith(QStringLiteral("Name[")) && key.endsWith(u']'))
            entry.LocalNames.insert(key.mid(5, key.size() - 6), value);
        else if (key == QStringLiteral("Icon"))
            entry.Icon = value;
        else if (key == QStringLiteral("Exec"))
            entry.Exec = value;
        else if (key == QStringLiteral("TryExec"))
            entry.TryExec = value;
        else if (key == QStringLiteral("Path"))
            entry.Path = value;
        else if (key == QStringLiteral("URL"))
            entry.Url = value;
        else if (key == QStringLiteral("Terminal"))
            entry.Terminal = IsTrue(value);
        else if (key == QStringLiteral("Hidden"))
            entry.Hidden = IsTrue(value);
    }
    return entry;
}

std::optional<QStringList> SplitExec(const QString& exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Unlike SplitCommandLine, only '"' quotes here and a backslash outside quotes is an
        // ordinary character.
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                args << std::exchange(current, QString());
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c != u'"') {
            current += c;
            continue;
        }
        bool closed = false;
        for (++i; i < exec.size(); ++i) {
            const QChar q = exec.at(i);
            if (q == u'"') {
                closed = true;
                break;
            }
            // Inside quotes a backslash before any other character stays in the argument together
            // with that character.
            if (q == u'\\' && i + 1 < exec.size()) {
                const QChar next = exec.at(i + 1);
                if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
                    current += next;
                    ++i;
                    continue;
                }
            }
            current += q;
        }
        if (!closed)
            return std::nullopt;
    }
    if (inArgument)
        args << current;
    return args;
}

std::optional<QStringList> ExpandExec(
    const TDesktopEntry& entry, const QStringList& files, const QString& entryFile)
{
    const std::optional<QStringList> tokens = SplitExec(entry.Exec);
    // An Exec of only blanks splits into no tokens and is rejected like a malformed one.
    if (!tokens || tokens->isEmpty())
        return std::nullopt;

    QStringList paths;
    QStringList urls;
    for (const QString& f : files) {
        paths << AsPath(f);
        urls << AsUrl(f);
    }

    QStringList args;
    bool tookFiles = false;
    for (const QString& token : *tokens) {
        if (token == QStringLiteral("%F") || token == QStringLiteral("%U")) {
            // A standalone %F or %U adds one argument per file, and none when there are no files.
            args << (token == QStringLiteral("%F") ? paths : urls);
            tookFiles = true;
            continue;
        }
        if (token == QStringLiteral("%f") || token == QStringLiteral("%u")) {
            // With no files nothing is added, but the files still count as taken.
            if (!files.isEmpty())
                args << (token == QStringLiteral("%f") ? paths.first() : urls.first());
            tookFiles = true;
            continue;
        }
        if (token == QStringLiteral("%i")) {
            // %i as a whole token adds two arguments, or none when the entry has no icon.
            if (!entry.Icon.isEmpty())
                args << QStringLiteral("--icon") << entry.Icon;
            continue;
        }
        if (token.isEmpty()) {
            // An empty quoted pair ("") stays an empty argument.
            args << token;
            continue;
        }
        // An argument made of codes alone that expand to nothing vanishes.
        QString arg;
        bool literal = false;
        for (qsizetype i = 0; i < token.size(); ++i) {
            if (token.at(i) != u'%' || i + 1 >= token.size()) {
                arg += token.at(i);
                literal = true;
                continue;
            }
            const char16_t code = token.at(++i).unicode();
            switch (code) {
            case '%':
                arg += u'%';
                literal = true;
                break;
            case 'f':
                tookFiles = true;
                arg += paths.value(0);
                break;
            case 'u':
                tookFiles = true;
                arg += urls.value(0);
                break;
            case 'F':
                tookFiles = true;
                arg += paths.join(u' ');
                break;
            case 'U':
                tookFiles = true;
                arg += urls.join(u' ');
                break;
            case 'i':
                arg += entry.Icon;
                break;
            case 'c':
                arg += entry.Name;
                break;
            case 'k':
                arg += entryFile;
                break;
            default:
                // %d %D %n %N %v %m are deprecated and unknown codes have no value.
                break;
            }
        }
        // Example: "--name=%c" always stays because of its literal text, while a token of just
        // "%k" with an empty entryFile is dropped.
        if (literal || !arg.isEmpty())
            args << arg;
    }
    // The files are appended as local paths when no file code appeared anywhere.
    if (!tookFiles)
        args << paths;
    // The first argument is the program, so an empty one, e.g. from an Exec starting with "", is
    // rejected.
    if (args.isEmpty() || args.first().isEmpty())
        return std::nullopt;
    return args;
}

} // namespace qb
