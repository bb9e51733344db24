#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>
#include <utility>

#include "backup/backup_restore.h"
#include "backup/restore_listing.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Eski Versiyona Dön": the automatic backups of every destination, newest first, and any other
// backup file to pick; a chosen one is restored after a strong confirmation, asking for its
// password when needed. A logged-in user is needed, except in the recovery mode of a device whose
// accounts are lost: nobody can log in there, and the restore starts the accounts afresh.
class BackupRestoreScreen : public QWidget {
    Q_OBJECT
public:
    explicit BackupRestoreScreen(RestoreMode mode = RestoreMode::normal, QWidget* parent = nullptr);

    RestoreMode mode() const { return mode_; }
    bool loading() const { return loading_; }

    void pickOtherFile();
    QCoro::Task<void> restoreFromFile(QString path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void addList();
    void loadAutoBackups();
    void loadAttachmentStats();
    void openLogin();

    RestoreMode mode_;
    ScreenPage* page_;
    QList<FoundBackupFile> found_;
    std::optional<std::pair<qint64, int>> attachments_;
    bool loading_ = true;
    bool started_ = false;
};

}  // namespace davo
