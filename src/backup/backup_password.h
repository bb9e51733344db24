#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "backup/backup_restore.h"

namespace davo {

// The settings say a backup password is set, but the secure storage holds none (a restore brought
// back another installation's flag, or the keychain lost it).
class BackupPasswordUnavailable : public std::runtime_error {
public:
    BackupPasswordUnavailable();
    QString message;
};

// The one backup password of the installation: its text in the secure storage under
// "davo_backup_zip_password_v1", and the flag "backup_password_set" in "be_settings". The flag is
// read first; while it is not true the secure storage is never asked.
class SecureBackupPasswordStore {
public:
    static const QString kEntryName;

    // None when no password is set; BackupPasswordUnavailable when the flag is set but the entry is
    // missing or empty. Secure-storage failures pass on.
    std::optional<QString> read() const;
    // A non-empty text is stored and the flag set; none or an empty text removes the entry and
    // clears the flag. A failing secure-storage step leaves the flag as it was and passes on.
    void write(const std::optional<QString>& password) const;

private:
    static bool flag();
};

// The process-wide store.
const SecureBackupPasswordStore& backupPasswordStore();

// None when the text may be a backup password, else the refusal to show.
std::optional<QString> validateBackupPassword(const QString& password);

// Asks the user for a backup password under the prompt: the typed text, or none when the user
// gave up (or nobody can be asked any more).
using BackupPasswordAsker = std::function<std::optional<QString>(const QString& prompt)>;

inline const QString kBackupPasswordPrompt = QStringLiteral("Bu yedek parolalı. Yedek parolasını girin.");
inline const QString kBackupPasswordRetryPrompt = QStringLiteral("Parola yanlış. Yeniden deneyin.");

// Restores a backup file trying no password, then the stored one, then asking until a typed one
// fits; each try is a whole restore that changes nothing when the password does not fit. None
// when the user gave up. Only BackupPasswordException leads to another try; every other failure,
// BackupPasswordUnavailable included, passes on.
QCoro::Task<std::optional<BackupRestoreSummary>> restoreAskingPassword(
    QString path, BackupPasswordAsker ask, RestoreMode mode = RestoreMode::normal);

}  // namespace davo
