// Any bytes as a Windows program or library file, or as an icon file, whose icons are read: no
// crash, no read outside the file, images no larger than an icon can be, bounded time and memory.
#include "platform/PeIcons.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    for (int index : { 0, 1, -1, -2 }) {
        const auto images = qb::ReadPeIconGroup(buffer, index);
        if (!images)
            continue;
        for (const qb::TPeIconImage& image : *images)
            if (image.Width < 1 || image.Width > 256 || image.Height < 1 || image.Height > 256
                || image.Data.size() > qsizetype(size))
                std::abort();
    }
    for (int side : { 16, 32 }) {
        const QImage icon = qb::PeIcon(buffer, 0, side);
        if (!icon.isNull() && (icon.width() > 256 || icon.height() > 256))
            std::abort();
    }
    for (int side : qb::PeIconSizes(buffer))
        if (side < 1 || side > 256)
            std::abort();
    if (const auto listed = qb::ReadIcoImages(buffer)) {
        qsizetype total = 0;
        for (const qb::TPeIconImage& image : *listed) {
            total += image.Data.size();
            const QImage decoded = qb::DecodePeIconImage(image);
            if (!decoded.isNull() && (decoded.width() > 256 || decoded.height() > 256))
                std::abort();
        }
        if (total > qsizetype(size))
            std::abort();
    }
    return 0;
}
