// Collecting the reminders: ReminderService::collect over the eighteen boxes it reads, each
// holding 300 records (among them special days repeating every day since years ago), against
// reading the stored values of the same boxes, the least any collection can cost. Reports the
// median and spread of several runs for both and their ratio (read ÷ collect).
//
//   reminder_bench [runs=15]
//
// Target: collect median <= 20 ms, worst <= 50 ms.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "accounts/user_access.h"
#include "app/area_logic.h"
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
#include "core/record_fields.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "reminders/appointment_repository.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/reminder_service.h"
#include "reminders/special_day_repository.h"
#include "utils/clock.h"
#include "utils/platform/local_zone.h"

using namespace davo;

namespace {

// Sets the number of passes in fill, each pass writing one record to almost every box.
constexpr int kPerBox = 300;

// Filled by position from spreadOf's braced return, so the members must keep this order.
struct Spread {
    double median, low, high;
};

// Sorts its own copy and needs at least one value, which main ensures by raising runs to 1. For 4,
// 8, 6 the median is 6; for 4, 8, 6, 10 it is the mean of 6 and 8, so 7.
Spread spreadOf(QList<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.first(), v.last()};
}

QString iso(const QDateTime& t) {
    return record_fields::isoText(t);
}

// Drives both the opening of the boxes in main and the plain read that collect is compared with. A
// box that fill writes to has to be listed here, otherwise it is not opened before the write.
const QStringList kBoxes{
    FinancialDocumentRepository::kBox,
    InsuranceRepository::kBox,
    ScaleCalibrationRepository::kBox,
    FireExtinguisherRepository::kBox,
    LeaseContractRepository::kBox,
    LeaveRecordRepository::kBox,
    StaffMember::kBox,
    VehicleRepository::kBox,
    DoctorAppointmentRepository::kBox,
    CreditCardRepository::kBox,
    LoanRepository::kBox,
    BirthdayRepository::kBox,
    AppointmentRepository::kBox,
    SpecialDayRepository::kBox,
    OfficialDocumentRepository::kBox,
    TaxDeadlineRepository::kBox,
    DashboardVisibilityRepository::kBox,
    QStringLiteral("be_settings"),
};

// Records spread over a year around now, so some of each kind fall inside their windows.
void fill(const QDateTime& now) {
    const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < kPerBox; ++i) {
        // The same padded id, such as r0042, is used in every box during one pass. That is what
        // lets the leave records below point at staff by a computed id.
        const QString id = QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0'));
        // The offset runs from -60 to 59 days and repeats after 120 records. With now at 23 June
        // 2025, that is 24 April to 21 August.
        const QDateTime when = now.addDays(i % 120 - 60);
        // Takes the map by value because it adds the id before storing, so the lists below can
        // leave the id out.
        auto put = [&](const QString& box, QVariantMap map) {
            map.insert("id", id);
            BoxStore::box(box).put(id, map);
        };
        put(FinancialDocumentRepository::kBox, {{"docType", i % 2 ? "senet" : "cek"},
                                                {"supplierNameFallback", "Depo"},
                                                {"issueDate", iso(when.addDays(-30))},
                                                {"dueDate", iso(when)},
                                                {"isPaid", i % 3 == 0},
                                                {"createdAt", iso(now)}});
        put(InsuranceRepository::kBox,
            {{"type", "eczane"}, {"companyName", "Sigorta"}, {"dueDate", iso(when)}, {"isPaid", false}});
        put(ScaleCalibrationRepository::kBox, {{"brandModel", "Tartı"},
                                               {"lastCalibrationDate", iso(when.addYears(-1))},
                                               {"validityValue", 1},
                                               {"validityUnit", "yil"}});
        put(FireExtinguisherRepository::kBox, {{"location", "Depo"}, {"expiryDate", iso(when)}});
        put(LeaseContractRepository::kBox, {{"landlordName", "Ev sahibi"},
                                            {"rentIncreaseMonth", i % 12 + 1},
                                            {"contractEndDate", iso(when)}});
        // The remainder by 50 gives each of the first 50 staff six leaves, and every staffId
        // matches a stored member. End dates run from today to five days back: i = 7 belongs to
        // r0007 and ended yesterday.
        put(LeaveRecordRepository::kBox,
            {{"staffId", QStringLiteral("r%1").arg(i % 50, 4, 10, QLatin1Char('0'))},
             {"endDate", iso(now.addDays(-(i % 6)))}});
        put(StaffMember::kBox, {{"fullName", "Personel"}});
        put(VehicleRepository::kBox, {{"plate", "34 AB 1"},
                                      {"inspectionEnd", iso(when)},
                                      {"trafficInsuranceEnd", iso(when.addDays(10))},
                                      {"kaskoEnd", iso(when.addDays(20))}});
        // Appointments sit half an hour apart starting at now, so the last, i = 299, is 149.5
        // hours ahead, a little over six days.
        put(DoctorAppointmentRepository::kBox, {{"hospitalName", "Hastane"},
                                                {"appointmentDateTime", iso(now.addSecs(i * 1800))},
                                                {"createdAt", iso(now)}});
        // Due days go up to 31, so some cards name a day that shorter months do not have.
        put(CreditCardRepository::kBox,
            {{"bankNameFallback", "Banka"}, {"last4Digits", "1234"}, {"dueDay", i % 31 + 1}});
        QVariantList installments;
        // The first three instalments are paid whatever their date. Even for the earliest start,
        // 24 April, the first unpaid one falls on 24 July, so no unpaid instalment is overdue at
        // the fixed time.
        for (int k = 0; k < 24; ++k)
            installments << QVariantMap{
                {"index", k + 1}, {"dueDate", iso(when.addMonths(k))}, {"isPaid", k < 3}};
        put(LoanRepository::kBox, {{"bankNameFallback", "Banka"}, {"installments", installments}});
        // Going back whole years keeps the month and day of when, so the birthdays are spread
        // around now like the other dates.
        put(BirthdayRepository::kBox,
            {{"fullName", "Kişi"}, {"birthDate", iso(when.addYears(-40))}, {"createdAt", iso(now)}});
        put(AppointmentRepository::kBox, {{"title", "Görüşme"},
                                          {"appointmentDateTime", iso(now.addSecs(i * 1200))},
                                          {"createdAt", iso(now)}});
        // A third repeat every day since years ago, the costliest next occurrence to find.
        QVariantMap special{
            {"title", "Gün"}, {"day", i % 28 + 1}, {"month", i % 12 + 1}, {"createdAt", iso(now)}};
        // Starts lie one to ten years back. For i = 9 the start is 23 June 2015, which is 3,653
        // daily steps before now.
        if (i % 3 == 0) {
            special.insert("repeatMode", "periodic");
            special.insert("periodStartDate", iso(now.addYears(-(i % 10) - 1)));
            special.insert("periodUnit", "gun");
            special.insert("periodInterval", 1);
        }
        put(SpecialDayRepository::kBox, special);
        put(OfficialDocumentRepository::kBox, {{"documentName", "Belge"}, {"validUntil", iso(when)}});
        put(TaxDeadlineRepository::kBox,
            {{"title", "Beyanname"}, {"monthsDue", everyMonth}, {"dayOfMonth", i % 28 + 1}});
        // Writes a bare true and not a map, so it bypasses the put helper, which would add an id.
        // Every fourth pass stores one, 75 keys in all, such as yangin_r0004.
        if (i % 4 == 0)
            BoxStore::box(DashboardVisibilityRepository::kBox).put(QStringLiteral("yangin_") + id, true);
    }
    BoxStore::box("be_settings").put("payment_reminder_days", QVariantList{7, 3});
}

}  // namespace

