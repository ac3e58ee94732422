/*
 * Finds the text between two markers: ExtractBetween makes a closing marker when none is given,
 * finds both markers case-sensitively, and passes the slice to Trimmed.
 */
#include "web/Extract.h"

namespace qb {

namespace {

QString Trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code units 0 to 32 count as blank, so control characters go along with spaces, and an
    // all-blank slice gives empty.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString ExtractBetween(const QString& text, const QString& startTag, const QString& endTag)
{
    QString closing = endTag;
    if (closing.isEmpty()) {
        closing = startTag;
        const qsizetype angle = closing.indexOf(u'<');
        if (angle >= 0)
            closing.insert(angle + 1, u'/');
    }
    if (startTag.isEmpty() || closing.isEmpty())
        return {};
    const qsizetype start = text.indexOf(startTag);
    if (start < 0)
        return {};
    const qsizetype from = start + startTag.size();
    const qsizetype stop = text.indexOf(closing, from);
    if (stop < 0)
        return {};
    return Trimmed(text.mid(from, stop - from));
}

} // namespace qb
