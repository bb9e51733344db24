#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

class DataBox;

// The lock of the saved-password vault in the encrypted box "be_password_lock", stored as
// VaultLock describes. The lock of an earlier version ("pinHash", "pinSalt") still opens and is
// replaced at its first opening; a stored salt that is no Base64 reads as none; the tenth wrong
// password in a row wipes the box. A right password puts its key into VaultSession.
class PasswordLockRepository {
public:
    static constexpr const char* kBoxName = "be_password_lock";
    // Never to change: existing vaults are checked against it.
    static constexpr const char* kCheckText = "DAVO-SIFRELERIM-OK";
    // Consecutive wrong passwords at which the vault is wiped.
    static constexpr int kWipeAt = 10;

    bool isPinSet() const;
    std::optional<QByteArray> kdfSalt() const;
    QByteArray ensureKdfSalt() const;
    std::optional<QDateTime> lockoutUntil() const;
    bool isLocked() const;
    int failedAttempts() const;

    // Sets a new lock password and opens the vault under it.
    QCoro::Task<void> setPin(QString password) const;
    // Whether the password opens the vault (it is then open); counts nothing.
    QCoro::Task<bool> tryUnlock(QString password) const;
    // Counts a wrong password and applies the lockout ladder; true when this one wiped the lock.
    bool recordFailureAndCheckWipe() const;
    void recordSuccess() const;

    // Minutes of lockout after the n-th consecutive wrong password; 0 for none.
    static int lockoutMinutesFor(int failures);
    // "5 dakika", "3 saat".
    static QString lockDurationText(int minutes);
    // "2 saat 15 dakika", "4 dakika 9 saniye", "42 saniye".
    static QString remainingTimeText(qint64 secondsLeft);

private:
    static DataBox& box();
};

}  // namespace davo
