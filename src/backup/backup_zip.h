#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QThread;

namespace davo {

// What writing a backup's ZIP file needs: texts only, so it can move to a worker thread.
struct BackupZipJob {
    QString zipPath;
    // Entry name and the path of the file it is made from, in the order written.
    QList<std::pair<QString, QString>> entries;
    std::optional<QString> password;  // none or a non-empty text
    // Sources staged enciphered under this key (StagingCipher): read back deciphered, as they
    // go into the archive, so their plain text never lies on the disk.
    QByteArray stagingKey;
    QSet<QString> stagedSources;
};

// Writes the ZIP file of a job directly at its path, readable by the owner alone: every entry deflated, its
// name in UTF-8, the modification time and mode of its source file, and with a password every entry encrypted
// with WinZip AES-256; ZIP64 where the sizes need it. Touches no box. A failure throws std::runtime_error
// with a Turkish text after the archive was let go; a partly written file may remain at the path (callers
// write into a folder of their own).
void writeBackupZip(const BackupZipJob& job);

// Deflate level of the entries (zlib's scale).
inline constexpr int kBackupZipLevel = 6;

// Tests: called on the thread of every ZIP step; an empty function removes the observer.
void setBackupZipObserverForTests(std::function<void(QThread*)> observer);

}  // namespace davo
