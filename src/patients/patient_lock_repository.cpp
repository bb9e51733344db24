#include "patients/patient_lock_repository.h"

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "accounts/app_user.h"
#include "accounts/password_lock_repository.h"
#include "accounts/vault_crypto.h"
#include "core/box_store.h"
#include "patients/patient_session.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kSalt = QStringLiteral("kdfSalt");
const QString kCheck = QStringLiteral("check");
const QString kFailed = QStringLiteral("failedAttempts");
const QString kLockout = QStringLiteral("lockoutUntil");
const QString kPharmacy = QStringLiteral("pharmacyName");
const QString kPharmacist = QStringLiteral("pharmacistName");
const QString kPinHash = QStringLiteral("pinHash");
const QString kPinSalt = QStringLiteral("pinSalt");

static_assert(std::char_traits<char>::length(PatientLockRepository::kCheckText) == 21);

QString storedText(const DataBox& b, const QString& key) {
    const QVariant v = b.get(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
}  // namespace

int patientLockoutMinutesFor(int failures) {
    // The saved-password vault climbs the same ladder but wipes at the tenth; here the last step
    // simply repeats.
    return failures >= 9 ? 1440 : PasswordLockRepository::lockoutMinutesFor(failures);
}

DataBox& PatientLockRepository::box() {
    return BoxStore::box(QString::fromLatin1(kBoxName));
}

bool PatientLockRepository::isPinSet() const {
    const DataBox& b = box();
    return b.containsKey(kCheck) && b.containsKey(kSalt);
}

std::optional<QByteArray> PatientLockRepository::kdfSalt() const {
    const QVariant v = box().get(kSalt);
    if (v.isNull()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (v.typeId() != QMetaType::QString || !decoded)
        throw std::runtime_error("Kilit kaydındaki tuz bozuk (Base64 değil).");
    return decoded.decoded;
}

int PatientLockRepository::failedAttempts() const {
    bool ok = false;
    const int n = box().get(kFailed).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

std::optional<QDateTime> PatientLockRepository::lockoutUntil() const {
    return readLockInstant(box().get(kLockout));
}

bool PatientLockRepository::isLocked() const {
    const auto until = lockoutUntil();
    return until && *until > Clock::now();
}

QCoro::Task<void> PatientLockRepository::setPin(QString password) const {
    const QByteArray salt = generateVaultSalt(16);
    auto derivation = deriveVaultKeyAsync(password, salt);
    QByteArray key = co_await derivation;
    DataBox& b = box();
    b.putAll({{kSalt, QString::fromLatin1(salt.toBase64())},
              {kCheck, vaultEncrypt(key, QString::fromLatin1(kCheckText))}});
    b.removeAll({kPinHash, kPinSalt});
    b.put(kFailed, 0);
    b.remove(kLockout);
    PatientSession::open(key);
    PatientSession::touch();
    key.fill('\0');
}

QCoro::Task<bool> PatientLockRepository::tryUnlock(QString password) const {
    const DataBox& b = box();
    if (!b.containsKey(kSalt) || !b.containsKey(kCheck)) co_return false;
    const auto salt = kdfSalt();
    const QString check = storedText(b, kCheck);
    auto derivation = deriveVaultKeyAsync(password, *salt);
    QByteArray key = co_await derivation;
    bool right = false;
    // A check value in clear would take any password.
    if (isVaultEncrypted(check)) {
        try {
            right = vaultDecrypt(key, check) == QLatin1String(kCheckText);
        } catch (const VaultFormatException&) {
            right = false;
        }
    }
    if (right) {
        PatientSession::open(key);
        PatientSession::touch();
    }
    key.fill('\0');
    co_return right;
}

int PatientLockRepository::recordFailure() const {
    DataBox& b = box();
    const int n = failedAttempts() + 1;
    b.put(kFailed, n);
    const int minutes = patientLockoutMinutesFor(n);
    if (minutes > 0) b.put(kLockout, lockInstantValue(Clock::now().addSecs(qint64(minutes) * 60)));
    return minutes;
}

void PatientLockRepository::recordSuccess() const {
    DataBox& b = box();
    b.put(kFailed, 0);
    b.remove(kLockout);
}

QString PatientLockRepository::pharmacyName() const {
    return storedText(box(), kPharmacy);
}

QString PatientLockRepository::pharmacistName() const {
    return storedText(box(), kPharmacist);
}

void PatientLockRepository::setPrintDefaults(const QString& pharmacyName,
                                             const QString& pharmacistName) const {
    box().putAll({{kPharmacy, pharmacyName.trimmed()}, {kPharmacist, pharmacistName.trimmed()}});
}

}  // namespace davo
