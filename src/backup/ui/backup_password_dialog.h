#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "backup/backup_facts.h"
#include "backup/backup_restore.h"

class QWidget;

namespace davo {

// Lets the user set, change or remove the backup password; true when a change was saved. A
// failing secure storage is shown as "Yedek parolası kaydedilemedi: …" and answers false. A
// failure to read the current password other than a missing entry passes on.
bool showBackupPasswordDialog(QWidget* screen);

// "Yedek Parolası" under the prompt; the typed text, or none when the user gave up.
std::optional<QString> askBackupPassword(QWidget* context, const QString& prompt);

// Restores the backup file, asking for its password over `screen` while it is still shown (a
// `known` password, typed for this file a moment ago, is taken for the first question). None
// when the user gave up or the screen went away; other failures pass on.
QCoro::Task<std::optional<BackupRestoreSummary>> restoreBackupFileAskingPassword(
    QWidget* screen, QString path, RestoreMode mode = RestoreMode::normal,
    std::optional<QString> known = std::nullopt);

// What a backup file says about itself, read before the question whether to restore it.
struct BackupFactsRead {
    std::optional<BackupFacts> facts;  // none when the file is not a backup this program can read
    std::optional<QString> password;   // the password the user typed for it, when one was needed
    bool gaveUp = false;               // the user gave up at the password prompt
};
// Reads the facts trying no password, then the stored one, then asking over `screen` as a
// restore does.
QCoro::Task<BackupFactsRead> readFactsAskingPassword(QWidget* screen, QString path);

}  // namespace davo
