#include "accounts/password_lock_repository.h"

#include <qcoro/qcorofuture.h>

#include "accounts/app_user.h"
#include "accounts/password_hash.h"
#include "accounts/vault_crypto.h"
#include "accounts/vault_session.h"
#include "core/box_store.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kSalt = QStringLiteral("kdfSalt");
const QString kCheck = QStringLiteral("check");
const QString kFailed = QStringLiteral("failedAttempts");
const QString kLockout = QStringLiteral("lockoutUntil");
const QString kPinHash = QStringLiteral("pinHash");
const QString kPinSalt = QStringLiteral("pinSalt");

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

QString checkField(const QByteArray& key) {
    return vaultEncrypt(key, QString::fromLatin1(PasswordLockRepository::kCheckText));
}
}  // namespace

DataBox& PasswordLockRepository::box() {
    return BoxStore::box(QString::fromLatin1(kBoxName));
}

bool PasswordLockRepository::isPinSet() const {
    const DataBox& b = box();
    return (b.containsKey(kCheck) && b.containsKey(kSalt)) ||
           (b.containsKey(kPinHash) && b.containsKey(kPinSalt));
}

std::optional<QByteArray> PasswordLockRepository::kdfSalt() const {
    const QVariant v = box().get(kSalt);
    if (!isText(v)) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1());
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

QByteArray PasswordLockRepository::ensureKdfSalt() const {
    if (auto salt = kdfSalt()) return *salt;
    const QByteArray salt = generateVaultSalt(16);
    box().put(kSalt, QString::fromLatin1(salt.toBase64()));
    return salt;
}

std::optional<QDateTime> PasswordLockRepository::lockoutUntil() const {
    return readLockInstant(box().get(kLockout));
}

bool PasswordLockRepository::isLocked() const {
    const auto until = lockoutUntil();
    return until && *until > Clock::now();
}

int PasswordLockRepository::failedAttempts() const {
    bool ok = false;
    const int n = box().get(kFailed).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QCoro::Task<void> PasswordLockRepository::setPin(QString password) const {
    const QByteArray salt = generateVaultSalt(16);
    const QByteArray key = co_await deriveVaultKeyAsync(password, salt);
    DataBox& b = box();
    b.putAll({{kSalt, QString::fromLatin1(salt.toBase64())}, {kCheck, checkField(key)}, {kFailed, 0}});
    b.removeAll({kPinHash, kPinSalt, kLockout});
    VaultSession::open(key);
}

QCoro::Task<bool> PasswordLockRepository::tryUnlock(QString password) const {
    if (isLocked()) co_return false;
    DataBox& b = box();
    const QVariant pinHash = b.get(kPinHash);
    const QVariant pinSalt = b.get(kPinSalt);
    if (isText(pinHash) && isText(pinSalt)) {
        if (!verifyPassword(password, pinSalt.toString(), pinHash.toString())) co_return false;
        const QByteArray salt = ensureKdfSalt();
        const QByteArray key = co_await deriveVaultKeyAsync(password, salt);
        b.put(kCheck, checkField(key));
        b.removeAll({kPinHash, kPinSalt});
        VaultSession::open(key);
        co_return true;
    }
    const QVariant check = b.get(kCheck);
    const auto salt = kdfSalt();
    if (!salt || !isText(check)) co_return false;
    const QByteArray key = co_await deriveVaultKeyAsync(password, *salt);
    try {
        if (vaultDecrypt(key, check.toString()) != QLatin1String(kCheckText)) co_return false;
    } catch (const VaultFormatException&) {
        co_return false;
    }
    VaultSession::open(key);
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

bool PasswordLockRepository::recordFailureAndCheckWipe() const {
    DataBox& b = box();
    const int n = failedAttempts() + 1;
    if (n >= kWipeAt) {
        b.clear();
        return true;
    }
    b.put(kFailed, n);
    if (const int minutes = lockoutMinutesFor(n))
        b.put(kLockout, lockInstantValue(Clock::now().addSecs(qint64(minutes) * 60)));
    return false;
}

void PasswordLockRepository::recordSuccess() const {
    DataBox& b = box();
    b.put(kFailed, 0);
    b.remove(kLockout);
}

QString PasswordLockRepository::lockDurationText(int minutes) {
    if (minutes < 60) return QStringLiteral("%1 dakika").arg(minutes);
    return QStringLiteral("%1 saat").arg(minutes / 60);
}

QString PasswordLockRepository::remainingTimeText(qint64 secondsLeft) {
    const qint64 s = std::max<qint64>(0, secondsLeft);
    if (s >= 3600) return QStringLiteral("%1 saat %2 dakika").arg(s / 3600).arg(s % 3600 / 60);
    if (s >= 60) return QStringLiteral("%1 dakika %2 saniye").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 saniye").arg(s);
}

}  // namespace davo
