/*
 * Keeps an ordered list of owned 32-bit bitmaps and stores it as one binary stream: a
 * little-endian 32-bit count, then for each bitmap a 32-bit blob size followed by its EncodeBmp
 * blob. ReadMaps and ReadMapsFrom append decoded bitmaps to the list. StreamBytes and WriteMaps
 * write the list in order. Hash feeds the same blobs to a TLookup3, so WriteMapsIfChanged can skip
 * the write while the stored hash still matches. GetBitmap, Insert, Delete and Swap check their
 * positions first and raise std::out_of_range.
 */
#include "storage/BitmapCollection.h"

#include "raster/Bmp.h"
#include "storage/FileIo.h"
#include "storage/IconResource.h"
#include "storage/Lookup3.h"
#include "storage/StorageError.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <stdexcept>

namespace qb {

namespace {

// The header bytes come before the pixels, and each pixel takes four bytes after them. A 32x32
// bitmap therefore gives 122 + 4 x 1024 = 4218 bytes.
constexpr qsizetype KBmpHeaderSize = 122;

// The size EncodeBmp gives the bitmap's blob (an empty bitmap is written as one pixel).
qsizetype BlobSize(const TBitmap32& bitmap)
{
    const qsizetype pixels = bitmap.IsEmpty() ? 1 : bitmap.PixelCount();
    return KBmpHeaderSize + 4 * pixels;
}

// Writes the value as four little-endian bytes, the byte order the stream uses for every count and
// size.
void AppendInt32(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

// Each new slot starts as a 1x1 bitmap with blend, merge and linear resampling, so Add, Insert and
// the reader all hand out the same drawing settings.
std::unique_ptr<TBitmap32> TBitmapCollection::NewBitmap()
{
    auto bitmap = std::make_unique<TBitmap32>(1, 1);
    bitmap->SetDrawMode(TDrawMode::Blend);
    bitmap->SetCombineMode(TCombineMode::Merge);
    bitmap->SetResampler(TResamplerKind::Linear);
    return bitmap;
}

void TBitmapCollection::CheckIndex(int position) const
{
    // Valid positions are 0..Count()-1, so an empty collection accepts none.
    if (position < 0 || position >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(position) + ")");
}

TBitmap32& TBitmapCollection::GetBitmap(int position)
{
    CheckIndex(position);
    return *FBitmapList[static_cast<size_t>(position)];
}

const TBitmap32& TBitmapCollection::GetBitmap(int position) const
{
    CheckIndex(position);
    return *FBitmapList[static_cast<size_t>(position)];
}

TBitmap32& TBitmapCollection::Add()
{
    FBitmapList.push_back(NewBitmap());
    return *FBitmapList.back();
}

TBitmap32& TBitmapCollection::Insert(int position)
{
    // Unlike CheckIndex, this allows position Count(), which appends.
    if (position < 0 || position > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(position) + ")");
    // Only the owning pointers after the position shift by one. The bitmaps themselves do not
    // move, so references taken earlier stay valid.
    return **FBitmapList.insert(FBitmapList.begin() + position, NewBitmap());
}

void TBitmapCollection::Delete(int position)
{
    CheckIndex(position);
    FBitmapList.erase(FBitmapList.begin() + position);
}

void TBitmapCollection::Swap(int source, int dest)
{
    CheckIndex(source);
    CheckIndex(dest);
    // Only the owning pointers trade places, so a reference to either bitmap stays valid and
    // follows it to its new position.
    std::swap(FBitmapList[static_cast<size_t>(source)], FBitmapList[static_cast<size_t>(dest)]);
}

void TBitmapCollection::Clear()
{
    FBitmapList.clear();
}

void TBitmapCollection::TopUp(int count)
{
    // Never shrinks: a count at or below Count() leaves the list as it is.
    while (Count() < count)
        Add();
}

void TBitmapCollection::PrepareForDrawing()
{
    // Adds transparent-edge pixel access, which NewBitmap does not set, on top of the three
    // settings NewBitmap gives.
    for (const auto& bitmap : FBitmapList) {
        bitmap->SetResampler(TResamplerKind::Linear);
        bitmap->SetDrawMode(TDrawMode::Blend);
        bitmap->SetCombineMode(TCombineMode::Merge);
        bitmap->SetPixelAccess(TPixelAccess::TransparentEdge);
    }
}

void TBitmapCollection::ReadMaps(const QString& fileName)
{
    // A pipe or a folder raises here. A missing file passes this check and then raises from
    // ReadWholeFile.
    CheckRegularFile(fileName);
    QFile file(fileName);
    // An empty file is not mapped. It goes through ReadWholeFile, gives no bytes and leaves the
    // list unchanged.
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        // Mapping spares copying tens of megabytes through a read buffer first.
        if (const uchar* mapped = file.map(0, file.size())) {
            // Decoding must finish before `file` goes out of scope, because the view points into
            // the mapping.
            ReadMapsFrom(QByteArrayView(mapped, file.size()));
            return;
        }
    }
    ReadMapsFrom(ReadWholeFile(fileName));
}

void TBitmapCollection::ReadMapsFrom(QByteArrayView stream)
{
    const auto* data = reinterpret_cast<const uchar*>(stream.data());
    const qsizetype end = stream.size();
    // Input shorter than the count field reads nothing. Bitmaps are appended after those already
    // in the list and never replace them.
    if (end < 4)
        return;
    // A count of zero or below reads nothing.
    const qint32 count = qFromLittleEndian<qint32>(data);
    qsizetype at = 4;
    // No reservation from the count: a damaged file could claim billions of images.
    for (qint32 i = 0; i < count; ++i) {
        if (end - at < 4)
            return;
        const qint32 size = qFromLittleEndian<qint32>(data + at);
        at += 4;
        // A blob size of zero or below, or one running past the end, stops reading quietly, and
        // the bitmaps decoded so far stay.
        if (size <= 0 || size > end - at)
            return;
        TBitmap32& bitmap = Add();
        DecodeBmp(stream.sliced(at, size), bitmap); // raises for a bad blob; the blank image stays
        at += size;
    }
}

QByteArray TBitmapCollection::StreamBytes() const
{
    // The size is computed in advance from BlobSize so the appends below do not reallocate.
    qsizetype total = 4;
    for (const auto& bitmap : FBitmapList)
        total += 4 + BlobSize(*bitmap);
    QByteArray out;
    out.reserve(total);
    AppendInt32(out, Count());
    for (const auto& bitmap : FBitmapList) {
        const QByteArray blob = EncodeBmp(*bitmap);
        AppendInt32(out, static_cast<qint32>(blob.size()));
        out.append(blob);
    }
    return out;
}

void TBitmapCollection::WriteMaps(const QString& fileName) const
{
    // Blob by blob rather than through one buffer of the whole store: tens of megabytes of
    // fresh memory cost more than the writes.
    QSaveFile file(fileName);
    // Raises EFileError with the file's own error text. QSaveFile discards its temporary file when
    // destroyed uncommitted, so the old file stays as it was.
    const auto fail = [&file, &fileName](const char* what) {
        throw EFileError(
            QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail("Cannot create file");
    const auto write = [&](QByteArrayView bytes) {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            fail("Cannot write file");
    };
    // One four-byte buffer, refilled for the count and then for each blob size.
    QByteArray size;
    AppendInt32(size, Count());
    write(size);
    for (const auto& bitmap : FBitmapList) {
        const QByteArray blob = EncodeBmp(*bitmap);
        size.clear();
        AppendInt32(size, static_cast<qint32>(blob.size()));
        write(size);
        write(blob);
    }
    // Only commit replaces the target file.
    if (!file.commit())
        fail("Cannot write file");
}

quint32 TBitmapCollection::Hash() const
{
    // An empty collection hashes to 0 without building a hasher.
    if (FBitmapList.empty())
        return 0;
    size_t total = 0;
    for (const auto& bitmap : FBitmapList)
        total += static_cast<size_t>(BlobSize(*bitmap));
    // The total length is given before any blob is fed, and BlobSize computes it without encoding
    // each bitmap twice.
    TLookup3 hash(total, 0);
    for (const auto& bitmap : FBitmapList)
        hash.Feed(EncodeBmp(*bitmap));
    return hash.Result();
}

bool TBitmapCollection::HasDesiredIcon(const QString& fileName, int iconSize)
{
    return qb::HasDesiredIcon(fileName, iconSize);
}

bool WriteMapsIfChanged(const TBitmapCollection& bitmaps, quint32& storedHash, const QString& fileName)
{
    const quint32 hash = bitmaps.Hash();
    // An empty collection with a stored hash of 0 writes nothing. storedHash changes only after a
    // WriteMaps that did not raise.
    if (hash == storedHash)
        return false;
    bitmaps.WriteMaps(fileName);
    storedHash = hash;
    return true;
}

} // namespace qb
