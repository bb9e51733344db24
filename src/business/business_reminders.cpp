/*
 * Turns the dates in the business registers into reminders. An add function walks through one
 * repository, measures with daysTo how far off a date is (negative once it has passed), drops what
 * lies outside its window and hands id, title, text, date and urgency to the collector. The rent
 * increase is the exception, being judged by the month alone. Nothing is remembered between runs:
 * the ids are built from a prefix and the record's id, so the same record gives the same reminder
 * id again. The registration at the end ties each function to its prefix.
 */
#include "business/business_registration.h"
#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/staff_member.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "reminders/reminder_sources.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The form of arg that fills several places at once takes texts only, hence the conversion.
// Filling them in one step also keeps a "%2" inside a firm's name from being taken for a place to
// fill.
QString days(qint64 d) {
    return QString::number(d);
}

QString staffName(const std::optional<QString>& staffId) {
    const QString fallback = QStringLiteral("Personel");
    if (!staffId || staffId->isEmpty()) return fallback;
    // A missing or malformed record and one that fails to decode all end in the fallback, so a bad
    // staff record costs the reminder its name but does not stop the run over the leaves.
    const QVariant stored = BoxStore::box(StaffMember::kBox).get(*staffId);
    if (!isRecordMap(stored)) return fallback;
    try {
        return StaffMember::fromMap(recordMap(stored)).fullName;
    } catch (...) {
        return fallback;
    }
}

// Cheques and notes; a note may still be paid three calendar days after its due day.
void addCheques(ReminderCollector& c) {
    for (const FinancialDocument& doc : FinancialDocumentRepository().pending()) {
        const QDateTime date = doc.lastPayableDate();
        const qint64 d = c.daysTo(date);
        // Only the far side is limited: an overdue document stays in the list for as long as
        // pending() returns it.
        if (d > 3) continue;
        const bool note = doc.docType == FinancialDocType::senet;
        const QString& firm = doc.supplierNameFallback;
        QString message;
        // d counts to the last payable day. A note has no wording of its own for that day and
        // reads "0 gün kaldı", where a cheque says "bugündür".
        if (note)
            message =
                d < 0 ? QStringLiteral("%1 firmasına ait senedin ödeme süresi (3 günlük esneklikle) geçti.")
                            .arg(firm)
                      : QStringLiteral(
                            "%1 firmasına ait senedin son ödeme tarihine (3 gün esneklikle) %2 gün kaldı.")
                            .arg(firm, days(d));
        else if (d < 0)
            message = QStringLiteral("%1 firmasına ait çekin ödeme tarihi geçti.").arg(firm);
        else if (d == 0)
            message = QStringLiteral("%1 firmasına ait çekin ödeme tarihi bugündür.").arg(firm);
        else
            message =
                QStringLiteral("%1 firmasına ait çekin ödeme tarihine %2 gün kaldı.").arg(firm, days(d));
        c.add(doc.reminderId(), financialDocTypeLabel(doc.docType) + QStringLiteral(" · ") + firm, message,
              date, reminderUrgencyByDays(d));
    }
}

// Insurance payments.
void addInsurance(ReminderCollector& c) {
    for (const InsuranceRecord& r : InsuranceRepository().all()) {
        if (r.isPaid) continue;
        const qint64 d = c.daysTo(r.dueDate);
        if (d > 3) continue;
        const QString label = r.type == InsuranceType::eczane ? QStringLiteral("Eczane Sigortası")
                                                              : QStringLiteral("Reçete Kesinti Sigortası");
        const QString head = QStringLiteral("%1 (%2) ").arg(r.companyName, label);
        // arg binds tighter than +, so the number fills the tail alone and a percent sign in the
        // company name is left as it is.
        const QString message = d < 0    ? head + QStringLiteral("vadesi geçti.")
                                : d == 0 ? head + QStringLiteral("vade tarihi bugündür.")
                                         : head + QStringLiteral("vadesine %1 gün kaldı.").arg(d);
        c.add(QStringLiteral("sigorta_") + r.id, label + QStringLiteral(" · ") + r.companyName, message,
              r.dueDate, reminderUrgencyByDays(d));
    }
}

