// Any bytes as "Clippings.txt": reading never fails, and slots that hold no marker text of
// their own are written so that they read back the same.
#include "tools/ClipSlots.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qb::TClipSlots slots = qb::ParseClippings(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const QString& slot : slots)
        if (slot.contains(QLatin1String("[>")) || slot.contains(QLatin1String("[<")))
            return 0;
    if (qb::ParseClippings(qb::ClippingsBytes(slots)) != slots)
        std::abort();
    return 0;
}
