#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

class DataBox;

// The lock password of an encrypted section, kept in a box of the section's own:
//   "kdfSalt"         Base64 of the 16-byte salt of the lock password
//   "check"           vault field of the section's fixed text under the derived key; a key is
//                     right when it decrypts this to that text
//   "failedAttempts"  wrong passwords in a row since the last success or set-up
//   "lockoutUntil"    milliseconds since the epoch (UTC) until which no attempt is taken, so that
//                     a change of time zone cannot shorten it (a local stamp of an older version
//                     still reads)
//   "pinHash", "pinSalt"  the lock of an earlier version, removed whenever a password is set
// Keys are derived with PBKDF2 on a background worker. Holds no state: every call reads or
// writes the box. What a section does with the key, its lockout ladder and its earlier lock are
// its own repository's business.
class VaultLock {
public:
    static inline const QString kPinHash = QStringLiteral("pinHash");
    static inline const QString kPinSalt = QStringLiteral("pinSalt");

    // How a stored salt that is no Base64 reads: as a failure, or as no salt at all.
    enum class DamagedSalt { fails, isAbsent };

    VaultLock(const char* boxName, const char* checkText);

    DataBox& box() const;
    // Whether "check" and "kdfSalt" are both stored.
    bool hasPassword() const;
    std::optional<QByteArray> kdfSalt(DamagedSalt damaged) const;
    // The stored salt (a damaged one reads as absent), or a new 16-byte salt stored first.
    QByteArray ensureKdfSalt() const;
    int failedAttempts() const;
    std::optional<QDateTime> lockoutUntil() const;
    bool isLocked() const;

    // Draws a salt, derives the key of `password` (exactly as typed) and stores the salt and the
    // check field; the count, the lockout and the earlier lock go. Answers the key.
    QCoro::Task<QByteArray> setPassword(QString password) const;
    // The key of `password` when it opens the lock; none when it is wrong or no lock is stored.
    // Looks at no lockout and counts nothing.
    QCoro::Task<std::optional<QByteArray>> keyFor(QString password, DamagedSalt damaged) const;
    // Stores "check" for `key`: the earlier lock moves over to this one.
    void storeCheck(const QByteArray& key) const;
    // Stores `count` wrong passwords in a row and, for `minutes` above 0, a lockout from now.
    void storeFailure(int count, int minutes) const;
    // Clears the count and the lockout.
    void recordSuccess() const;

private:
    QString boxName_;
    QString checkText_;
};

}  // namespace davo
