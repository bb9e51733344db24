/*
 * Writes through QSaveFile, whose commit() moves the finished temporary file onto the target.
 */
#include "utils/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace davo {

void writeFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(QStringLiteral("%1 yazılamadı: %2").arg(name, file.errorString()).toStdString());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (ownerOnly) file.setPermissions(owner);
    // A short write skips commit(), and the QSaveFile destructor then discards the temporary file,
    // leaving the target as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileWriteError(QStringLiteral("%1 yazılamadı: %2").arg(name, file.errorString()).toStdString());
    if (ownerOnly) QFile::setPermissions(path, owner);
}

}  // namespace davo
