#pragma once

#include <QByteArrayView>
#include <optional>

namespace qb {

// Playing time in milliseconds of a RIFF/WAVE file from its first bytes (`head`, up to its
// data chunk's header) and its size; a negative size means `head` is the whole file. Empty when
// the bytes are not a WAVE file with a format chunk before its data chunk.
std::optional<int> WavDurationMs(QByteArrayView head, qint64 fileSize = -1);

} // namespace qb