// Scale calibrations.
void addScales(ReminderCollector& c) {
    for (const ScaleCalibration& s : ScaleCalibrationRepository().all()) {
        const QDateTime date = s.nextDeadline();
        const qint64 d = c.daysTo(date);
        // 30 days ahead still gives a reminder, 31 does not; an overdue deadline has no lower
        // limit.
        if (d > 30) continue;
        // The places differ between the two texts: %1 is the model in the first and the number of
        // days in the second.
        const QString message =
            d < 0 ? QStringLiteral("Terazi kalibrasyon beyanname süreniz geçti (%1).").arg(s.brandModel)
                  : QStringLiteral("Terazi kalibrasyon beyanname süreniz yaklaşıyor: %1 gün kaldı (%2).")
                        .arg(days(d), s.brandModel);
        c.add(QStringLiteral("terazi_") + s.id, s.brandModel, message, date, reminderUrgencyByDays(d));
    }
}

// Fire extinguishers.
void addExtinguishers(ReminderCollector& c) {
    for (const FireExtinguisher& f : FireExtinguisherRepository().all()) {
        const qint64 d = c.daysTo(f.expiryDate);
        if (d > 15) continue;
        // The text names no number of days and reads the same from 15 days ahead to the day
        // itself; the date and the urgency passed along carry the difference.
        const QString message =
            d < 0 ? QStringLiteral("%1 bölümündeki yangın tüpünün bakım süresi geçti.").arg(f.location)
                  : QStringLiteral("%1 bölümündeki yangın tüpünün bakım zamanı geldi.").arg(f.location);
        c.add(QStringLiteral("yangin_") + f.id, f.location, message, f.expiryDate, reminderUrgencyByDays(d));
    }
}

// Leases: the month of the rent increase, and the end of the contract.
void addLeases(ReminderCollector& c) {
    const QDateTime& now = c.now();
    const QDate today = now.date();
    // The last day of the running month, 29 February in a leap year, serves as the date of the
    // rent increase, for which the lease holds a month but no day.
    const QDateTime monthEnd = QDate(today.year(), today.month(), today.daysInMonth()).startOfDay();
    for (const LeaseContract& l : LeaseContractRepository().all()) {
        // Shown on every day of that month and again each year. The urgency is fixed because there
        // is no day to count down to.
        if (l.rentIncreaseMonth == today.month())
            c.add(QStringLiteral("kira_") + l.id, l.landlordName,
                  QStringLiteral("Kira sözleşme yenileme ve artış dönemindesiniz (%1).").arg(l.landlordName),
                  monthEnd, ReminderUrgency::today);
        // Stands after the rent increase on purpose: a lease without an end date loses only the
        // second reminder.
        if (!l.contractEndDate) continue;
        const qint64 d = c.daysTo(*l.contractEndDate);
        if (d > 30) continue;
        const QString message =
            d < 0 ? QStringLiteral("%1 ile olan kira sözleşmesinin bitiş tarihi geçti.").arg(l.landlordName)
                  : QStringLiteral("%1 ile olan kira sözleşmesinin bitiş tarihine %2 gün kaldı.")
                        .arg(l.landlordName, days(d));
        // The suffix keeps this id apart from the rent increase of the same lease, as both can be
        // collected in one run.
        c.add(QStringLiteral("kira_") + l.id + QStringLiteral("_bitis"), l.landlordName, message,
              *l.contractEndDate, reminderUrgencyByDays(d));
    }
}

// Staff leave: the return day, the calendar day after the leave ends, and three days after.
void addLeave(ReminderCollector& c) {
    for (const LeaveRecord& r : LeaveRecordRepository().all()) {
        // A leave that ends on 10 May gives 11 May. The day is added to the calendar date, not as
        // 24 hours, so a clock change cannot shift it.
        const QDateTime back = dateOnly(r.endDate).date().addDays(1).startOfDay();
        const qint64 d = c.daysTo(back);
        // With the return on 11 May the reminder shows from 11 May (d = 0) to 14 May (d = -3) and
        // is gone on 15 May, without anything being marked as done.
        if (d < -3 || d > 0) continue;
        const QString name = staffName(r.staffId);
        const QString message =
            d == 0 ? QStringLiteral("Bugün %1 adlı personelin izinden dönüş günü.").arg(name)
                   : QStringLiteral("%1 adlı personel izinden döndü (%2).").arg(name, formatDateLong(back));
        c.add(QStringLiteral("izin_") + r.id, name, message, back, reminderUrgencyByDays(d));
    }
}

