#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

class DataBox;

// The lock of the saved-password vault in the encrypted box "be_password_lock":
//   "kdfSalt"         Base64 of the 16-byte salt of the lock password
//   "check"           vault field of a fixed text under the derived key; a key is right when it
//                     decrypts this to that text
//   "failedAttempts"  consecutive wrong passwords
//   "lockoutUntil"    milliseconds since the epoch (UTC) until which no attempt is taken (a
//                     local time stamp of an older version still reads)
//   "pinHash", "pinSalt"  the lock of an earlier version, replaced at its first opening
// Keys are derived with PBKDF2 on a background worker; a right password puts its key into
// VaultSession. Holds no state: every call reads or writes the box.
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