// The order matters: the store is initialised, the boxes are opened, the clock is fixed and the
// records are written before the first collect. The store sits in a temporary directory that goes
// away at the end.
int main(int argc, char** argv) {
    pinLocalTimeZone();  // as the program does at start
    QCoreApplication app(argc, argv);
    registerAllAreaLogic();
    // An argument that is no number, or one below 1, gives a single run; without an argument there
    // are fifteen.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = BoxStore::generateSecureKey();
    for (const QString& box : kBoxes) BoxStore::openBox(box, encrypted);
    // A fixed moment keeps the number of reminders independent of the day the benchmark is run. It
    // is passed to fill and collect and also set on Clock, so code that asks the clock agrees with
    // them.
    const QDateTime now(QDate(2025, 6, 23), QTime(10, 0));
    Clock::setNow(now);
    fill(now);

    const ReminderService service;
    // This first call is not timed, so one-off costs stay out of the runs; the count is
    // overwritten in the loop.
    int entries = int(service.collect(now).size());  // warm-up
    QList<double> collectMs, readMs, ratio;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        entries = int(service.collect(now).size());
        const double c = t.nsecsElapsed() / 1e6;
        t.restart();
        qsizetype values = 0;
        for (const QString& box : kBoxes) values += BoxStore::box(box).values().size();
        const double r = t.nsecsElapsed() / 1e6;
        // If no box returned a value there is nothing to compare, so the program ends with status
        // 1 before printing any figures. The test also puts the sum to use.
        if (values == 0) return 1;
        collectMs << c;
        readMs << r;
        // Reading in 5 ms against collecting in 20 ms gives 0.25, meaning three quarters of the
        // collecting time goes beyond the plain read.
        ratio << r / c;
    }
    const Spread sc = spreadOf(collectMs), sr = spreadOf(readMs), sq = spreadOf(ratio);
    std::printf("runs                 %d, %d boxes x %d records, %d reminders\n", runs, int(kBoxes.size()),
                kPerBox, entries);
    std::printf("collect ms           median %.1f (min %.1f, max %.1f)   target median <= 20, worst <= 50\n",
                sc.median, sc.low, sc.high);
    std::printf("read values ms       median %.1f (min %.1f, max %.1f)\n", sr.median, sr.low, sr.high);
    std::printf("ratio read/collect   median %.2f (min %.2f, max %.2f)\n", sq.median, sq.low, sq.high);
    // Reached whether or not the printed targets were met, so a script has to read the figures to
    // judge them.
    return 0;
}
