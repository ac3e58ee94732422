// The icon reader for Windows program and library files, against the files that
// tools/make-pe-fixtures.py writes.
#include "platform/PeIcons.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <climits>

namespace qb {
namespace {

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLBAR_TEST_DATA "/pe/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QImage Icon(QByteArray bytes, int index, int size)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PeIcon(buffer, index, size);
}

constexpr QRgb KRed = 0xFFFF0000, KGreen = 0xFF00FF00, KBlue = 0xFF0000FF;
constexpr QRgb KYellow = qRgba(255, 255, 0, 200);

TEST(PeIcon, ChoosesTheGroupAndTheSize)
{
    struct {
        const char* File;
        int Index;
        int Size;
        int ExpectedSide; // 0: no picture
        QRgb Centre;
    } const cases[] = {
        { "icons.dll", 0, 16, 16, KRed }, // a 24-bit bitmap
        { "icons.dll", 0, 32, 32, KGreen }, // PNG
        { "icons.dll", 1, 16, 16, KBlue },
        { "icons.dll", 1, 32, 32, KYellow }, // a 32-bit bitmap keeps its own alpha
        { "icons.dll", -1, 32, 32, KGreen }, // by resource id
        { "icons.dll", -2, 16, 16, KBlue },
        { "icons.dll", 0, 24, 32, KGreen }, // no such size: the next larger one
        { "icons.dll", 1, 48, 32, KYellow }, // none larger: the largest
        { "icons.dll", 2, 16, 0, 0 }, // out of range
        { "icons.dll", -3, 16, 0, 0 },
        { "icons.dll", INT_MIN, 16, 0, 0 },
        // The PNG's data entry claims 2 GB: it is skipped and the group's other image serves.
        { "lying-size.dll", 0, 32, 16, KRed },
        { "lying-size.dll", 1, 16, 16, KBlue },
        { "lying-root.dll", 0, 16, 0, 0 },
        { "loop.dll", 0, 16, 0, 0 },
        { "lying-count.dll", 0, 16, 0, 0 },
    };
    for (const auto& c : cases) {
        const QImage image = Icon(Fixture(c.File), c.Index, c.Size);
        SCOPED_TRACE(testing::Message() << c.File << " " << c.Index << " at " << c.Size);
        if (c.ExpectedSide == 0) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_EQ(image.size(), QSize(c.ExpectedSide, c.ExpectedSide));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(c.ExpectedSide / 2, c.ExpectedSide / 2), c.Centre);
    }
}

TEST(PeIcon, TheMaskOfABitmapBecomesAlpha)
{
    const QImage image = Icon(Fixture("icons.dll"), 0, 16);
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0) << x; // the masked top row
        EXPECT_EQ(image.pixel(x, 1), KRed) << x;
        EXPECT_EQ(image.pixel(x, 15), KRed) << x;
    }
}

TEST(PeIcon, ListsTheSizesOfTheFirstGroup)
{
    QByteArray bytes = Fixture("icons.dll");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(PeIconSizes(buffer), QList<int>({ 16, 32 }));
    const auto second = ReadPeIconGroup(buffer, -2);
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(second->size(), 2);
    EXPECT_EQ((*second)[0].Width, 16);
    EXPECT_EQ((*second)[1].BitCount, 32);
}

// A file cut anywhere gives nothing or one of its own images, never something made up.
TEST(PeIcon, TruncatedFilesGiveNothingOrAWholeImage)
{
    const QByteArray whole = Fixture("icons.dll");
    int pictures = 0;
    for (qsizetype length = 0; length < whole.size(); length += 37) {
        const QImage image = Icon(whole.left(length), 0, 32);
        SCOPED_TRACE(length);
        if (image.isNull())
            continue;
        ++pictures;
        const bool green = image.size() == QSize(32, 32) && image.pixel(16, 16) == KGreen;
        const bool red = image.size() == QSize(16, 16) && image.pixel(8, 8) == KRed;
        EXPECT_TRUE(green || red);
    }
    // Cut inside the PNG, the group's bitmap still serves.
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(Icon(whole.left(0x200), 0, 16).isNull()); // the resource section is gone
}

