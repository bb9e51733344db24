#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "backup/backup_restore.h"

class QWidget;

namespace davo {

// Lets the user set, change or remove the backup password; true when a change was saved. A
// failing secure storage is shown as "Yedek parolası kaydedilemedi: …" and answers false. A
// failure to read the current password other than a missing entry passes on.
bool showBackupPasswordDialog(QWidget* screen);

// "Yedek Parolası" under the prompt; the typed text, or none when the user gave up.
std::optional<QString> askBackupPassword(QWidget* context, const QString& prompt);

// Restores the backup file, asking for its password over `screen` while it is still shown. None
// when the user gave up or the screen went away; other failures pass on.
QCoro::Task<std::optional<BackupRestoreSummary>> restoreBackupFileAskingPassword(
    QWidget* screen, QString path, RestoreMode mode = RestoreMode::normal);

}  // namespace davo