// Vehicles: inspection, traffic insurance and, when set, comprehensive insurance.
void addVehicles(ReminderCollector& c) {
    for (const Vehicle& v : VehicleRepository().all()) {
        // The first part of each pair goes into the reminder id, so changing it would change the
        // ids of existing reminders. A vehicle can give up to three reminders, one per kind.
        const std::pair<QString, std::optional<QDateTime>> kinds[] = {
            {QStringLiteral("muayene"), v.inspectionEnd},
            {QStringLiteral("trafik"), v.trafficInsuranceEnd},
            {QStringLiteral("kasko"), v.kaskoEnd},
        };
        for (const auto& [kind, date] : kinds) {
            if (!date) continue;
            const qint64 d = c.daysTo(*date);
            if (d > 30) continue;
            // Only the wording shown is replaced; the id below keeps the short key.
            const QString label = kind == QLatin1String("trafik") ? QStringLiteral("trafik sigortası") : kind;
            const QString message =
                d < 0 ? QStringLiteral("%1 plakalı aracın %2 süresi geçti.").arg(v.plate, label)
                      : QStringLiteral("%1 plakalı aracın %2 süresine %3 gün kaldı.")
                            .arg(v.plate, label, days(d));
            c.add(QStringLiteral("arac_") + v.id + QStringLiteral("_") + kind,
                  v.plate + QStringLiteral(" · ") + label, message, *date, reminderUrgencyByDays(d));
        }
    }
}

// Official documents.
void addDocuments(ReminderCollector& c) {
    for (const OfficialDocument& doc : OfficialDocumentRepository().all()) {
        if (!doc.validUntil) continue;
        const qint64 d = c.daysTo(*doc.validUntil);
        if (d > 30) continue;
        const QString message =
            d < 0 ? QStringLiteral("%1 belgesinin geçerlilik süresi geçti.").arg(doc.documentName)
                  : QStringLiteral("%1 belgesinin geçerlilik süresine %2 gün kaldı.")
                        .arg(doc.documentName, days(d));
        c.add(QStringLiteral("belge_") + doc.id, doc.documentName, message, *doc.validUntil,
              reminderUrgencyByDays(d));
    }
}

// The tax and social-security calendar: the coming occurrence not yet marked done.
void addTax(ReminderCollector& c) {
    const QDateTime& now = c.now();
    for (const TaxDeadlineItem& item : TaxDeadlineRepository().all()) {
        // Completion is stored as the key of a cycle, not as a flag: once the current key differs
        // from the stored one, the item comes back without a reset.
        if (item.lastCompletedCycleKey == item.currentCycleKey()) continue;
        const QDateTime date = item.nextOccurrence(now);
        const qint64 d = c.daysTo(date);
        if (d > 14) continue;
        // No wording for a passed date, since nextOccurrence is asked for the coming one.
        const QString message = d == 0 ? QStringLiteral("%1 tarihi bugündür.").arg(item.title)
                                       : QStringLiteral("%1 tarihine %2 gün kaldı.").arg(item.title, days(d));
        c.add(QStringLiteral("vergi_") + item.id, item.title, message, date, reminderUrgencyByDays(d));
    }
}

}  // namespace

// The names are the prefixes the ids above are built with, "kira_" standing for both lease
// reminders; for cheques the id comes from reminderId(). A prefix changed on one side only would
// no longer match the other.
void registerBusinessReminderSources() {
    ReminderSources::add(QStringLiteral("cek_senet_"), &addCheques);
    ReminderSources::add(QStringLiteral("sigorta_"), &addInsurance);
    ReminderSources::add(QStringLiteral("terazi_"), &addScales);
    ReminderSources::add(QStringLiteral("yangin_"), &addExtinguishers);
    ReminderSources::add(QStringLiteral("kira_"), &addLeases);
    ReminderSources::add(QStringLiteral("izin_"), &addLeave);
    ReminderSources::add(QStringLiteral("arac_"), &addVehicles);
    ReminderSources::add(QStringLiteral("belge_"), &addDocuments);
    ReminderSources::add(QStringLiteral("vergi_"), &addTax);
}

}  // namespace davo