// A 2x2 bitmap as icon resources hold it: header, channel masks when given, pixel rows from
// the bottom up (each padded to 4 bytes), then the AND mask with the top-left pixel masked.
QByteArray TwoByTwo(int bits, quint32 compression, const QList<quint32>& masks, const QList<quint32>& pixels)
{
    QByteArray b;
    const auto put = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    for (const quint32 v : { 40u, 2u, 4u })
        put(v, 4);
    put(1, 2);
    put(quint32(bits), 2);
    put(compression, 4);
    for (int i = 0; i < 5; ++i)
        put(0, 4);
    for (const quint32 m : masks)
        put(m, 4);
    for (int y = 1; y >= 0; --y) {
        const qsizetype start = b.size();
        for (int x = 0; x < 2; ++x)
            put(pixels[2 * y + x], bits / 8);
        while ((b.size() - start) % 4)
            b.append('\0');
    }
    put(0, 4); // bottom mask row: all shown
    put(0x80, 4); // top mask row: the first pixel transparent
    return b;
}

// 16-bit bitmaps and bitmaps with their own channel masks; compressed ones and masks that are no
// single run of bits give nothing.
TEST(PeIcon, DecodesSixteenBitAndChannelMaskBitmaps)
{
    constexpr quint32 KPlain = 0, KRle8 = 1, KMasks = 3;
    struct {
        const char* Name;
        int Bits;
        quint32 Compression;
        QList<quint32> Masks;
        QList<quint32> Pixels; // top-left, top-right, bottom-left, bottom-right
        QList<QRgb> Expected; // empty: no picture
    } const cases[] = {
        { "16 bits, 5-5-5", 16, KPlain, {}, { 0x7C00, 0x7C00, 0x03E0, 0x0010 },
            { 0, KRed, KGreen, qRgb(0, 0, 132) } },
        { "16 bits, 5-6-5", 16, KMasks, { 0xF800, 0x07E0, 0x001F }, { 0, 0xF800, 0x07E0, 0x001F },
            { 0, KRed, KGreen, KBlue } },
        { "32 bits, masks", 32, KMasks, { 0xFF0000, 0xFF00, 0xFF }, { 0, 0x123456, 0xFF0000, 0xFFFFFF },
            { 0, qRgb(0x12, 0x34, 0x56), KRed, 0xFFFFFFFF } },
        { "32 bits, full-width masks", 32, KMasks, { 0xFFFFFFFF, 0xFFFF0000, 0xFF }, { 0, 0xFFFFFFFF, 0, 0 },
            { 0, 0xFFFFFFFF, qRgb(0, 0, 0), qRgb(0, 0, 0) } },
        { "mask with a gap", 16, KMasks, { 0xF00F, 0x07E0, 0x001F }, { 0, 0, 0, 0 }, {} },
        { "masks on 24 bits", 24, KMasks, { 0xFF0000, 0xFF00, 0xFF }, { 0, 0, 0, 0 }, {} },
        { "16-bit mask past 16 bits", 16, KMasks, { 0x1F0000, 0x07E0, 0x001F }, { 0, 0, 0, 0 }, {} },
        { "run-length", 8, KRle8, {}, { 0, 0, 0, 0 }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPeIconImage entry;
        entry.Width = entry.Height = 2;
        entry.BitCount = c.Bits;
        entry.Data = TwoByTwo(c.Bits, c.Compression, c.Masks, c.Pixels);
        const QImage image = DecodePeIconImage(entry);
        if (c.Expected.isEmpty()) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(image.pixel(1, 0), c.Expected[1]);
        EXPECT_EQ(image.pixel(0, 1), c.Expected[2]);
        EXPECT_EQ(image.pixel(1, 1), c.Expected[3]);
        // Cut short, the same bitmap gives nothing.
        entry.Data.chop(1);
        EXPECT_TRUE(DecodePeIconImage(entry).isNull());
    }
}

// 64 entries whose data all lie on one 66 KB bitmap: a 72 KB file must not be read into
// 64 copies (4.3 MB here, 64 MB with images of the largest size the reader takes).
TEST(PeIcon, ImageDataReadForAGroupIsBounded)
{
    QByteArray bytes = Fixture("overlapping.dll");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto images = ReadPeIconGroup(buffer, 0);
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 64);
    qint64 total = 0;
    for (const TPeIconImage& image : *images)
        total += image.Data.size();
    EXPECT_LE(total, 4 << 20);
    EXPECT_EQ(DecodePeIconImage(images->front()).pixel(64, 64), KRed);
    EXPECT_EQ(Icon(bytes, 0, 128).size(), QSize(128, 128));
}

TEST(PeIcon, KnowsTheExtensionsOfProgramFiles)
{
    for (const char* name : { "a.exe", "B.DLL", "c.cpl", "d.icl" })
        EXPECT_TRUE(IsPeIconFileName(QString::fromLatin1(name))) << name;
    for (const char* name : { "a.ico", "exe", "a.exe.txt", "a.png" })
        EXPECT_FALSE(IsPeIconFileName(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace qb
