#include "platform/PeIcons.h"

#include "platform/FileView.h"

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

namespace qb {

namespace {

constexpr quint32 KIconType = 3;
constexpr quint32 KGroupIconType = 14;
constexpr quint32 KHighBit = 0x80000000u;
constexpr int KMaxSections = 96;
constexpr int KMaxGroupImages = 64;
// A 256-pixel image with 32 bits and its mask needs about 270 KB; PNG data is smaller.
constexpr quint32 KMaxImageBytes = 1 << 20;
// All images of a group together: entries may name one image many times, or data entries of
// different images overlap, so a small file could otherwise ask for many times its size.
constexpr qint64 KMaxGroupBytes = 4 << 20;
constexpr int KMaxSide = 256;

struct TSection {
    quint32 VirtualAddress = 0;
    quint32 VirtualSize = 0;
    quint32 RawSize = 0;
    quint32 RawOffset = 0;
};

// The resource tree of a PE file: its sections and the file offset of its root directory.
class TResources {
public:
    explicit TResources(TFileView& f)
        : F(f)
    {
    }

    bool Open()
    {
        if (F.U16(0) != quint16(0x5A4D)) // "MZ"
            return false;
        const auto peOffset = F.U32(0x3C);
        if (!peOffset || F.U32(*peOffset) != quint32(0x00004550)) // "PE\0\0"
            return false;
        const qint64 coff = qint64(*peOffset) + 4;
        const auto sectionCount = F.U16(coff + 2);
        const auto optionalSize = F.U16(coff + 16);
        const qint64 opt = coff + 20;
        const auto magic = F.U16(opt);
        if (!sectionCount || !optionalSize || !magic)
            return false;
        qint64 directories = 0;
        qint64 directoryCountAt = 0;
        if (*magic == 0x10B) {
            directoryCountAt = opt + 92;
            directories = opt + 96;
        } else if (*magic == 0x20B) {
            directoryCountAt = opt + 108;
            directories = opt + 112;
        } else {
            return false;
        }
        const auto directoryCount = F.U32(directoryCountAt);
        if (!directoryCount || *directoryCount < 3)
            return false;
        const auto resourceRva = F.U32(directories + 2 * 8);
        if (!resourceRva || *resourceRva == 0)
            return false;
        const qint64 table = opt + *optionalSize;
        for (int i = 0; i < qMin<int>(*sectionCount, KMaxSections); ++i) {
            const qint64 at = table + 40 * qint64(i);
            const auto vsize = F.U32(at + 8), vaddr = F.U32(at + 12), rsize = F.U32(at + 16),
                       roff = F.U32(at + 20);
            if (!vsize || !vaddr || !rsize || !roff)
                return false;
            FSections.append({ *vaddr, *vsize, *rsize, *roff });
        }
        const auto root = FileOffset(*resourceRva);
        if (!root)
            return false;
        FRoot = *root;
        return true;
    }

    // The file offset of a relative virtual address; only addresses backed by file data count.
    std::optional<qint64> FileOffset(quint32 rva) const
    {
        for (const TSection& s : FSections) {
            if (rva < s.VirtualAddress)
                continue;
            const quint32 delta = rva - s.VirtualAddress;
            if (delta < s.RawSize && delta < qMax(s.VirtualSize, s.RawSize))
                return qint64(s.RawOffset) + delta;
        }
        return std::nullopt;
    }

    qint64 Root() const { return FRoot; }

    // A directory's entries: 16 bytes of header, then named entries, then numbered entries, 8
    // bytes each.
    std::optional<int> EntryCount(qint64 dir)
    {
        const auto named = F.U16(dir + 12), numbered = F.U16(dir + 14);
        if (!named || !numbered)
            return std::nullopt;
        return int(*named) + int(*numbered);
    }
    static qint64 Entry(qint64 dir, int i) { return dir + 16 + 8 * qint64(i); }

    // The subdirectory an entry points to; nothing for a leaf or a pointer back into the tree
    // before it (which could make a walk go round).
    std::optional<qint64> Subdirectory(qint64 entry)
    {
        const auto offset = F.U32(entry + 4);
        if (!offset || !(*offset & KHighBit))
            return std::nullopt;
        const qint64 at = FRoot + (*offset & ~KHighBit);
        if (at <= entry)
            return std::nullopt;
        return at;
    }

