#include "reminders/reminder_service.h"

#include <algorithm>

#include "business/staff_member.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// What every entry of one module shares.
struct Module {
    const char* title;
    const char* icon;
    QRgb color;
};

const Module kCheques{"Çek/Senet Takibi", "receipt_long", 0xFFFBC02D};
const Module kInsurance{"Sigorta İşlemleri", "shield", 0xFF00838F};
const Module kScales{"Terazi Kalibrasyon Takibi", "balance", 0xFF7B1FA2};
const Module kExtinguishers{"Yangın Tüpü Geçerlilik Takibi", "local_fire_department", 0xFFE53935};
const Module kLeases{"Kira Sözleşmeleri Takibi", "maps_home_work", 0xFF00897B};
const Module kLeave{"Personel İzin Takibi", "event_busy", 0xFF3949AB};
const Module kVehicles{"Araç Muayene ve Sigorta Takibi", "directions_car", 0xFF546E7A};
const Module kDoctor{"Randevularım · Doktor muayenesi", "medical_services", 0xFFD81B60};
const Module kCards{"Kredi Kartı Takibim", "credit_card", 0xFF1E88E5};
const Module kLoans{"Banka Kredi Takibim", "account_balance", 0xFF6D4C41};
const Module kBirthdays{"Özel Günler · Doğum günü", "cake", 0xFFEC407A};
const Module kAppointments{"Randevularım", "event_note", 0xFF00ACC1};
const Module kSpecialDays{"Özel Günler", "star_border", 0xFFFFA000};
const Module kDocuments{"Resmi Belgeler", "description", 0xFF455A64};
const Module kTax{"Vergi/SGK Resmi Takvimi", "event_available", 0xFF6D4C41};
const Module kPharmacyData{"Eczane Analizi", "update", 0xFF00897B};

ReminderUrgency byDays(qint64 d) {
    if (d < 0) return ReminderUrgency::overdue;
    return d == 0 ? ReminderUrgency::today : ReminderUrgency::soon;
}

int urgencyRank(ReminderUrgency u) {
    return int(u);
}

// Builds the entries of one call, all measured from the same `now`.
class Collector {
public:
    explicit Collector(const QDateTime& now) : now_(now) {}

    qint64 daysTo(const QDateTime& date) const { return daysBetween(now_, date); }
    // Whole hours to the moment, truncated toward zero.
    qint64 hoursTo(const QDateTime& moment) const { return now_.secsTo(moment) / 3600; }

    void add(const Module& m, const QString& id, const QString& subtitle, const QString& message,
             const QDateTime& date, ReminderUrgency urgency) {
        ReminderEntry e;
        e.id = id;
        e.title = QString::fromUtf8(m.title);
        e.icon = QString::fromLatin1(m.icon);
        e.color = QColor::fromRgba(m.color);
        e.subtitle = subtitle;
        e.message = message;
        e.date = date;
        e.urgency = urgency;
        entries_.append(std::move(e));
    }

    QList<ReminderEntry>& entries() { return entries_; }
    const QDateTime& now() const { return now_; }

private:
    QDateTime now_;
    QList<ReminderEntry> entries_;
};

QString days(qint64 d) {
    return QString::number(d);
}

QString staffName(const std::optional<QString>& staffId) {
    const QString fallback = QStringLiteral("Personel");
    if (!staffId || staffId->isEmpty()) return fallback;
    const QVariant stored = BoxStore::box(StaffMember::kBox).get(*staffId);
    if (!isRecordMap(stored)) return fallback;
    try {
        return StaffMember::fromMap(recordMap(stored)).fullName;
    } catch (...) {
        return fallback;
    }
}

}  // namespace

QString reminderUrgencyName(ReminderUrgency urgency) {
    switch (urgency) {
        case ReminderUrgency::overdue:
            return QStringLiteral("overdue");
        case ReminderUrgency::today:
            return QStringLiteral("today");
        case ReminderUrgency::soon:
            break;
    }
    return QStringLiteral("soon");
}

