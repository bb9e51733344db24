#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "patients/patient.h"

namespace davo {

// The patient records while the vault is locked: "Hasta kayıtları kilitli."
class PatientVaultLockedError : public std::logic_error {
public:
    PatientVaultLockedError();
};

// A patient code that another patient already has: "Bu Hasta ID zaten kullanılıyor: " and the code.
class DuplicatePatientCodeError : public std::invalid_argument {
public:
    explicit DuplicatePatientCodeError(const QString& code);
};

// Patients and their visits in the boxes "be_patients" and "be_patient_visits", each record
// encrypted on its own under the key of PatientSession. A patient's entry is
//   {"id": id, "nf": next follow-up stamp of an active patient or null, "d": "enc1:…"}
// and a visit's {"id": id, "pid": patient id, "d": "enc1:…"}. Only the ids and "nf" stay in clear,
// so the due count works while the vault is locked. Decoded patients and visits are kept in two
// process-wide caches, dropped after every write and on every lock. Records that do not decrypt
// (written under an earlier password, damaged) are skipped and reported to CorruptRecords.
class PatientRepository {
public:
    static constexpr const char* kPatientsBox = "be_patients";
    static constexpr const char* kVisitsBox = "be_patient_visits";

    // Every readable patient sorted by code; copies, free to change.
    QList<Patient> all() const;
    std::optional<Patient> byId(const QString& id) const;
    // Every word of the folded query in the code, names, phone, follow types or a medication name.
    QList<Patient> search(const QString& query, const std::optional<QString>& followType,
                          bool includeInactive) const;
    // Active patients whose next follow-up day has come, earliest first.
    QList<Patient> due() const;
    // Works while locked: counts the clear next follow-ups due today or earlier.
    static int dueFollowUpCount();
    // "H-" and one more than the largest "H-<digits>" code, at least four digits.
    QString nextCode() const;
    Patient newPatient() const;
    // Codes compare trimmed and in lower case.
    bool codeExists(const QString& code, const std::optional<QString>& exceptId = std::nullopt) const;

    Patient add(const Patient& patient) const;
    // Stores the changed patient; its updatedAt becomes now.
    void update(Patient& patient) const;
    // The patient and every visit of it.
    void remove(const QString& patientId) const;

    // Newest first (date, then creation).
    QList<PatientVisit> visitsOf(const QString& patientId) const;
    PatientVisit newVisit(const QString& patientId, const QString& type) const;
    // Stores a new or changed visit; the patient's next follow-up follows its newest visit.
    void saveVisit(const PatientVisit& visit) const;
    void deleteVisit(const PatientVisit& visit) const;

    static void clearCache();
    // Entries in "be_patients", readable or not; 0 when the box is not open.
    static int storedPatientCount();
    // Registers the cache drop and the lock with the backup restore.
    static void registerRestoreHook();
};

}  // namespace davo