    // The subdirectory of the numbered entry `id` in `dir`. A directory's numbered entries are
    // read in one piece, once (a library may list thousands of icons).
    std::optional<qint64> Numbered(qint64 dir, quint32 id)
    {
        auto cached = FNumbered.constFind(dir);
        if (cached == FNumbered.cend()) {
            const auto named = F.U16(dir + 12), numbered = F.U16(dir + 14);
            if (!named || !numbered)
                return std::nullopt;
            TEntries entries { Entry(dir, *named), QByteArray(8 * qsizetype(*numbered), Qt::Uninitialized) };
            if (!F.Read(entries.First, entries.Bytes.data(), entries.Bytes.size()))
                return std::nullopt;
            cached = FNumbered.insert(dir, entries);
        }
        const auto* e = reinterpret_cast<const uchar*>(cached->Bytes.constData());
        for (qsizetype at = 0; at < cached->Bytes.size(); at += 8)
            if (qFromLittleEndian<quint32>(e + at) == id)
                return Subdirectory(cached->First + at);
        return std::nullopt;
    }

    // The data of the first language of a name's directory, at most `limit` bytes long.
    std::optional<QByteArray> FirstLanguageData(qint64 languages, quint32 limit)
    {
        const auto count = EntryCount(languages);
        if (!count || *count == 0)
            return std::nullopt;
        const auto dataEntryOffset = F.U32(Entry(languages, 0) + 4);
        if (!dataEntryOffset || (*dataEntryOffset & KHighBit))
            return std::nullopt;
        const qint64 dataEntry = FRoot + *dataEntryOffset;
        const auto dataRva = F.U32(dataEntry);
        const auto dataSize = F.U32(dataEntry + 4);
        if (!dataRva || !dataSize || *dataSize > limit)
            return std::nullopt;
        const auto data = FileOffset(*dataRva);
        if (!data || *dataSize > F.Size() - *data)
            return std::nullopt;
        QByteArray bytes(qsizetype(*dataSize), Qt::Uninitialized);
        if (!F.Read(*data, bytes.data(), *dataSize))
            return std::nullopt;
        return bytes;
    }

private:
    struct TEntries {
        qint64 First = 0; // file offset of the first numbered entry
        QByteArray Bytes;
    };
    TFileView& F;
    QList<TSection> FSections;
    qint64 FRoot = 0;
    QHash<qint64, TEntries> FNumbered;
};

// Where a bitmap's parts lie: checked before a decoder sees it, so it is a plain (uncompressed)
// bitmap of at most 256 pixels whose rows, palette and mask fit into the data.
struct TBitmapLayout {
    int Width = 0;
    int Height = 0;
    int Bits = 0;
    qint64 MaskAt = 0;
    qint64 MaskRow = 0;
    // 16-bit images and images with their own channel masks are decoded here; the masks of
    // red, green and blue (5-5-5 for a plain 16-bit image).
    bool OwnChannels = false;
    qint64 PixelsAt = 0;
    qint64 PixelRow = 0;
    quint32 Masks[3] = {};
};

// A channel mask: one run of set bits.
bool IsChannelMask(quint32 mask)
{
    if (mask == 0)
        return false;
    const quint32 run = mask >> qCountTrailingZeroBits(mask);
    return (run & (run + 1)) == 0;
}

std::optional<TBitmapLayout> BitmapLayout(const QByteArray& data)
{
    if (data.size() < 40)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(d);
    const qint32 width = qFromLittleEndian<qint32>(d + 4);
    const qint32 doubleHeight = qFromLittleEndian<qint32>(d + 8);
    const quint16 bits = qFromLittleEndian<quint16>(d + 14);
    const quint32 compression = qFromLittleEndian<quint32>(d + 16);
    const quint32 used = qFromLittleEndian<quint32>(d + 32);
    constexpr quint32 KPlain = 0, KChannelMasks = 3;
    if (headerSize != 40 || width <= 0 || width > KMaxSide || doubleHeight <= 0 || doubleHeight > 2 * KMaxSide
        || doubleHeight % 2 != 0)
        return std::nullopt;
    // Run-length and other compressed images are not read.
    if (compression == KChannelMasks ? (bits != 16 && bits != 32)
                                     : compression != KPlain
                || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return std::nullopt;
    TBitmapLayout layout;
    layout.Width = width;
    layout.Height = doubleHeight / 2;
    layout.Bits = bits;
    layout.OwnChannels = bits == 16 || compression == KChannelMasks;
    qint64 tables = 0;
    if (compression == KChannelMasks) {
        if (data.size() < 40 + 12)
            return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            layout.Masks[i] = qFromLittleEndian<quint32>(d + 40 + 4 * i);
            if (!IsChannelMask(layout.Masks[i]) || (bits == 16 && layout.Masks[i] > 0xFFFF))
                return std::nullopt;
        }
        tables = 12;
    } else if (bits == 16) {
        layout.Masks[0] = 0x7C00;
        layout.Masks[1] = 0x03E0;
        layout.Masks[2] = 0x001F;
    }
    const qint64 colours = bits <= 8 ? (used != 0 && used < (1u << bits) ? used : (1u << bits)) : 0;
    const qint64 colourRow = (qint64(width) * bits + 31) / 32 * 4;
    layout.PixelsAt = 40 + tables + 4 * colours;
    layout.PixelRow = colourRow;
    layout.MaskRow = (qint64(width) + 31) / 32 * 4;
    layout.MaskAt = layout.PixelsAt + layout.Height * colourRow;
    if (layout.MaskAt + layout.Height * layout.MaskRow > data.size())
        return std::nullopt;
    return layout;
}

// The AND mask as alpha (a set bit is transparent), for bitmaps without alpha of their own:
// fewer than 32 bits, or 32 bits whose alpha is 0 throughout.
void MaskToAlpha(QImage& image, const QByteArray& data, const TBitmapLayout& layout)
{
    if (image.width() != layout.Width || image.height() != layout.Height)
        return;
    if (layout.Bits == 32) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) != 0)
                    return;
        }
    }
    const auto* mask = reinterpret_cast<const uchar*>(data.constData()) + layout.MaskAt;
    for (int y = 0; y < image.height(); ++y) {
        // Rows are stored from the bottom up.
        const uchar* bitsRow = mask + (layout.Height - 1 - y) * layout.MaskRow;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool clear = (bitsRow[x / 8] >> (7 - x % 8)) & 1;
            row[x] = clear ? qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 0) : (row[x] | 0xFF000000u);
        }
    }
}

