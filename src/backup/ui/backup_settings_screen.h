#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "backup/backup_destination.h"
#include "backup/backup_file.h"

namespace davo {

class ScreenPage;

// "Yedekleme": back up now (to the manual destinations, or to a file the user picks), the
// destinations with their switches, the backup password, the frequency of automatic backups
// with a run now, and the way to the restore screen.
class BackupSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit BackupSettingsScreen(QWidget* parent = nullptr);

    // Set, not set, or none before it was read.
    std::optional<bool> passwordSet() const { return passwordSet_; }

    QCoro::Task<void> backupDatabase();
    QCoro::Task<void> runAutoDestinationsNow();
    void setBackupPassword();
    void openRestore();
    void setAutoBackupFrequency(int days);
    void addBackupDestination();
    void updateDestinationPath(const BackupDestination& destination);
    void removeBackupDestination(const BackupDestination& destination);
    void setDestinationManual(const BackupDestination& destination, bool on);
    void setDestinationAuto(const BackupDestination& destination, bool on);

private:
    void rebuild();
    void loadPasswordState();
    QList<BackupDestination> destinations() const;
    QCoro::Task<void> backupToPickedFile();
    using BackupFileName = std::function<QString(const QDateTime& at, BackupScope scope)>;
    QCoro::Task<void> writeBackupTo(QList<BackupDestination> targets, BackupFileName fileName);
    bool cloudWithoutPasswordGate(const QList<BackupDestination>& targets);
    void showResults(const QList<BackupWriteResult>& results);
    void showFailure(const std::exception_ptr& failure);
    QWidget* cloudWarningBanner(const QList<BackupDestination>& cloud);
    QWidget* destinationCard(const BackupDestination& destination);
    QWidget* autoSection();

    ScreenPage* page_;
    std::optional<bool> passwordSet_;
};

}  // namespace davo
