#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace qb {

// The ten text slots of the clippings window, indexed by their digit (slot 0 is the last one
// shown). Texts hold their line breaks as LF.
constexpr int KClipSlotCount = 10;
using TClipSlots = std::array<QString, KClipSlotCount>;

// The slots held in the bytes of "Clippings.txt": UTF-8 with a byte-order mark, or without one
// when the bytes are valid UTF-8, otherwise Windows-1252; lines end in CR LF, LF or CR. A slot
// whose markers are missing is empty.
TClipSlots ParseClippings(QByteArrayView bytes);

// The file's bytes for the slots: UTF-8 with a byte-order mark and CR LF line ends, each slot
// between its "[>n>]" and "[<n<]" lines in the order 0 to 9, the last line the end marker of 9.
QByteArray ClippingsBytes(const TClipSlots& slots);

// Reads a file; all slots empty when it is missing, unreadable or larger than KMaxClippingsFile.
TClipSlots LoadClippings(const QString& fileName);
// Replaces the file as a whole; raises EFileError when it cannot be written.
void SaveClippings(const QString& fileName, const TClipSlots& slots);

// Larger files are not slots a person keeps at hand: they are not read, so that they cannot
// make the program hold or show hundreds of megabytes.
constexpr qint64 KMaxClippingsFile = 32 * 1024 * 1024;

} // namespace qb