// A 16-bit image or one with channel masks: each channel scaled to 0..255, alpha 0 (the AND mask
// gives it).
QImage DecodeChannels(const QByteArray& data, const TBitmapLayout& layout)
{
    QImage image(layout.Width, layout.Height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    int shift[3];
    quint64 top[3];
    for (int i = 0; i < 3; ++i) {
        shift[i] = int(qCountTrailingZeroBits(layout.Masks[i]));
        top[i] = layout.Masks[i] >> shift[i];
    }
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    for (int y = 0; y < layout.Height; ++y) {
        // Rows are stored from the bottom up.
        const uchar* row = d + layout.PixelsAt + (layout.Height - 1 - y) * layout.PixelRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.Width; ++x) {
            const quint32 value = layout.Bits == 16 ? qFromLittleEndian<quint16>(row + 2 * x)
                                                    : qFromLittleEndian<quint32>(row + 4 * x);
            int c[3];
            for (int i = 0; i < 3; ++i)
                c[i] = int((quint64((value & layout.Masks[i]) >> shift[i]) * 255 + top[i] / 2) / top[i]);
            out[x] = qRgba(c[0], c[1], c[2], 0);
        }
    }
    return image;
}

// An icon file in memory holding the one image, for the icon decoder.
QByteArray AsIconFile(const TPeIconImage& image)
{
    QByteArray file(6 + 16, '\0');
    auto* d = reinterpret_cast<uchar*>(file.data());
    qToLittleEndian<quint16>(1, d + 2);
    qToLittleEndian<quint16>(1, d + 4);
    d[6] = static_cast<uchar>(image.Width & 0xFF);
    d[7] = static_cast<uchar>(image.Height & 0xFF);
    qToLittleEndian<quint16>(1, d + 10);
    qToLittleEndian<quint16>(static_cast<quint16>(image.BitCount), d + 12);
    qToLittleEndian<quint32>(static_cast<quint32>(image.Data.size()), d + 14);
    qToLittleEndian<quint32>(22, d + 18);
    return file + image.Data;
}

} // namespace

std::optional<QList<TPeIconImage>> ReadPeIconGroup(QIODevice& file, int index)
{
    TFileView f(file);
    TResources r(f);
    if (!r.Open())
        return std::nullopt;
    const auto groups = r.Numbered(r.Root(), KGroupIconType);
    const auto icons = r.Numbered(r.Root(), KIconType);
    if (!groups)
        return std::nullopt;
    std::optional<qint64> languages;
    if (index >= 0) {
        const auto count = r.EntryCount(*groups);
        if (!count || index >= *count)
            return std::nullopt;
        languages = r.Subdirectory(TResources::Entry(*groups, index));
    } else {
        languages = r.Numbered(*groups, static_cast<quint32>(-qint64(index)));
    }
    if (!languages)
        return std::nullopt;
    const auto group = r.FirstLanguageData(*languages, 6 + 14 * 0xFFFF);
    if (!group || group->size() < 6)
        return std::nullopt;

    // GRPICONDIR: reserved, type, count, then 14-byte entries: width, height, colours,
    // reserved, planes, bit count, bytes, icon id.
    const auto* g = reinterpret_cast<const uchar*>(group->constData());
    const int count = qMin<int>(qFromLittleEndian<quint16>(g + 4), KMaxGroupImages);
    QList<TPeIconImage> images;
    QHash<quint16, QByteArray> read; // each image once, shared by the entries that name it
    qint64 budget = KMaxGroupBytes;
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= group->size(); ++i) {
        const uchar* e = g + 6 + 14 * i;
        TPeIconImage image;
        image.Width = e[0] == 0 ? 256 : e[0];
        image.Height = e[1] == 0 ? 256 : e[1];
        image.BitCount = qFromLittleEndian<quint16>(e + 6);
        const auto id = qFromLittleEndian<quint16>(e + 12);
        if (const auto known = read.constFind(id); known != read.cend()) {
            image.Data = *known;
        } else if (const auto iconLanguages = icons ? r.Numbered(*icons, id) : std::nullopt) {
            const quint32 limit = quint32(qMin<qint64>(KMaxImageBytes, budget));
            if (const auto data = r.FirstLanguageData(*iconLanguages, limit)) {
                image.Data = *data;
                budget -= data->size();
            }
            read.insert(id, image.Data);
        }
        images.append(image);
    }
    return images;
}

