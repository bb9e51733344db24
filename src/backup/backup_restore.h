#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "backup/backup_extract.h"
#include "backup/backup_file.h"

namespace davo {

// What a restore brought back.
struct BackupRestoreSummary {
    BackupScope scope = BackupScope::full;
    int menuCount = 0;     // menu records in the backup, kept ones included
    int contentCount = 0;  // content records, plus half the length of every code list
    int feedbackCount = 0;
    int fileCount = 0;  // files now in the attachments folder
    int boxCount = 0;   // personal boxes restored
    int recordCount = 0;
    int keptPublishedMenuCount = 0;  // personal backup: published menus of the device left as they are
    QStringList refusedRecords;      // records left out while the rest came back, each with why
};

// The boxes a backup may bring back: those a backup dumps (46 names).
const QStringList& restorableBackupBoxes();

// How a restore treats what the backup does not bring. A recovery restore brings a device whose
// accounts are lost back from a backup for a new owner: it also empties every restorable box the
// backup lacks, refuses before any change while another personal box stands by (a wrong key),
// and afterwards starts the account store afresh (UserRepository::beginAfresh), so the first-run
// setup follows.
enum class RestoreMode { normal, recovery };

// Restores a backup file inside the full-box section of the content stores and after any running
// backup or restore. Everything is read and checked first (sizes, paths, data.json, digests) in a
// work folder under the temporary folder, and nothing on the device changes until all of it passed.
// The files of the boxes and documents about to change are copied aside before the first write;
// a failure while writing puts them back and throws "Geri yükleme tamamlanamadı; veriler eski
// haline döndürüldü: " with the reason. An empty password counts as none; only a missing or wrong
// password raises BackupPasswordException.
QCoro::Task<BackupRestoreSummary> restoreFromBackupFile(QString path, std::optional<QString> password,
                                                        RestoreMode mode = RestoreMode::normal);

// Backup files above this many bytes are read on a worker thread.
inline constexpr qint64 kRestoreInPlaceBytes = 262144;

// Run when a restore is about to replace the patient records ("be_patients", "be_patient_visits",
// "be_patient_lock") and again when it has: the patient records register their vault lock and the
// drop of their caches here. An empty function removes the hook.
void setPatientRecordsRestoreHook(std::function<void()> hook);

// Tests: the total limit of a restore (2 GiB otherwise).
void setRestoreTotalLimitForTests(qint64 bytes);
// Tests: read every backup file on the calling thread, as a child of fork() must (the shared
// thread pool's threads stay with the parent).
void setRestoreInPlaceForTests(bool inPlace);

}  // namespace davo
