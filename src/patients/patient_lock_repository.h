#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

class DataBox;

// Minutes of lockout after the n-th wrong lock password in a row; 0 below 4.
int patientLockoutMinutesFor(int failures);

// The lock of the patient records in the encrypted box "be_patient_lock", stored as VaultLock
// describes, beside "pharmacyName" and "pharmacistName", the names printed on the patient care
// card. An earlier lock scheme ("pinHash", "pinSalt") is never read; a stored salt that is no
// Base64 fails the unlock. Holds no state: every call reads or writes the box. A right password
// puts its key into PatientSession. Wrong passwords never delete anything.
class PatientLockRepository {
public:
    static constexpr const char* kBoxName = "be_patient_lock";
    // Never to change after release: existing vaults are checked against it.
    static constexpr const char* kCheckText = "DAVO-HASTA-KASASI-OK!";

    bool isPinSet() const;
    std::optional<QByteArray> kdfSalt() const;
    int failedAttempts() const;
    std::optional<QDateTime> lockoutUntil() const;
    bool isLocked() const;

    // Sets a new lock password (exactly as typed) and leaves the vault open under it.
    QCoro::Task<void> setPin(QString password) const;
    // Whether the password opens the vault (it is then open); looks at no lockout, counts nothing.
    // A stored salt that is not Base64 throws.
    QCoro::Task<bool> tryUnlock(QString password) const;
    // Counts a wrong password; the minutes of the lockout it started, 0 for none.
    int recordFailure() const;
    void recordSuccess() const;

    QString pharmacyName() const;
    QString pharmacistName() const;
    void setPrintDefaults(const QString& pharmacyName, const QString& pharmacistName) const;

private:
    static DataBox& box();
};

}  // namespace davo
