#include "storage/IconResource.h"

#include "platform/PeIcons.h"
#include "storage/StorageError.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace qb {

namespace {

// Bounds-checked little-endian reads at absolute offsets of a file.
class TFileView {
public:
    explicit TFileView(QFile& file)
        : FFile(file)
        , FSize(file.size())
    {
    }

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
        return static_cast<quint16>(b[0] | b[1] << 8);
    }

private:
    QFile& FFile;
    qint64 FSize;
};

} // namespace

bool HasDesiredIcon(const QString& fileName, int iconSize)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    QFile file(fileName);
    if (ext == QStringLiteral("ico") || ext == QStringLiteral("cur")) {
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        TFileView f(file);
        const auto count = f.U16(4);
        const auto wanted = static_cast<quint8>(iconSize & 0xFF);
        for (int i = 0; count && i < *count; ++i) {
            const auto width = f.U8(6 + 16 * qint64(i));
            if (!width) // a directory cut short has no more entries
                return false;
            if (*width == wanted)
                return true;
        }
        return false;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto images = ReadPeIconGroup(file, 0);
    if (!images)
        return false;
    for (const TPeIconImage& image : *images)
        if (image.Width == iconSize && image.Height == iconSize)
            return true;
    return false;
}

} // namespace qb
