#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

#include "backup/backup_destination.h"
#include "backup/backup_facts.h"
#include "backup/backup_restore.h"

namespace davo {

// One automatic backup found in a destination's folder.
struct FoundBackupFile {
    QString path;
    QDateTime modified;  // local time
    qint64 size = 0;
    BackupDestination destination;
};

inline const QString kAutoBackupPrefix = QStringLiteral("davo_otomatik_yedek_");

// The automatic backups of every destination, whatever its switches: the files directly in its
// folder (links followed) whose name begins with "davo_otomatik_yedek_", any extension, newest
// first. A missing folder gives nothing; one that cannot be listed gives nothing either.
QList<FoundBackupFile> findAutoBackups(const QList<BackupDestination>& destinations);

// Bytes as mebibytes with one decimal in Turkish notation ("2,5").
QString mebibytesText(qint64 bytes);

// "Yedeğe giren ekler: 3 dosya · 1,5 MB (…)"; none while there is no attachment.
std::optional<QString> attachmentLine(qint64 bytes, int count);

// The stored attachments of the records as (bytes, count): every readable record of
// "be_attachments" counts once with its stored "size" (0 when missing); (0, 0) while the box is
// not open.
std::pair<qint64, int> attachmentStats();

// What the end of a restore says.
QString restoreSummaryText(const BackupRestoreSummary& summary);

// The confirmation before a restore of the file named `fileName`: what the backup replaces by its
// kind, its date and how many records it holds (none when it could not be read); a recovery adds
// what it means for the accounts and for records the backup does not hold.
QString restoreConfirmationText(const QString& fileName, RestoreMode mode,
                                const std::optional<BackupFacts>& facts);

}  // namespace davo
