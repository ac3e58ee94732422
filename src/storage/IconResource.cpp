/*
 * Tells whether an icon or cursor file, or the first icon group of a program file, holds an image
 * of a given size.
 */
#include "storage/IconResource.h"

#include "platform/FileView.h"
#include "platform/PeIcons.h"
#include "storage/StorageError.h"

#include <QFile>
#include <QFileInfo>

namespace qb {

bool HasDesiredIcon(const QString& fileName, int iconSize)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    QFile file(fileName);
    // The extension test is case-insensitive. These two formats are read directly from their
    // directory, and other files are read through their icon group.
    if (ext == QStringLiteral("ico") || ext == QStringLiteral("cur")) {
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        TFileView f(file);
        const auto count = f.U16(4);
        // Only the low byte is compared: iconSize 48 gives 48, and 256 gives 0.
        const auto wanted = static_cast<quint8>(iconSize & 0xFF);
        for (int i = 0; count && i < *count; ++i) {
            // Each directory entry is 16 bytes long, starting after a 6-byte header, and its first
            // byte is the width.
            const auto width = f.U8(6 + 16 * qint64(i));
            if (!width) // a directory cut short has no more entries
                return false;
            if (*width == wanted)
                return true;
        }
        return false;
    }
    // Unlike the two icon formats, a file that cannot be opened here is reported as having no such
    // icon rather than raising.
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