QList<ReminderEntry> ReminderService::collect(std::optional<QDateTime> nowArg) const {
    Collector c(nowArg.value_or(Clock::now()));
    const QDateTime& now = c.now();

    // 1. Cheques and notes; a note may still be paid three calendar days after its due day.
    for (const FinancialDocument& doc : financialDocuments_.pending()) {
        const QDateTime date = doc.lastPayableDate();
        const qint64 d = c.daysTo(date);
        if (d > 3) continue;
        const bool note = doc.docType == FinancialDocType::senet;
        const QString& firm = doc.supplierNameFallback;
        QString message;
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
        c.add(kCheques, doc.reminderId(), financialDocTypeLabel(doc.docType) + QStringLiteral(" · ") + firm,
              message, date, byDays(d));
    }

    // 2. Insurance payments.
    for (const InsuranceRecord& r : insurance_.all()) {
        if (r.isPaid) continue;
        const qint64 d = c.daysTo(r.dueDate);
        if (d > 3) continue;
        const QString label = r.type == InsuranceType::eczane ? QStringLiteral("Eczane Sigortası")
                                                              : QStringLiteral("Reçete Kesinti Sigortası");
        const QString head = QStringLiteral("%1 (%2) ").arg(r.companyName, label);
        const QString message = d < 0    ? head + QStringLiteral("vadesi geçti.")
                                : d == 0 ? head + QStringLiteral("vade tarihi bugündür.")
                                         : head + QStringLiteral("vadesine %1 gün kaldı.").arg(d);
        c.add(kInsurance, QStringLiteral("sigorta_") + r.id, label + QStringLiteral(" · ") + r.companyName,
              message, r.dueDate, byDays(d));
    }

    // 3. Scale calibrations.
    for (const ScaleCalibration& s : scaleCalibrations_.all()) {
        const QDateTime date = s.nextDeadline();
        const qint64 d = c.daysTo(date);
        if (d > 30) continue;
        const QString message =
            d < 0 ? QStringLiteral("Terazi kalibrasyon beyanname süreniz geçti (%1).").arg(s.brandModel)
                  : QStringLiteral("Terazi kalibrasyon beyanname süreniz yaklaşıyor: %1 gün kaldı (%2).")
                        .arg(days(d), s.brandModel);
        c.add(kScales, QStringLiteral("terazi_") + s.id, s.brandModel, message, date, byDays(d));
    }

    // 4. Fire extinguishers.
    for (const FireExtinguisher& f : fireExtinguishers_.all()) {
        const qint64 d = c.daysTo(f.expiryDate);
        if (d > 15) continue;
        const QString message =
            d < 0 ? QStringLiteral("%1 bölümündeki yangın tüpünün bakım süresi geçti.").arg(f.location)
                  : QStringLiteral("%1 bölümündeki yangın tüpünün bakım zamanı geldi.").arg(f.location);
        c.add(kExtinguishers, QStringLiteral("yangin_") + f.id, f.location, message, f.expiryDate, byDays(d));
    }

    // 5. Leases: the month of the rent increase, and the end of the contract.
    const QDate today = now.date();
    const QDateTime monthEnd = QDate(today.year(), today.month(), today.daysInMonth()).startOfDay();
    for (const LeaseContract& l : leases_.all()) {
        if (l.rentIncreaseMonth == today.month())
            c.add(kLeases, QStringLiteral("kira_") + l.id, l.landlordName,
                  QStringLiteral("Kira sözleşme yenileme ve artış dönemindesiniz (%1).").arg(l.landlordName),
                  monthEnd, ReminderUrgency::today);
        if (!l.contractEndDate) continue;
        const qint64 d = c.daysTo(*l.contractEndDate);
        if (d > 30) continue;
        const QString message =
            d < 0 ? QStringLiteral("%1 ile olan kira sözleşmesinin bitiş tarihi geçti.").arg(l.landlordName)
                  : QStringLiteral("%1 ile olan kira sözleşmesinin bitiş tarihine %2 gün kaldı.")
                        .arg(l.landlordName, days(d));
        c.add(kLeases, QStringLiteral("kira_") + l.id + QStringLiteral("_bitis"), l.landlordName, message,
              *l.contractEndDate, byDays(d));
    }

    // 6. Staff leave: the return day, the calendar day after the leave ends, and three days after.
    for (const LeaveRecord& r : leaveRecords_.all()) {
        const QDateTime back = dateOnly(r.endDate).date().addDays(1).startOfDay();
        const qint64 d = c.daysTo(back);
        if (d < -3 || d > 0) continue;
        const QString name = staffName(r.staffId);
        const QString message =
            d == 0 ? QStringLiteral("Bugün %1 adlı personelin izinden dönüş günü.").arg(name)
                   : QStringLiteral("%1 adlı personel izinden döndü (%2).").arg(name, formatDateLong(back));
        c.add(kLeave, QStringLiteral("izin_") + r.id, name, message, back, byDays(d));
    }

    // 7. Vehicles: inspection, traffic insurance and, when set, comprehensive insurance.
    for (const Vehicle& v : vehicles_.all()) {
        const std::pair<QString, std::optional<QDateTime>> kinds[] = {
            {QStringLiteral("muayene"), v.inspectionEnd},
            {QStringLiteral("trafik"), v.trafficInsuranceEnd},
            {QStringLiteral("kasko"), v.kaskoEnd},
        };
        for (const auto& [kind, date] : kinds) {
            if (!date) continue;
            const qint64 d = c.daysTo(*date);
            if (d > 30) continue;
            const QString label = kind == QLatin1String("trafik") ? QStringLiteral("trafik sigortası") : kind;
            const QString message =
                d < 0 ? QStringLiteral("%1 plakalı aracın %2 süresi geçti.").arg(v.plate, label)
                      : QStringLiteral("%1 plakalı aracın %2 süresine %3 gün kaldı.")
                            .arg(v.plate, label, days(d));
            c.add(kVehicles, QStringLiteral("arac_") + v.id + QStringLiteral("_") + kind,
                  v.plate + QStringLiteral(" · ") + label, message, *date, byDays(d));
        }
    }

    // 8. Doctor appointments within a day.
    for (const DoctorAppointment& a : doctorAppointments_.all()) {
        if (a.appointmentDateTime < now) continue;
        const qint64 h = c.hoursTo(a.appointmentDateTime);
        if (h > 24) continue;
        const qint64 d = c.daysTo(a.appointmentDateTime);
        QString message;
        if (h <= 3)
            message = QStringLiteral("Randevunuza %1 saatten az kaldı: %2.")
                          .arg(QString::number(h), a.hospitalName);
        else
            message = QStringLiteral("%1 randevunuz var: %2 (%3).")
                          .arg(d == 0 ? QStringLiteral("Bugün") : QStringLiteral("Yarın"), a.hospitalName,
                               formatTime(a.appointmentDateTime));
        QString subtitle;
        if (a.personName && !a.personName->isEmpty()) subtitle = *a.personName + QStringLiteral(" · ");
        subtitle += a.hospitalName;
        if (!a.department.isEmpty()) subtitle += QStringLiteral(" · ") + a.department;
        c.add(kDoctor, a.reminderId(), subtitle, message, a.appointmentDateTime, byDays(d));
    }

    // 9 and 10. Cards and loans, from the largest chosen number of days ahead.
    const int window = paymentSettings_.reminderDays().first();
    for (const CreditCard& card : creditCards_.all(now)) {
        if (card.isPaidForCurrentCycle(now)) continue;
        const QDateTime date = nextOccurrenceOfDay(card.dueDay, now);
        const qint64 d = c.daysTo(date);
        if (d > window) continue;
        const QString message =
            d == 0 ? QStringLiteral("%1 kartının son ödeme tarihi bugündür.").arg(card.bankNameFallback)
                   : QStringLiteral("%1 kartının son ödeme tarihine %2 gün kaldı.")
                         .arg(card.bankNameFallback, days(d));
        c.add(kCards, QStringLiteral("kkart_") + card.id,
              card.bankNameFallback + QStringLiteral(" · xxxx xxxx xxxx ") + card.last4Digits, message, date,
              byDays(d));
    }
    for (const Loan& loan : loans_.all()) {
        const std::optional<BankLoanInstallment> next = loan.nextUnpaidInstallment();
        if (!next) continue;
        const qint64 d = c.daysTo(next->dueDate);
        if (d > window) continue;
        const QString head = QStringLiteral("%1 kredisinin %2. ").arg(loan.bankNameFallback).arg(next->index);
        const QString message = d < 0    ? head + QStringLiteral("taksidinin ödeme tarihi geçti.")
                                : d == 0 ? head + QStringLiteral("taksidinin ödeme tarihi bugündür.")
                                         : head + QStringLiteral("taksidine %1 gün kaldı.").arg(d);
        c.add(kLoans, QStringLiteral("bkredi_") + loan.id, loan.bankNameFallback, message, next->dueDate,
              byDays(d));
    }

    // 11. Birthdays within a week.
    for (const Birthday& b : birthdays_.all()) {
        const QDateTime date = b.nextOccurrenceFrom(now);
        const qint64 d = c.daysTo(date);
        if (d < 0 || d > 7) continue;
        const QString message =
            d == 0 ? QStringLiteral("Bugün %1 adlı kişinin doğum günü! (%2 yaşında oluyor)")
                         .arg(b.fullName)
                         .arg(b.ageAt(date))
                   : QStringLiteral("%1 adlı kişinin doğum gününe %2 gün kaldı.").arg(b.fullName, days(d));
        c.add(kBirthdays, b.reminderId(), b.fullName, message, date, byDays(d));
    }

    // 12. Appointments within a day, unless snoozed past now.
    for (const Appointment& a : appointments_.all()) {
        if (a.appointmentDateTime < now) continue;
        if (a.snoozedUntil && *a.snoozedUntil > now) continue;
        const qint64 h = c.hoursTo(a.appointmentDateTime);
        if (h > 24) continue;
        const QString message = h > 1 ? QStringLiteral("Yaklaşan randevunuz var: %1 (%2).")
                                            .arg(a.title, formatTime(a.appointmentDateTime))
                                      : QStringLiteral("Randevunuza 1 saatten az kaldı: %1.").arg(a.title);
        c.add(kAppointments, a.reminderId(), a.title, message, a.appointmentDateTime,
              byDays(c.daysTo(a.appointmentDateTime)));
    }

    // 13. Special days within a week; a one-time day already past raises nothing.
    for (const SpecialDay& s : specialDays_.all()) {
        const QDateTime date = s.nextOccurrenceFrom(now);
        const qint64 d = c.daysTo(date);
        if (d < 0 || d > 7) continue;
        const QString message = d == 0 ? QStringLiteral("Bugün: %1.").arg(s.title)
                                       : QStringLiteral("%1 için %2 gün kaldı.").arg(s.title, days(d));
        c.add(kSpecialDays, s.reminderId(), s.title, message, date, byDays(d));
    }

    // 14. Official documents.
    for (const OfficialDocument& doc : officialDocuments_.all()) {
        if (!doc.validUntil) continue;
        const qint64 d = c.daysTo(*doc.validUntil);
        if (d > 30) continue;
        const QString message =
            d < 0 ? QStringLiteral("%1 belgesinin geçerlilik süresi geçti.").arg(doc.documentName)
                  : QStringLiteral("%1 belgesinin geçerlilik süresine %2 gün kaldı.")
                        .arg(doc.documentName, days(d));
        c.add(kDocuments, QStringLiteral("belge_") + doc.id, doc.documentName, message, *doc.validUntil,
              byDays(d));
    }

    // 15. The tax and social-security calendar: the coming occurrence not yet marked done.
    for (const TaxDeadlineItem& item : taxDeadlines_.all()) {
        if (item.lastCompletedCycleKey == item.currentCycleKey()) continue;
        const QDateTime date = item.nextOccurrence(now);
        const qint64 d = c.daysTo(date);
        if (d > 14) continue;
        const QString message = d == 0 ? QStringLiteral("%1 tarihi bugündür.").arg(item.title)
                                       : QStringLiteral("%1 tarihine %2 gün kaldı.").arg(item.title, days(d));
        c.add(kTax, QStringLiteral("vergi_") + item.id, item.title, message, date, byDays(d));
    }

    // 16. Pharmacy data older than the user's limit.
    if (const std::optional<PharmacyDataStale> stale = PharmacyDataReminder::current(now))
        c.add(kPharmacyData, PharmacyDataReminder::kReminderId, QStringLiteral("Eczane verisi eskidi"),
              stale->message(), stale->importedAt.addSecs(qint64(stale->limitDays) * 24 * 3600),
              ReminderUrgency::soon);

    QList<ReminderEntry>& entries = c.entries();
    for (ReminderEntry& e : entries) e.showOnDashboard = !dashboardVisibility_.isHidden(e.id);
    std::stable_sort(entries.begin(), entries.end(), [](const ReminderEntry& a, const ReminderEntry& b) {
        if (a.urgency != b.urgency) return urgencyRank(a.urgency) < urgencyRank(b.urgency);
        return a.date < b.date;
    });
    return entries;
}

QList<ReminderEntry> ReminderService::collectForDashboard() const {
    QList<ReminderEntry> shown;
    for (const ReminderEntry& e : collect())
        if (e.showOnDashboard) shown.append(e);
    return shown;
}

int ReminderService::activeCount() const {
    return int(collect().size());
}

}  // namespace davo
