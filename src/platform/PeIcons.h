#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace qb {

// One image of an icon group held by a Windows program or library file: its size as the group
// lists it (256 stored as 0 is given as 256), its colour depth and its data (a PNG stream or a
// device-independent bitmap followed by its AND mask).
struct TPeIconImage {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    QByteArray Data;
};

// The images of one icon group of a PE file (".exe", ".dll", ".cpl", ".icl"): `index` >= 0 picks
// the group at that position (named groups first, then numbered ones, in directory order), a
// negative `index` the group whose resource id is -index. Nothing when the file is no PE file,
// has no such group or its structures point outside the file. Every offset and size is checked
// against the file's length; the work and memory are bounded whatever the file claims: each
// image is read once, and at most 4 MB of image data in all. An image whose data cannot be found
// or would go past that is listed with empty data. Moves the device's position; any
// thread.
std::optional<QList<TPeIconImage>> ReadPeIconGroup(QIODevice& file, int index);

// The images an icon file (".ico") lists, in its order, as ReadPeIconGroup gives a group's:
// nothing when it is no icon file, the same bounds on the work and memory.
std::optional<QList<TPeIconImage>> ReadIcoImages(QIODevice& file);

// Whether DecodePeIconImage reads the image with its own decoder (16-bit bitmaps and bitmaps
// with channel masks), which the icon decoder of Qt does not read correctly.
bool NeedsOwnDecoder(const TPeIconImage& image);

// The square sizes of the first icon group's images, each once, in group order.
QList<int> PeIconSizes(QIODevice& file);

// One image decoded into ARGB32: PNG data as it is, a bitmap with its AND mask turned into
// alpha (for bitmaps without an alpha channel of their own). Bitmaps of 1, 4, 8, 16, 24 and 32
// bits, 16- and 32-bit ones also with their own channel masks. Null when the data is broken,
// compressed (run-length) or larger than 256 pixels.
QImage DecodePeIconImage(const TPeIconImage& image);

// The image of group `index` to show at `size` pixels: of the images of exactly that size the
// one with the most colours; else the smallest larger one, else the largest. Null when the
// group is missing or none of its images decodes.
QImage PeIcon(QIODevice& file, int index, int size);

// Whether the file's name ends in an extension of Windows program and library files.
bool IsPeIconFileName(const QString& fileName);

} // namespace qb
