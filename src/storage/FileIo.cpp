/*
 * Small file helpers shared by the storage code, each raising EFileError with the path and Qt's
 * error text instead of returning a status.
 */
#include "storage/FileIo.h"

#include "storage/StorageError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qb {

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes)
{
    // Without commit, QSaveFile drops its temporary file and the old file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // A short write also counts as a failure, and commit is skipped in that case.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void CheckRegularFile(const QString& fileName)
{
    // Opening a pipe or a device waits for whoever writes it, which may be never.
    const QFileInfo info(fileName);
    // A path that does not exist passes, leaving the open that follows to report it.
    if (info.exists() && !info.isFile())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". It is not a regular file").arg(fileName));
}

QByteArray ReadWholeFile(const QString& fileName)
{
    CheckRegularFile(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so the device error is checked afterwards.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return bytes;
}

} // namespace qb
