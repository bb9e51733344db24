#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// What a backup file says about itself, for the question asked before it is restored.
struct BackupFacts {
    bool personal = false;                // "scope" is "personal"
    std::optional<QDateTime> exportedAt;  // local time, when "exportedAt" is a readable date
    qint64 recordCount = 0;               // menu, content and feedback records and every box entry
};

// Reads the backup's data.json once, holding none of its records; a member written twice counts
// as the restore reads it, by its last copy. BackupPasswordException when a password is needed or
// the one given is refused; BackupFormatError when the file is not a readable backup.
BackupFacts readBackupFacts(const QString& zipPath, const std::optional<QString>& password);

}  // namespace davo
