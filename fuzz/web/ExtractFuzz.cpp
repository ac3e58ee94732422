// A web answer with the markers cut from its first two lines: the value is trimmed and lies in
// the answer after the start marker.
#include "web/Extract.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

using qb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString start = input.section(u'\n', 0, 0);
    const QString end = input.section(u'\n', 1, 1);
    const QString page = input.section(u'\n', 2);
    const QString value = qb::ExtractBetween(page, start, end);
    if (value.isEmpty())
        return 0;
    Check(value.front().unicode() > 32 && value.back().unicode() > 32);
    const qsizetype at = page.indexOf(start);
    Check(at >= 0 && page.indexOf(value, at + start.size()) >= 0);
    return 0;
}
