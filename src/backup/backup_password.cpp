/*
 * Finds the password that opens a backup and keeps the installation's own one. Each try runs
 * through attempt, which turns a BackupPasswordException into an empty result;
 * restoreAskingPassword takes that as the signal to move to the next password source. The stored
 * password is split between a settings flag and a secure-storage entry, which read and write keep
 * in step. A password typed during a restore is neither validated nor stored.
 */
#include "backup/backup_password.h"

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "utils/platform/secure_storage.h"

namespace davo {

namespace {

const QString kUnavailable =
    QStringLiteral("Yedek parolası anahtar zincirinden okunamadı. Ayarlar'dan parolayı yeniden belirleyin.");

bool isTurkishLetter(QChar c) {
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
        return true;
    // Beyond ASCII only these twelve letters count, so a letter such as é does not.
    return QStringLiteral("ÇĞİÖŞÜçğıöşü").contains(c);
}

}  // namespace

BackupPasswordUnavailable::BackupPasswordUnavailable()
    : std::runtime_error(kUnavailable.toStdString()), message(kUnavailable) {}

const QString SecureBackupPasswordStore::kEntryName = QStringLiteral("davo_backup_zip_password_v1");

bool SecureBackupPasswordStore::flag() {
    return settingBool(settings_keys::kBackupPasswordSet, false);
}

std::optional<QString> SecureBackupPasswordStore::read() const {
    if (!flag()) return std::nullopt;
    const std::optional<QString> stored = SecureStorage::instance().read(kEntryName);
    // Returning none here would look the same as having no password set.
    if (!stored || stored->isEmpty()) throw BackupPasswordUnavailable();
    return stored;
}

void SecureBackupPasswordStore::write(const std::optional<QString>& password) const {
    const bool set = password && !password->isEmpty();
    if (set)
        SecureStorage::instance().write(kEntryName, *password);
    else
        SecureStorage::instance().remove(kEntryName);
    // Comes last, so an exception from the secure storage skips it.
    storeSetting(settings_keys::kBackupPasswordSet, set);
}

const SecureBackupPasswordStore& backupPasswordStore() {
    static const SecureBackupPasswordStore store;
    return store;
}

std::optional<QString> validateBackupPassword(const QString& password) {
    // Counts UTF-16 units: "şifre123" has 8 and passes, "şifre12" has 7 and is refused.
    if (password.size() < 8) return QStringLiteral("Yedek parolası en az 8 karakter olmalı.");
    bool digit = false;
    bool letter = false;
    for (const QChar c : password) {
        // ASCII digits only; digits of other scripts do not count.
        digit = digit || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        letter = letter || isTurkishLetter(c);
    }
    if (!digit || !letter) return QStringLiteral("Parola hem harf hem rakam içermeli.");
    return std::nullopt;
}

namespace {

// One whole restore with a password; none when the backup wants another one.
QCoro::Task<std::optional<BackupRestoreSummary>> attempt(QString path, std::optional<QString> password,
                                                         RestoreMode mode) {
    std::optional<BackupRestoreSummary> summary;
    try {
        QCoro::Task<BackupRestoreSummary> restoring = restoreFromBackupFile(path, password, mode);
        summary = co_await std::move(restoring);
    } catch (const BackupPasswordException&) {
        summary.reset();
    }
    co_return summary;
}

}  // namespace

QCoro::Task<std::optional<BackupRestoreSummary>> restoreAskingPassword(QString path, BackupPasswordAsker ask,
                                                                       RestoreMode mode) {
    {
        QCoro::Task<std::optional<BackupRestoreSummary>> plain = attempt(path, std::nullopt, mode);
        std::optional<BackupRestoreSummary> summary = co_await std::move(plain);
        if (summary) co_return summary;
    }
    // Read only after the try without a password, so a lost keychain entry cannot block an
    // unprotected backup. For a protected one the exception leaves here, before the user is asked.
    if (const std::optional<QString> stored = backupPasswordStore().read()) {
        QCoro::Task<std::optional<BackupRestoreSummary>> withStored = attempt(path, stored, mode);
        std::optional<BackupRestoreSummary> summary = co_await std::move(withStored);
        if (summary) co_return summary;
    }
    QString prompt = kBackupPasswordPrompt;
    while (true) {
        // An empty asker counts as giving up, which ends the loop.
        const std::optional<QString> typed = ask ? ask(prompt) : std::nullopt;
        if (!typed) co_return std::nullopt;
        // An empty typed text is tried as no password, so it fails again and leads to the retry
        // prompt.
        QCoro::Task<std::optional<BackupRestoreSummary>> withTyped = attempt(path, typed, mode);
        std::optional<BackupRestoreSummary> summary = co_await std::move(withTyped);
        if (summary) co_return summary;
        // Set only after a typed password failed; a stored one that does not fit still leads to
        // the first prompt.
        prompt = kBackupPasswordRetryPrompt;
    }
}

}  // namespace davo