std::optional<QList<TPeIconImage>> ReadIcoImages(QIODevice& file)
{
    TFileView f(file);
    // ICONDIR: reserved 0, type 1, count, then 16-byte entries: width, height, colours, reserved,
    // planes, bit count, bytes, offset.
    const auto reserved = f.U16(0), type = f.U16(2), count = f.U16(4);
    if (reserved != quint16(0) || type != quint16(1) || !count)
        return std::nullopt;
    QList<TPeIconImage> images;
    qint64 budget = KMaxGroupBytes;
    for (int i = 0; i < qMin<int>(*count, KMaxGroupImages); ++i) {
        uchar e[16];
        if (!f.Read(6 + 16 * qint64(i), e, 16))
            break;
        TPeIconImage image;
        image.Width = e[0] == 0 ? 256 : e[0];
        image.Height = e[1] == 0 ? 256 : e[1];
        image.BitCount = qFromLittleEndian<quint16>(e + 6);
        const quint32 bytes = qFromLittleEndian<quint32>(e + 8);
        const quint32 offset = qFromLittleEndian<quint32>(e + 12);
        if (bytes <= KMaxImageBytes && bytes <= budget) {
            QByteArray data(qsizetype(bytes), Qt::Uninitialized);
            if (f.Read(offset, data.data(), bytes)) {
                image.Data = data;
                budget -= bytes;
            }
        }
        images.append(image);
    }
    return images;
}

bool NeedsOwnDecoder(const TPeIconImage& image)
{
    const std::optional<TBitmapLayout> layout = BitmapLayout(image.Data);
    return layout && layout->OwnChannels;
}

QList<int> PeIconSizes(QIODevice& file)
{
    QList<int> sizes;
    if (const auto images = ReadPeIconGroup(file, 0))
        for (const TPeIconImage& image : *images)
            if (image.Width == image.Height && !sizes.contains(image.Width))
                sizes << image.Width;
    return sizes;
}

QImage DecodePeIconImage(const TPeIconImage& image)
{
    static const QByteArray KPng("\x89PNG\r\n\x1a\n", 8);
    const bool png = image.Data.startsWith(KPng);
    const std::optional<TBitmapLayout> layout = png ? std::nullopt : BitmapLayout(image.Data);
    if (!png && !layout)
        return {};
    if (layout && layout->OwnChannels) {
        QImage decoded = DecodeChannels(image.Data, *layout);
        if (!decoded.isNull())
            MaskToAlpha(decoded, image.Data, *layout);
        return decoded;
    }
    QByteArray bytes = png ? image.Data : AsIconFile(image);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "ico");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > KMaxSide || size.height() > KMaxSide)
        return {};
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    if (layout)
        MaskToAlpha(decoded, image.Data, *layout);
    return decoded;
}

QImage PeIcon(QIODevice& file, int index, int size)
{
    const auto images = ReadPeIconGroup(file, index);
    if (!images)
        return {};
    // Candidates from the best to the worst: exact size with more colours first, then larger
    // ones from the smallest up, then smaller ones from the largest down.
    QList<const TPeIconImage*> order;
    for (const TPeIconImage& image : *images)
        order << &image;
    const auto rank = [size](const TPeIconImage* image) {
        const int side = qMax(image->Width, image->Height);
        const int group = side == size ? 0 : side > size ? 1 : 2;
        const int distance = group == 0 ? -image->BitCount : group == 1 ? side - size : size - side;
        return std::pair(group, distance);
    };
    std::stable_sort(order.begin(), order.end(),
        [&rank](const TPeIconImage* a, const TPeIconImage* b) { return rank(a) < rank(b); });
    for (const TPeIconImage* image : order) {
        QImage decoded = DecodePeIconImage(*image);
        if (!decoded.isNull())
            return decoded;
    }
    return {};
}

bool IsPeIconFileName(const QString& fileName)
{
    for (const char* ext : { ".exe", ".dll", ".cpl", ".icl" })
        if (fileName.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace qb
