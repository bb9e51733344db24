/*
 * Turns a typed password into the vault key, opens VaultSession with it and applies the wait and
 * wipe rules for wrong passwords. One shared VaultLock, bound to this box and check text, does the
 * storing and key checking; the code here adds the older hash-and-salt form and the Turkish time
 * texts. tryUnlock records no failure itself, so its caller follows it with
 * recordFailureAndCheckWipe or recordSuccess.
 */
#include "accounts/password_lock_repository.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>

#include "accounts/password_hash.h"
#include "accounts/vault_crypto.h"
#include "accounts/vault_lock.h"
#include "accounts/vault_session.h"
#include "core/box_store.h"

namespace davo {

namespace {
const VaultLock& lock() {
    static const VaultLock lock(PasswordLockRepository::kBoxName, PasswordLockRepository::kCheckText);
    return lock;
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
}  // namespace

DataBox& PasswordLockRepository::box() {
    return lock().box();
}

bool PasswordLockRepository::isPinSet() const {
    // The older form needs both its hash and its salt; half of the pair does not count as a lock.
    const DataBox& b = box();
    return lock().hasPassword() || (b.containsKey(VaultLock::kPinHash) && b.containsKey(VaultLock::kPinSalt));
}

std::optional<QByteArray> PasswordLockRepository::kdfSalt() const {
    return lock().kdfSalt(VaultLock::DamagedSalt::isAbsent);
}

QByteArray PasswordLockRepository::ensureKdfSalt() const {
    return lock().ensureKdfSalt();
}

std::optional<QDateTime> PasswordLockRepository::lockoutUntil() const {
    return lock().lockoutUntil();
}

bool PasswordLockRepository::isLocked() const {
    return lock().isLocked();
}

int PasswordLockRepository::failedAttempts() const {
    return lock().failedAttempts();
}

// The session opens only once the key has arrived; if setting the password throws, VaultSession is
// left as it was.
QCoro::Task<void> PasswordLockRepository::setPin(QString password) const {
    auto setting = lock().setPassword(password);
    const QByteArray key = co_await setting;
    VaultSession::open(key);
}

// False means a running lockout as well as a wrong password, so a caller that counts failures has
// to tell the two apart with isLocked.
QCoro::Task<bool> PasswordLockRepository::tryUnlock(QString password) const {
    if (isLocked()) co_return false;
    DataBox& b = box();
    const QVariant pinHash = b.get(VaultLock::kPinHash);
    const QVariant pinSalt = b.get(VaultLock::kPinSalt);
    if (isText(pinHash) && isText(pinSalt)) {
        if (!verifyPassword(password, pinSalt.toString(), pinHash.toString())) co_return false;
        const QByteArray salt = ensureKdfSalt();
        const QByteArray key = co_await deriveVaultKeyAsync(password, salt);
        // The new check is stored before the old pair goes. A stop between the two steps leaves
        // the old pair, which still opens the vault; the reverse order could leave nothing to open
        // it by.
        lock().storeCheck(key);
        b.removeAll({VaultLock::kPinHash, VaultLock::kPinSalt});
        VaultSession::open(key);
        co_return true;
    }
    auto opening = lock().keyFor(password, VaultLock::DamagedSalt::isAbsent);
    const std::optional<QByteArray> key = co_await opening;
    if (!key) co_return false;
    VaultSession::open(*key);
    co_return true;
}

int PasswordLockRepository::lockoutMinutesFor(int failures) {
    switch (failures) {
        case 4:
            return 1;
        case 5:
            return 5;
        case 6:
            return 30;
        case 7:
            return 60;
        case 8:
            return 180;
        case 9:
            return 1440;
        default:
            return 0;
    }
}

// The count includes this failure: with 4 stored, n is 5 and a lockout of 5 minutes is stored;
// with 9 stored, n is 10 and the lock box is cleared instead. The saved entries live in another
// box, which this leaves untouched.
bool PasswordLockRepository::recordFailureAndCheckWipe() const {
    const int n = failedAttempts() + 1;
    if (n >= kWipeAt) {
        box().clear();
        return true;
    }
    lock().storeFailure(n, lockoutMinutesFor(n));
    return false;
}

void PasswordLockRepository::recordSuccess() const {
    lock().recordSuccess();
}

// Whole hours only, so 90 would read "1 saat"; the ladder's values are below 60 or multiples of 60
// and lose nothing.
QString PasswordLockRepository::lockDurationText(int minutes) {
    if (minutes < 60) return QStringLiteral("%1 dakika").arg(minutes);
    return QStringLiteral("%1 saat").arg(minutes / 60);
}

// From one hour on the seconds are dropped: 8100 gives "2 saat 15 dakika", 3659 gives "1 saat 0
// dakika". Negative input reads as "0 saniye".
QString PasswordLockRepository::remainingTimeText(qint64 secondsLeft) {
    const qint64 s = std::max<qint64>(0, secondsLeft);
    if (s >= 3600) return QStringLiteral("%1 saat %2 dakika").arg(s / 3600).arg(s % 3600 / 60);
    if (s >= 60) return QStringLiteral("%1 dakika %2 saniye").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 saniye").arg(s);
}

}  // namespace davo
