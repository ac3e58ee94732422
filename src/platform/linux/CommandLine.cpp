/*
 * Turns a parameter text into an argument list with one left-to-right scan that builds the current
 * argument and emits it at each blank, and finds the program's own file through the /proc link.
 */
#include "platform/linux/CommandLine.h"

#include <QFileInfo>

namespace qb {

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

QStringList SplitCommandLine(const QString& text)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (IsBlank(c)) {
            if (inArgument)
                args << std::exchange(current, QString());
            inArgument = false;
            continue;
        }
        // Set before the quote branches, so an empty pair such as '' still yields an empty
        // argument.
        inArgument = true;
        if (c == u'\'') {
            const qsizetype end = text.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            current += text.mid(i + 1, stop - i - 1);
            // Leaves i on the closing quote, or at n when unclosed, so the loop's ++i steps past
            // it.
            i = stop;
        } else if (c == u'"') {
            for (++i; i < n && text.at(i) != u'"'; ++i) {
                if (text.at(i) == u'\\' && i + 1 < n && (text.at(i + 1) == u'"' || text.at(i + 1) == u'\\'))
                    ++i;
                current += text.at(i);
            }
        } else if (c == u'\\' && i + 1 < n
            && (IsBlank(text.at(i + 1)) || text.at(i + 1) == u'"' || text.at(i + 1) == u'\''
                || text.at(i + 1) == u'\\')) {
            current += text.at(++i);
        } else {
            current += c;
        }
    }
    if (inArgument)
        args << current;
    return args;
}

QString OwnProgramFile(const QString& argv0)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self.isEmpty() ? QFileInfo(argv0).absoluteFilePath() : self;
}

} // namespace qb
