#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>

#include "backup/backup_file.h"

namespace davo {

// The backup made at start when one is due: built once, copied into every destination with
// automatic backups on (cloud folders only while a backup password is set), and each of those
// folders then keeps its newest eight automatic backups. Nothing is shown; the outcome is stored
// in the settings of "be_auto_backup_settings" for the screens to read.
class AutoBackupService {
public:
    static constexpr int kKeptBackups = 8;

    // Runs when due; never throws: every failure is stored as the last automatic error. First, at
    // every start, it removes what copies cut off in an earlier run left in the known folders.
    static QCoro::Task<void> maybeRunAutoBackup();

    // "davo_otomatik_yedek_YYYYMMDD_HHMM", "_kisisel" for a personal backup, ".zip".
    static QString fileName(const QDateTime& at, BackupScope scope);

    // Deletes the oldest automatic backups of a folder (by name) beyond the newest eight; a file
    // that cannot be deleted is skipped. Other files are never touched. Throws std::runtime_error
    // with a Turkish text when the folder cannot be listed.
    static void pruneOldBackups(const QString& folder);

    // Tests: what deletes a file during pruning (true when it was deleted); empty for the real one.
    static void setRemoverForTests(std::function<bool(const QString&)> remover);
};

}  // namespace davo
