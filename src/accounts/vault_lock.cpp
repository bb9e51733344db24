/*
 * Keeps a section's lock password as a salt and an encrypted check text, and tries a typed
 * password by deriving its key and decrypting that text. setPassword creates the pair and keyFor
 * tests against it, both waiting for the derivation without blocking. Counting is separate: the
 * caller asks isLocked before keyFor and reports the result through storeFailure or recordSuccess.
 */
#include "accounts/vault_lock.h"

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "accounts/app_user.h"
#include "accounts/vault_crypto.h"
#include "core/box_store.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kSalt = QStringLiteral("kdfSalt");
const QString kCheck = QStringLiteral("check");
const QString kFailed = QStringLiteral("failedAttempts");
const QString kLockout = QStringLiteral("lockoutUntil");

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}
}  // namespace

// Only the names are kept; the box is looked up on each access.
VaultLock::VaultLock(const char* boxName, const char* checkText)
    : boxName_(QString::fromLatin1(boxName)), checkText_(QString::fromLatin1(checkText)) {}

DataBox& VaultLock::box() const {
    return BoxStore::box(boxName_);
}

bool VaultLock::hasPassword() const {
    const DataBox& b = box();
    return b.containsKey(kCheck) && b.containsKey(kSalt);
}

// The isAbsent mode skips characters outside the Base64 alphabet and answers none when no byte
// remains. The fails mode throws on the first such character, but a salt that was never stored is
// none there too.
std::optional<QByteArray> VaultLock::kdfSalt(DamagedSalt damaged) const {
    const QVariant v = box().get(kSalt);
    if (damaged == DamagedSalt::isAbsent) {
        if (!isText(v)) return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1());
        if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
        return decoded.decoded;
    }
    if (v.isNull()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!isText(v) || !decoded) throw std::runtime_error("Kilit kaydındaki tuz bozuk (Base64 değil).");
    return decoded.decoded;
}

// A new salt is stored before it is returned, so a key derived from it can be derived again later.
QByteArray VaultLock::ensureKdfSalt() const {
    if (auto salt = kdfSalt(DamagedSalt::isAbsent)) return *salt;
    const QByteArray salt = generateVaultSalt(16);
    box().put(kSalt, QString::fromLatin1(salt.toBase64()));
    return salt;
}

int VaultLock::failedAttempts() const {
    bool ok = false;
    const int n = box().get(kFailed).toInt(&ok);
    // A missing, unreadable or negative count reads as 0.
    return ok && n > 0 ? n : 0;
}

std::optional<QDateTime> VaultLock::lockoutUntil() const {
    return readLockInstant(box().get(kLockout));
}

bool VaultLock::isLocked() const {
    const auto until = lockoutUntil();
    // A lockout that has run out may still be stored; it simply no longer locks.
    return until && *until > Clock::now();
}

// The password is taken by value because the coroutine outlives the caller's expression.
QCoro::Task<QByteArray> VaultLock::setPassword(QString password) const {
    const QByteArray salt = generateVaultSalt(16);
    auto derivation = deriveVaultKeyAsync(password, salt);
    QByteArray key = co_await derivation;
    DataBox& b = box();
    // Salt and check belong together, as a check made under one salt does not open with another.
    // Nothing is written until the key is ready, so a failed derivation leaves the old lock in
    // place.
    b.putAll({{kSalt, QString::fromLatin1(salt.toBase64())}, {kCheck, vaultEncrypt(key, checkText_)}});
    b.removeAll({kPinHash, kPinSalt});
    b.put(kFailed, 0);
    b.remove(kLockout);
    co_return key;
}

QCoro::Task<std::optional<QByteArray>> VaultLock::keyFor(QString password, DamagedSalt damaged) const {
    const DataBox& b = box();
    if (!hasPassword()) co_return std::nullopt;
    const std::optional<QByteArray> salt = kdfSalt(damaged);
    const QVariant check = b.get(kCheck);
    // A check value in clear would take any password.
    if (!salt || !isText(check) || !isVaultEncrypted(check.toString())) co_return std::nullopt;
    auto derivation = deriveVaultKeyAsync(password, *salt);
    QByteArray key = co_await derivation;
    bool right = false;
    // A wrong password normally shows up as this exception, since the tag does not match, and not
    // as a different text.
    try {
        right = vaultDecrypt(key, check.toString()) == checkText_;
    } catch (const VaultFormatException&) {
        right = false;
    }
    if (right) co_return key;
    key.fill('\0');
    co_return std::nullopt;
}

// The key must come from the stored salt, as ensureKdfSalt gives it; otherwise keyFor would derive
// a different one.
void VaultLock::storeCheck(const QByteArray& key) const {
    box().put(kCheck, vaultEncrypt(key, checkText_));
}

void VaultLock::storeFailure(int count, int minutes) const {
    DataBox& b = box();
    b.put(kFailed, count);
    // With 5 minutes the lockout ends 300 seconds from now. With 0 a stored lockout is left
    // untouched.
    if (minutes > 0) b.put(kLockout, lockInstantValue(Clock::now().addSecs(qint64(minutes) * 60)));
}

void VaultLock::recordSuccess() const {
    DataBox& b = box();
    b.put(kFailed, 0);
    b.remove(kLockout);
}

}  // namespace davo
