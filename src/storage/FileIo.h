#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qb {

// Replaces the file as a whole: the bytes go to a temporary file beside it, which then takes
// the file's place, so a crash or a full disk never leaves a truncated file behind. Raises
// EFileError when the file cannot be written.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes);

// Raises EFileError when `fileName` names something other than a regular file (a folder, a
// pipe, a device).
void CheckRegularFile(const QString& fileName);

// The whole content of a regular file; raises EFileError when it cannot be opened or read.
QByteArray ReadWholeFile(const QString& fileName);

} // namespace qb
