#pragma once

#include "raster/Bitmap32.h"

#include <QImage>
#include <QString>

#include <functional>

namespace qb {

enum class TSkinKind {
    None, // also an empty name
    Glassy, // the screen under the bar
    Custom, // a picture "CustomSkin..." of the data folder's "Skins/"
    BuiltIn, // the pair "<name>-1.bmp" (switcher), "<name>-2.bmp" (background) beside the program
};

TSkinKind SkinKindOf(const QString& skinName);

// Built-in skin pictures larger than this are not read: the largest BMP the reader accepts at
// its side limit would otherwise be held twice while decoding.
inline constexpr qint64 KMaxSkinFileBytes = 16 << 20;

// Whether a custom skin picture can be used: the file exists and its extension, in lower case
// and with the dot, occurs in the list of picture extensions.
bool IsUsableSkinPicture(const QString& file);

// Where skins are found; both end with '/'.
struct TSkinFolders {
    QString BuiltIn; // the "Skins/" folder beside the program
    QString Custom; // the "Skins/" folder of the data folder
};

// Decodes a picture file of any format the desktop reads; a null image when it cannot.
using TPictureLoader = std::function<QImage(const QString& file)>;

// The skin pictures for `skinName` (anything but "Glassy", whose picture is the screen's). A
// custom skin takes its picture as the background and leaves `switcher` alone; a custom picture
// that exists but cannot be decoded leaves a transparent background and the name. A built-in
// skin takes both of its BMP files. A name that finds no usable file falls back to "None", which
// empties both pictures. Returns the skin name in effect.
QString LoadSkinPictures(const QString& skinName, const TSkinFolders& folders,
    const TPictureLoader& loadPicture, TBitmap32& background, TBitmap32& switcher);

// The built-in skins of `folder`: names whose "-1.bmp" and "-2.bmp" both exist, sorted.
QStringList BuiltInSkins(const QString& folder);

} // namespace qb
