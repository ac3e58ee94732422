/*
 * Classifies skin names and loads their pictures into TBitmap32 buffers. For a "CustomSkin..."
 * name, LoadSkinPictures decodes the data folder's file through the caller's loader. Any other
 * name except "None" and "Glassy" is read as a BMP pair through ReadBmpFile and DecodeBmp, and a
 * failure on that path turns into "None". BuiltInSkins lists the BMP pairs present in a folder.
 */
#include "storage/Skins.h"

#include "raster/Bmp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qb {

namespace {

// A name counts as custom when it starts with this prefix, compared case-sensitively.
const QString KCustomPrefix = QStringLiteral("CustomSkin");

void ReadBmpFile(const QString& fileName, TBitmap32& bitmap)
{
    const QFileInfo info(fileName);
    // Both checks, and the open below, throw std::runtime_error, which LoadSkinPictures catches.
    // The read is also capped at KMaxSkinFileBytes, so a file that grew after this check is not
    // read past the limit.
    if (!info.isFile() || info.size() > KMaxSkinFileBytes)
        throw std::runtime_error("skin picture missing or too large");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("skin picture unreadable");
    DecodeBmp(file.read(KMaxSkinFileBytes), bitmap);
}

} // namespace

TSkinKind SkinKindOf(const QString& skinName)
{
    if (skinName.isEmpty() || skinName == QStringLiteral("None"))
        return TSkinKind::None;
    if (skinName == QStringLiteral("Glassy"))
        return TSkinKind::Glassy;
    if (skinName.startsWith(KCustomPrefix))
        return TSkinKind::Custom;
    return TSkinKind::BuiltIn;
}

bool IsUsableSkinPicture(const QString& file)
{
    static const QString extensions
        = QStringLiteral(".bmp.png.gif.iico.jpg.jpeg.tif.tiff.wmp.jxr.hdp.wdp.webp.avif.heic.heif.dng.dds");
    const QFileInfo info(file);
    // The suffix is lowered before the search, so "Sky.PNG" qualifies. A file without an extension
    // is refused by the isEmpty test.
    const QString suffix = info.suffix().toLower();
    return info.isFile() && !suffix.isEmpty() && extensions.contains(u'.' + suffix);
}

QString LoadSkinPictures(const QString& skinName, const TSkinFolders& folders,
    const TPictureLoader& loadPicture, TBitmap32& background, TBitmap32& switcher)
{
    QString name = skinName.isEmpty() ? QStringLiteral("None") : skinName;
    if (name != QStringLiteral("None") && name != QStringLiteral("Glassy")) {
        const QString custom = folders.Custom + name;
        // A custom name whose file is missing, or has an unlisted extension, is tried as a
        // built-in pair instead.
        if (name.startsWith(KCustomPrefix) && IsUsableSkinPicture(custom)) {
            // Without a loader the picture counts as undecodable.
            const QImage picture = loadPicture ? loadPicture(custom) : QImage();
            if (picture.isNull()) {
                // An undecodable picture leaves a 1×1 bitmap cleared to 0 and keeps the custom
                // name rather than "None".
                background.SetSize(1, 1);
                background.Clear(0);
            } else {
                background = TBitmap32::FromImage(picture);
            }
        } else {
            // Both pictures or neither: a half-read pair would mix two skins.
            try {
                // Works on copies, so the caller's bitmaps change only when both reads succeed.
                TBitmap32 newSwitcher = switcher;
                TBitmap32 newBackground = background;
                ReadBmpFile(folders.BuiltIn + name + QStringLiteral("-1.bmp"), newSwitcher);
                ReadBmpFile(folders.BuiltIn + name + QStringLiteral("-2.bmp"), newBackground);
                switcher = std::move(newSwitcher);
                background = std::move(newBackground);
            } catch (const std::exception&) {
                // Any std::exception from either read selects "None", and the block below then
                // empties both pictures.
                name = QStringLiteral("None");
            }
        }
    }
    if (name == QStringLiteral("None")) {
        background.SetSize(0, 0);
        switcher.SetSize(0, 0);
    }
    return name;
}

QStringList BuiltInSkins(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    // QDir::Name sorts the entries, so the names come out in that order.
    for (const QString& file : dir.entryList({ QStringLiteral("*-1.bmp") }, QDir::Files, QDir::Name)) {
        // chopped(6) removes "-1.bmp": "Blue-1.bmp" gives "Blue".
        const QString name = file.chopped(6);
        if (dir.exists(name + QStringLiteral("-2.bmp")))
            names.append(name);
    }
    return names;
}

} // namespace qb
