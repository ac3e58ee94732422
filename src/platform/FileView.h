#pragma once

#include <QIODevice>
#include <QtEndian>

#include <optional>

namespace qb {

// Bounds-checked little-endian reads at absolute offsets of a device, for the readers of
// binary files that may lie about their sizes and offsets.
class TFileView {
public:
    explicit TFileView(QIODevice& file)
        : FFile(file)
        , FSize(file.size())
    {
    }

    qint64 Size() const { return FSize; }
    bool Read(qint64 offset, void* into, qint64 count)
    {
        if (offset < 0 || count < 0 || offset > FSize || count > FSize - offset || !FFile.seek(offset))
            return false;
        return FFile.read(static_cast<char*>(into), count) == count;
    }
    std::optional<quint8> U8(qint64 offset)
    {
        unsigned char b = 0;
        return Read(offset, &b, 1) ? std::optional<quint8>(b) : std::nullopt;
    }
    std::optional<quint16> U16(qint64 offset)
    {
        unsigned char b[2];
        if (!Read(offset, b, 2))
            return std::nullopt;
        return qFromLittleEndian<quint16>(b);
    }
    std::optional<quint32> U32(qint64 offset)
    {
        unsigned char b[4];
        if (!Read(offset, b, 4))
            return std::nullopt;
        return qFromLittleEndian<quint32>(b);
    }

private:
    QIODevice& FFile;
    qint64 FSize;
};

} // namespace qb
