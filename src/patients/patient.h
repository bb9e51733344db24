#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace davo {

// The fixed follow types, in the order the form offers them and the list filters by them.
const QStringList& patientFollowTypes();
inline constexpr const char* kOtherFollowType = "Diğer";

struct PatientMedication {
    QString name;
    QString dose;
    QString schedule;  // how and when it is taken
    QString note;

    bool isEmpty() const;
    PatientMedication trimmed() const;
    bool operator==(const PatientMedication&) const = default;
};

// One patient of the follow-up register. Everything but `nextFollowUp` is stored encrypted as
// the JSON object of toJson; `nextFollowUp` stays in clear beside it for the due count.
struct Patient {
    QString id;  // UUID v4
    QString code;
    QString firstName;
    QString lastName;
    std::optional<QDate> birthDate;
    QString gender;  // "", "Kadın", "Erkek"
    QString phone;
    QStringList followTypes;  // in the order chosen
    QString followTypeOther;
    QString allergies;
    QString conditions;
    QString pregnancy;  // "", "Gebe", "Emziriyor"
    QList<PatientMedication> medications;
    QString notes;  // never printed
    std::optional<QDateTime> consentAt;
    bool active = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> nextFollowUp;

    QString fullName() const;
    // The follow types joined by ", ", "Diğer" replaced by the own wording when there is one.
    QString followTypeText() const;
    std::optional<int> ageOn(const QDate& day) const;

    // The stored object, its 18 members in field order.
    QByteArray toJson() const;
    // From the stored object and the clear next follow-up. Throws RecordFormatError for a value
    // of the wrong kind.
    static Patient fromMap(const QVariantMap& map, std::optional<QDateTime> nextFollowUp);
};

struct PatientVisit {
    QString id;
    QString patientId;
    QDateTime date;
    QString type;
    QMap<QString, double> measurements;  // kind key to value
    QString complaint;
    QString assessment;
    QString patientNote;   // printed on the care card
    QString internalNote;  // never printed
    bool referral = false;
    QString referralReason;
    std::optional<QDateTime> nextFollowUp;
    QDateTime createdAt;

    // The stored object, its 13 members in field order.
    QByteArray toJson() const;
    static PatientVisit fromMap(const QVariantMap& map);
};

struct PatientMeasurementType {
    QString key;
    QString label;
    QString unit;
    QString shortLabel;
};
// The eleven kinds, in the order every screen and the care card shows them.
const QList<PatientMeasurementType>& patientMeasurementTypes();

// A typed value: "," read as ".", blanks around ignored; none for an empty or non-numeric text.
std::optional<double> parseMeasurement(const std::optional<QString>& text);
// 120 for 120.0, 36,6 for 36.6: whole values without decimals, others in their shortest form,
// with a decimal comma.
QString formatMeasurement(double value);

// Local stamps without zone, as every patient date is stored.
QString patientStamp(const QDateTime& moment);
std::optional<QDateTime> parsePatientStamp(const QVariant& stored);

}  // namespace davo
