#include "patients/patient_report.h"

#include <algorithm>

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

constexpr int kHistoryVisits = 8;
constexpr int kKindsPerTable = 6;
constexpr int kAdviceVisits = 3;
constexpr int kReferralVisits = 3;

}  // namespace

PatientReportData buildPatientReportData(const std::optional<PatientVisit>& visit, const Patient& patient,
                                         const QString& pharmacistName, const QString& pharmacyName,
                                         const QList<PatientVisit>& visits) {
    const QDateTime now = Clock::now();
    QList<PatientVisit> sorted = visits;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PatientVisit& a, const PatientVisit& b) { return a.date > b.date; });

    QList<PatientVisit> scope;
    for (const PatientVisit& v : sorted)
        if (!visit || v.date <= visit->date) scope.append(v);
    QList<PatientVisit> history = scope.mid(0, kHistoryVisits);
    std::reverse(history.begin(), history.end());

    QList<PatientVisit> adviceVisits;
    QList<PatientVisit> referralVisits;
    if (visit) {
        adviceVisits = {*visit};
        if (visit->referral) referralVisits = {*visit};
    } else {
        for (const PatientVisit& v : sorted)
            if (adviceVisits.size() < kAdviceVisits && !v.patientNote.trimmed().isEmpty())
                adviceVisits.append(v);
        for (const PatientVisit& v : sorted.mid(0, kReferralVisits))
            if (v.referral) referralVisits.append(v);
    }
    const std::optional<QDateTime> next = visit ? visit->nextFollowUp : patient.nextFollowUp;

    QList<PatientMeasurementType> measured;
    for (const PatientMeasurementType& kind : patientMeasurementTypes())
        if (std::any_of(history.cbegin(), history.cend(),
                        [&kind](const PatientVisit& v) { return v.measurements.contains(kind.key); }))
            measured.append(kind);

    PatientReportData data;
    for (qsizetype start = 0; start < measured.size(); start += kKindsPerTable) {
        const QList<PatientMeasurementType> group = measured.mid(start, kKindsPerTable);
        PatientReportTable table;
        table.headers << QStringLiteral("Tarih");
        for (const PatientMeasurementType& kind : group)
            table.headers << (kind.unit.isEmpty()
                                  ? kind.shortLabel
                                  : QStringLiteral("%1 (%2)").arg(kind.shortLabel, kind.unit));
        for (const PatientVisit& v : history) {
            QStringList row{formatDateShort(v.date)};
            bool any = false;
            for (const PatientMeasurementType& kind : group) {
                const auto it = v.measurements.constFind(kind.key);
                any = any || it != v.measurements.cend();
                row << (it != v.measurements.cend() ? formatMeasurement(*it) : QStringLiteral("—"));
            }
            if (any) table.rows << row;
        }
        data.tables << table;
    }

    const QString followText = visit && !visit->type.isEmpty() ? visit->type : patient.followTypeText();
    QStringList ageGender;
    if (const auto age = patient.ageOn(now.date())) ageGender << QString::number(*age);
    if (!patient.gender.isEmpty()) ageGender << patient.gender;
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Hasta ID"), patient.code},
        {QStringLiteral("Ad Soyad"), patient.fullName()},
        {QStringLiteral("Yaş / Cinsiyet"), ageGender.join(QStringLiteral(" / "))},
        {QStringLiteral("Takip türü"), followText},
        {QStringLiteral("Gebelik / emzirme"), patient.pregnancy},
        {QStringLiteral("Alerjiler"), patient.allergies},
        {QStringLiteral("Kronik hastalıklar"), patient.conditions},
    };
    for (const auto& row : rows)
        if (!row.second.trimmed().isEmpty()) data.patientRows << row;

    data.pharmacyName = pharmacyName.trimmed();
    data.pharmacistName = pharmacistName.trimmed();
    data.dateText = formatDateLong(visit ? visit->date : now);
    for (const PatientMedication& m : patient.medications)
        if (!m.isEmpty()) data.medications << m;
    for (const PatientVisit& v : adviceVisits) {
        if (v.patientNote.trimmed().isEmpty()) continue;
        QString heading = formatDateShort(v.date);
        if (!v.type.isEmpty()) heading += QStringLiteral(" · ") + v.type;
        data.advice.append({heading, v.patientNote.trimmed()});
    }
    for (const PatientVisit& v : referralVisits) {
        const QString reason = v.referralReason.trimmed();
        data.referrals << formatDateShort(v.date) + QStringLiteral(": ") +
                              (reason.isEmpty() ? QStringLiteral("Hekiminize başvurmanız önerilir.")
                                                : reason);
    }
    if (next)
        data.nextFollowUpText =
            formatDateLong(*next) + QStringLiteral(" tarihinde eczanemize kontrol için bekliyoruz.");
    return data;
}

}  // namespace davo
