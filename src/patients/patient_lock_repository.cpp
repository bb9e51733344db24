/*
 * Guards the patient records with a password by passing most of the work to one shared VaultLock
 * and adding its own lockout ladder. setPin and tryUnlock both end in openSession, which hands the
 * key to PatientSession and only then overwrites the local copy with zeros. Lockout is left to the
 * caller: tryUnlock neither checks nor counts, so isLocked belongs before it and recordFailure or
 * recordSuccess after it. The same box also keeps the two names printed on the care card.
 */
#include "patients/patient_lock_repository.h"

#include <qcoro/qcorofuture.h>

#include "accounts/password_lock_repository.h"
#include "accounts/vault_lock.h"
#include "core/box_store.h"
#include "patients/patient_session.h"

namespace davo {

namespace {
const QString kPharmacy = QStringLiteral("pharmacyName");
const QString kPharmacist = QStringLiteral("pharmacistName");

static_assert(std::char_traits<char>::length(PatientLockRepository::kCheckText) == 21);

// Built on the first call, so the order in which static objects of different source files are set
// up does not matter.
const VaultLock& lock() {
    static const VaultLock lock(PatientLockRepository::kBoxName, PatientLockRepository::kCheckText);
    return lock;
}

// A stored salt that is no Base64 fails the unlock rather than reading as a wrong password.
constexpr auto kStrictSalt = VaultLock::DamagedSalt::fails;

// Anything but a stored string reads as empty, which the card header treats as no pharmacy name.
QString storedText(const DataBox& b, const QString& key) {
    const QVariant v = b.get(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void openSession(QByteArray& key) {
    PatientSession::open(key);
    PatientSession::touch();
    key.fill('\0');
}
}  // namespace

int patientLockoutMinutesFor(int failures) {
    // The saved-password vault climbs the same ladder but wipes at the tenth; here the last step
    // simply repeats.
    return failures >= 9 ? 1440 : PasswordLockRepository::lockoutMinutesFor(failures);
}

DataBox& PatientLockRepository::box() {
    return lock().box();
}

bool PatientLockRepository::isPinSet() const {
    return lock().hasPassword();
}

std::optional<QByteArray> PatientLockRepository::kdfSalt() const {
    return lock().kdfSalt(kStrictSalt);
}

int PatientLockRepository::failedAttempts() const {
    return lock().failedAttempts();
}

std::optional<QDateTime> PatientLockRepository::lockoutUntil() const {
    return lock().lockoutUntil();
}

bool PatientLockRepository::isLocked() const {
    return lock().isLocked();
}

QCoro::Task<void> PatientLockRepository::setPin(QString password) const {
    auto setting = lock().setPassword(password);
    QByteArray key = co_await setting;
    openSession(key);
}

QCoro::Task<bool> PatientLockRepository::tryUnlock(QString password) const {
    auto opening = lock().keyFor(password, kStrictSalt);
    std::optional<QByteArray> key = co_await opening;
    // Without a key PatientSession stays as it was; a damaged salt throws out of the co_await
    // instead.
    if (!key) co_return false;
    openSession(*key);
    co_return true;
}

// The minutes follow from the raised count: with 8 failures stored, this call stores 9 and returns
// 1440, a full day.
int PatientLockRepository::recordFailure() const {
    const int n = failedAttempts() + 1;
    const int minutes = patientLockoutMinutesFor(n);
    lock().storeFailure(n, minutes);
    return minutes;
}

void PatientLockRepository::recordSuccess() const {
    lock().recordSuccess();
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
