// Any text as what ddcutil prints for "detect" and for "getvcp": reading never fails, names
// only buses it found, and a brightness read has a range to scale by.
#include "platform/linux/Ddc.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text
        = QString::fromLocal8Bit(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<qb::TDdcDisplay> displays = qb::ParseDdcDetect(text);
    for (const qb::TDdcDisplay& display : displays)
        if (display.Bus < 0)
            std::abort();
    const int bus = qb::DdcBusFor(displays, QStringLiteral("DP-1"));
    if (bus < -1)
        std::abort();
    const std::optional<qb::TVcpValue> value = qb::ParseVcpBrief(text);
    if (value && (value->Maximum <= 0 || value->Current < 0))
        std::abort();
    return 0;
}
