#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "backup/backup_destination.h"
#include "backup/backup_file.h"

namespace davo {

// What the backup settings screen does and says, apart from showing it.

// "davo_yedek_YYYYMMDD_HHMM", "_kisisel" for a personal backup, ".zip": a backup now to the
// destinations.
QString manualBackupFileName(const QDateTime& at, BackupScope scope);
// "davo_yedek_YYYYMMDD.zip": the name proposed for a backup saved to a picked file.
QString pickedBackupFileName(const QDateTime& at);
// "davo_otomatik_yedek_YYYYMMDD_HHMM.zip", whatever the scope: the automatic destinations now.
QString autoNowBackupFileName(const QDateTime& at);

// The second line of "Veritabanını Yedekle".
QString backupNowSubtitle(const QList<BackupDestination>& manualDestinations);

// The text of the unencrypted-cloud banner over those destinations.
QString cloudBannerText(const QList<BackupDestination>& cloudDestinations);
// The text of the unencrypted-cloud question over those destinations.
QString cloudQuestionText(const QList<BackupDestination>& cloudDestinations);

// Builds one backup (with the stored password, if any) in a folder of its own under the temporary
// folder ("davo_yedek_ekran_") and copies it into every destination under `fileName`; the folder
// goes in every case. A password that is marked as set but cannot be read, and a refused or
// failed build, throw with their own text.
QCoro::Task<QList<BackupWriteResult>> backupToDestinations(QList<BackupDestination> destinations,
                                                           QString fileName, BackupScope scope);

// A finished backup file in a folder of its own ("davo_yedek_cikti_") that goes with this object.
class PreparedBackup {
public:
    PreparedBackup(const PreparedBackup&) = delete;
    PreparedBackup& operator=(const PreparedBackup&) = delete;
    PreparedBackup(PreparedBackup&&) = default;
    ~PreparedBackup();

    // Builds it with the stored password and the default scope.
    static QCoro::Task<PreparedBackup> build();
    QString path() const { return path_; }

private:
    PreparedBackup() = default;
    QString folder_;
    QString path_;
};

struct SnackText {
    QString text;
    int durationMs = 4000;
};

// "Yedek kaydedildi: " and where, with what the last build left out or noted (BackupReport);
// 10 seconds when there is more to say than where, 4 otherwise.
SnackText savedBackupSnack(const QString& location);

// The kinds as the cards and the add dialog show them.
QString backupKindTitle(BackupDestinationKind kind);  // "Bulut", "Bilgisayar", "Harici Disk/Flash Bellek"
QString backupKindDefaultLabel(BackupDestinationKind kind);  // "Bulut Hesabı", "Bilgisayar", "Harici Disk"
QString backupKindIcon(BackupDestinationKind kind);
// The label field after another kind was chosen: a default label follows the kind, a typed one stays.
QString labelAfterKindChange(const QString& label, BackupDestinationKind kind);

}  // namespace davo
