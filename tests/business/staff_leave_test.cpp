/*
 * Checks leave entitlement and day counting, the severance estimate, and the texts built from them
 * for staff lists, leave lists and the staff card. The calculation tests pass their dates in
 * directly, so they need neither a store nor a clock. The store tests write staff and leave
 * records to separate boxes, joined by the staff id, and read them back under a fixed clock. Rows
 * and summaries then combine both kinds of record, so a change in day counting or in the statutory
 * minimum shows up in the expected sentences as well.
 */
#include <gtest/gtest.h>

#include "business/annual_leave.h"
#include "business/leave_list_rows.h"
#include "business/leave_record_repository.h"
#include "business/staff_card_summary.h"
#include "business/staff_member.h"
#include "business/statutory_leave_rules.h"
#include "calculators/severance_ceiling_store.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The id equals the name, so a leave record built with the same text belongs to this member. The
// default of 14 days is also the lowest statutory entitlement for someone with a full year of
// service.
StaffMember member(const QString& name, std::optional<QDateTime> hire, int days = 14) {
    StaffMember m;
    m.id = name;
    m.fullName = name;
    m.hireDate = hire;
    m.annualLeaveEntitlementDays = days;
    return m;
}

// The id joins the staff id and the start day, so two leaves of one person starting on the same
// day would share it. By default Sundays and holidays count as leave days too.
LeaveRecord leave(const QString& staffId, LeaveType type, QDate start, QDate end, bool exclude = false) {
    LeaveRecord r;
    r.id = staffId + start.toString(Qt::ISODate);
    r.staffId = staffId;
    r.leaveType = type;
    r.startDate = QDateTime(start, QTime(0, 0));
    r.endDate = QDateTime(end, QTime(0, 0));
    r.excludeSundaysAndHolidays = exclude;
    return r;
}

// Boxes must be open before the repositories read or write them. Today is Tuesday 15 April 2025,
// which the leave list test relies on for "ends today" and for the records without dates.
struct StaffStoreTest : TempDocumentsTest {
    StaffRepository staff;
    LeaveRecordRepository leaves;
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(StaffRepository::kBox);
        BoxStore::openBox(LeaveRecordRepository::kBox);
        BoxStore::openBox(QStringLiteral("be_settings"));
        Clock::setNow(QDateTime(QDate(2025, 4, 15), QTime(9, 0)));
    }
};

}  // namespace

// Bayram days after 2028 come from the converted holiday table, the 2033 ones marked as estimates.
TEST(AnnualLeave, BayramDaysOfLaterYearsAreLeftOut) {
    // Both ends of a range count. The note names the estimated days that were left out, Sundays
    // among them: 13 March 2033 is a Sunday and still listed. Confirmed holidays, as in January
    // 2032, shorten the count but leave the note empty. The eve of a bayram, such as 13 February
    // 2029, counts as a whole leave day.
    const struct {
        QDate start, end;
        int days;
        QString note;
    } cases[] = {
        // Ramazan Bayramı 2029, Wednesday 14 to Friday 16 February: Monday, Tuesday, Saturday.
        {{2029, 2, 12}, {2029, 2, 17}, 3, ""},
        // Kurban Bayramı 2029 (24–27 April) after 23 April: only the Saturday counts.
        {{2029, 4, 23}, {2029, 4, 28}, 1, ""},
        // 2033 opens with Ramazan Bayramı (2–4 January) after 1 January.
        {{2033, 1, 1},
         {2033, 1, 7},
         3,
         "Sayılmayan 02.01.2033, 03.01.2033, 04.01.2033 (Ramazan Bayramı) tahmini bayram tarihidir; "
         "Diyanet takvimi açıklanınca gün sayısı değişebilir."},
        // …and holds it a second time in December (23–25, Friday to Sunday).
        {{2033, 12, 19},
         {2033, 12, 25},
         4,
         "Sayılmayan 23.12.2033, 24.12.2033, 25.12.2033 (Ramazan Bayramı) tahmini bayram tarihidir; "
         "Diyanet takvimi açıklanınca gün sayısı değişebilir."},
        // Kurban Bayramı 2033 (11–14 March, Friday to Monday) and the confirmed 2032 one.
        {{2033, 3, 10},
         {2033, 3, 15},
         2,
         "Sayılmayan 11.03.2033, 12.03.2033, 13.03.2033, 14.03.2033 (Kurban Bayramı) tahmini bayram "
         "tarihidir; Diyanet takvimi açıklanınca gün sayısı değişebilir."},
        {{2032, 1, 12}, {2032, 1, 17}, 3, ""},
    };
    for (const auto& c : cases) {
        const std::string at = c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(calculateLeaveDays(c.start, c.end, true), c.days) << at;
        EXPECT_EQ(estimatedHolidayNote(c.start, c.end, true), c.note) << at;
        // Counting every day, nothing depends on the estimate.
        EXPECT_EQ(calculateLeaveDays(c.start, c.end, false), c.start.daysTo(c.end) + 1) << at;
        EXPECT_TRUE(estimatedHolidayNote(c.start, c.end, false).isEmpty()) << at;
    }
}

TEST(ServiceYears, FullYearsAndStatutoryMinimum) {
    // A year is complete on the anniversary itself: 14 March 2025 still gives four, 15 March gives
    // five.
    EXPECT_EQ(fullYearsBetween(QDate(2020, 3, 15), QDate(2025, 3, 14)), 4);
    EXPECT_EQ(fullYearsBetween(QDate(2020, 3, 15), QDate(2025, 3, 15)), 5);
    // Reversed dates give 0, not a negative number.
    EXPECT_EQ(fullYearsBetween(QDate(2025, 3, 15), QDate(2020, 3, 15)), 0);

    struct Case {
        std::optional<int> age;
        QDate asOf, hire;
        int days;
    };
    // The two service limits differ at their edge: exactly five years still gives 14 days, while
    // exactly fifteen already gives 26. Ages 17 and 50 lift 14 to 20, 49 does not, and a missing
    // age leaves service alone to decide.
    const Case cases[] = {
        {std::nullopt, {2025, 6, 1}, {2020, 6, 1}, 14},  // exactly five years: still 14
        {std::nullopt, {2025, 6, 2}, {2020, 6, 1}, 20},  // one day later
        {50, {2025, 6, 1}, {2024, 6, 1}, 20},            // one full year at 50
        {17, {2025, 6, 1}, {2023, 6, 1}, 20},
        {49, {2025, 6, 1}, {2024, 6, 1}, 14},
        {50, {2025, 5, 31}, {2024, 6, 1}, 0},  // under a year, whatever the age
        {std::nullopt, {2025, 6, 1}, {2010, 6, 1}, 26},
        {std::nullopt, {2025, 5, 31}, {2010, 6, 1}, 20},
        {std::nullopt, {2025, 3, 1}, {2020, 2, 29}, 14},  // fifth anniversary of 29 February: 1 March
        {std::nullopt, {2025, 3, 2}, {2020, 2, 29}, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statutoryAnnualLeaveDays(c.age, c.asOf, c.hire), c.days)
            << c.asOf.toString(Qt::ISODate).toStdString();
}

TEST(AnnualLeave, DayCountsAnniversariesAndLengthOfService) {
    // Friday 10 January 2025 to Monday 13 January: the Sunday drops, the Saturday stays.
    EXPECT_EQ(calculateLeaveDays({2025, 1, 10}, {2025, 1, 13}, false), 4);
    EXPECT_EQ(calculateLeaveDays({2025, 1, 10}, {2025, 1, 13}, true), 3);
    // 28 October is a full working day, 29 October a holiday.
    EXPECT_EQ(calculateLeaveDays({2025, 10, 28}, {2025, 10, 29}, true), 1);
    EXPECT_EQ(calculateLeaveDays({2025, 10, 28}, {2025, 10, 29}, false), 2);
    // An end before the start gives 0 in both modes, not a negative count.
    EXPECT_EQ(calculateLeaveDays({2025, 10, 28}, {2025, 10, 27}, true), 0);
    EXPECT_EQ(calculateLeaveDays({2025, 10, 28}, {2025, 10, 27}, false), 0);
    // Ramazan Bayramı 2025 (30 March to 1 April, the 30th a Sunday).
    EXPECT_EQ(calculateLeaveDays({2025, 3, 28}, {2025, 4, 2}, true), 3);
    // Across the new year the holidays of each year apply.
    EXPECT_EQ(calculateLeaveDays({2025, 12, 31}, {2026, 1, 2}, true), 2);

    // Here 29 February falls back to the 28th in a common year, whereas the five-year limit in the
    // statutory table above is reached on 1 March. The two must not be swapped.
    EXPECT_EQ(serviceAnniversary({2020, 2, 29}, 1), QDate(2021, 2, 28));
    EXPECT_EQ(serviceAnniversary({2020, 2, 29}, 4), QDate(2024, 2, 29));

    // Just completed months count: from 15 March to 10 June is two, as the third would end on the
    // 15th. Zero months are dropped after a year count, but the hire day itself still reads "0
    // ay".
    const struct {
        QDate hire;
        QString text;
    } spans[] = {{{2020, 3, 15}, "5 yıl 2 ay"},
                 {{2025, 3, 15}, "2 ay"},
                 {{2022, 6, 10}, "3 yıl"},
                 {{2025, 6, 10}, "0 ay"}};
    for (const auto& s : spans) EXPECT_EQ(lengthOfServiceText(s.hire, QDate(2025, 6, 10)), s.text);
}

TEST(AnnualLeave, BalanceOfTheCurrentServiceYear) {
    // Four anniversaries have passed by 1 April 2025, each worth 14 days, so 56 are earned. The
    // leave of 1 February lies before the current period, which began on 10 March, so it lowers
    // the carry-over: 3 × 14 − 5 = 37. Adding this period's 14 gives 51 remaining, and 10 March to
    // 1 April is 22 days.
    const QDate hire(2021, 3, 10), asOf(2025, 4, 1);
    AnnualLeaveBalance b =
        computeAnnualLeaveBalance({{5, {2025, 2, 1}}}, asOf, std::nullopt, 14, hire, std::nullopt);
    ASSERT_EQ(b.serviceYears.size(), 4);
    EXPECT_EQ(b.serviceYears[0].anniversary, QDate(2022, 3, 10));
    EXPECT_EQ(b.periodStart(), QDate(2025, 3, 10));
    EXPECT_EQ(b.entitledThisPeriod, 14);
    EXPECT_EQ(b.carriedOver, 37);
    EXPECT_EQ(b.usedThisPeriod, 0);
    EXPECT_EQ(b.remaining(), 51);
    EXPECT_EQ(b.earnedSinceHire, 56);
    EXPECT_EQ(b.usedSinceHire, 5);
    EXPECT_EQ(b.daysIntoServiceYear, 22);
    EXPECT_EQ(b.nextEntitlementDate, QDate(2026, 3, 10));
    EXPECT_EQ(b.nextEntitlementDays, 14);

    b = computeAnnualLeaveBalance({{5, {2025, 3, 15}}, {4, {2025, 4, 20}}}, asOf, std::nullopt, 14, hire,
                                  std::nullopt);
    // Leave belongs to a period by its date. 15 March falls in the current one, so the carry-over
    // stays at 3 × 14 = 42; 20 April is after the given day, so its 4 days go to futureDays and
    // are not in usedSinceHire.
    EXPECT_EQ(b.usedThisPeriod, 5);
    EXPECT_EQ(b.futureDays, 4);
    EXPECT_EQ(b.carriedOver, 42);
    EXPECT_EQ(b.usedSinceHire, 5);

    // Each year counts the higher of the entered days and the statutory minimum: 22 gives 4 × 22 =
    // 88, while 10 is raised to 14 and gives 56.
    EXPECT_EQ(computeAnnualLeaveBalance({}, asOf, std::nullopt, 22, hire, std::nullopt).earnedSinceHire, 88);
    EXPECT_EQ(computeAnnualLeaveBalance({}, asOf, std::nullopt, 10, hire, std::nullopt).earnedSinceHire, 56);

    // Born 1976: 50 at the anniversary of 1 June 2026.
    b = computeAnnualLeaveBalance({}, {2026, 6, 2}, QDate(1976, 1, 1), 14, {2022, 6, 1}, std::nullopt);
    // Age is taken at each anniversary separately. At 47, 48 and 49 the years keep 14 days;
    // turning 50 lifts the fourth and does not reach back.
    QList<int> perYear;
    for (const ServiceYearEntitlement& e : b.serviceYears) perYear << e.entitledDays;
    EXPECT_EQ(perYear, (QList<int>{14, 14, 14, 20}));

    // Left on 31 December 2024: the balance stops there, nothing comes next, later leave is future.
    b = computeAnnualLeaveBalance({{3, {2025, 1, 6}}, {2, {2024, 12, 30}}}, {2025, 6, 1}, std::nullopt, 14,
                                  {2021, 3, 10}, QDate(2024, 12, 31));
    // The leaving date replaces the later given day, so the anniversaries are those of March 2022,
    // 2023 and 2024. The leave of 30 December 2024 is used in the last period, and the one of 6
    // January 2025 is past the cut.
    EXPECT_EQ(b.serviceYears.size(), 3);
    EXPECT_EQ(b.futureDays, 3);
    EXPECT_EQ(b.usedThisPeriod, 2);
    EXPECT_FALSE(b.nextEntitlementDate.has_value());
    EXPECT_EQ(b.nextEntitlementDays, 0);
    EXPECT_EQ(b.daysIntoServiceYear, QDate(2024, 3, 10).daysTo(QDate(2024, 12, 31)));

    // First service year: counted from the hire day, used leave only in this period.
    b = computeAnnualLeaveBalance({{3, {2025, 2, 3}}}, asOf, std::nullopt, 14, {2024, 9, 1}, std::nullopt);
    // Before the first anniversary there is no entitlement and no period start. The three days
    // taken therefore go below zero, and the balance is not clamped.
    EXPECT_FALSE(b.periodStart().has_value());
    EXPECT_EQ(b.remaining(), -3);
    EXPECT_EQ(b.daysIntoServiceYear, QDate(2024, 9, 1).daysTo(asOf));
}

TEST(AnnualLeave, DaysPerTypeCountFromTheGivenDay) {
    const QList<LeaveRecord> records = {
        leave("a", LeaveType::yillik, {2025, 1, 6}, {2025, 1, 8}),
        leave("a", LeaveType::rapor, {2025, 3, 3}, {2025, 3, 4}),
        leave("a", LeaveType::rapor, {2024, 12, 30}, {2025, 1, 2}),  // counts wholly on its start side
        leave("a", LeaveType::mazeret, {2025, 5, 1}, {2025, 5, 2}),  // after the day
    };
    // The result has an entry for each of five types although the records use three, so callers
    // can show a zero without checking for the key.
    const QMap<LeaveType, int> all = leaveDaysByType(records, {2025, 4, 1});
    EXPECT_EQ(all.size(), 5);
    EXPECT_EQ(all[LeaveType::yillik], 3);
    // Two days in March plus all four from 30 December to 2 January. With a lower limit of 1
    // January 2025 the second record drops out whole, since its start decides, and 2 remain.
    EXPECT_EQ(all[LeaveType::rapor], 6);
    EXPECT_EQ(all[LeaveType::mazeret], 0);
    EXPECT_EQ(leaveDaysByType(records, {2025, 4, 1}, QDate(2025, 1, 1))[LeaveType::rapor], 2);
}

TEST(StatutoryLeaveRules, TheTwentyRulesInOrder) {
    const QList<StatutoryLeaveRule>& rules = statutoryLeaveRules();
    ASSERT_EQ(rules.size(), 20);
    EXPECT_EQ(rules.first().title, "Yıllık ücretli izin");
    EXPECT_EQ(rules.first().reference, "4857 sayılı İş Kanunu m.53");
    // The line joins the duration and the pay word with a dot. Rules marked bilgi have no pay
    // word, which the loop below checks.
    EXPECT_EQ(rules[4].durationLine(), "Toplam 4 güne kadar · ücretsiz");
    EXPECT_EQ(rules[5].durationLine(), "3 gün · ücretli");
    EXPECT_EQ(rules.last().title, "Ulusal bayram ve genel tatiller");
    EXPECT_EQ(rules.last().reference, "2429 sayılı Kanun m.1–2");
    // The comparisons add 0 or 1 per rule. Ten paid and four unpaid out of twenty leave six that
    // are neither.
    int paid = 0, unpaid = 0, explained = 0;
    for (const StatutoryLeaveRule& r : rules) {
        paid += r.pay == StatutoryLeavePay::ucretli;
        unpaid += r.pay == StatutoryLeavePay::ucretsiz;
        explained += r.explanation.has_value();
        if (r.pay == StatutoryLeavePay::bilgi) {
            EXPECT_EQ(r.durationLine(), r.duration);
        }
    }
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(unpaid, 4);
    EXPECT_EQ(explained, 11);
    EXPECT_TRUE(statutoryLeaveSourceLine().startsWith("Kaynak: mevzuat.gov.tr — 4857 sayılı"));
}

TEST_F(StaffStoreTest, DecodingSortingAndLookup) {
    DataBox& box = BoxStore::box(StaffRepository::kBox);
    box.put("a", QVariantMap{{"id", "a"}, {"fullName", "Zeynep Ak"}});  // no entitlement: 14
    box.put("b", QVariantMap{{"id", "b"}, {"fullName", "Çiğdem Er"}, {"annualLeaveEntitlementDays", 20}});
    // A fractional entitlement rejects the whole record, whereas the unreadable hire date in the
    // next one is just read as missing and the person stays in the list.
    box.put("c", QVariantMap{{"id", "c"}, {"fullName", "Bozuk"}, {"annualLeaveEntitlementDays", 14.5}});
    box.put("d", QVariantMap{{"id", "d"}, {"fullName", "ali Yılmaz"}, {"hireDate", "olmaz"}});
    box.put("e", QVariantMap{{"id", "e"}, {"fullName", "Ayşe Kaya"}, {"grossSalary", 30000}});
    QStringList names;
    for (const StaffMember& m : staff.all()) names << m.fullName;
    // Case is ignored, so "ali" comes before "Ayşe", but the order is not that of the Turkish
    // alphabet: Ç comes after Z here, not after C.
    EXPECT_EQ(names, (QStringList{"ali Yılmaz", "Ayşe Kaya", "Zeynep Ak", "Çiğdem Er"}));
    EXPECT_EQ(CorruptRecords::counts().value(StaffRepository::kBox), 1);

    EXPECT_EQ(staff.byId("a")->annualLeaveEntitlementDays, 14);
    EXPECT_FALSE(staff.byId("d")->hireDate.has_value());
    EXPECT_EQ(staff.byId("e")->grossSalary, 30000.0);
    EXPECT_FALSE(staff.byId("").has_value());
    EXPECT_FALSE(staff.byId("yok").has_value());
    // Clears the count left by all(), so the 1 expected below comes from byId alone. A single
    // lookup also counts an unreadable record and returns nothing.
    CorruptRecords::reset();
    EXPECT_FALSE(staff.byId("c").has_value());
    EXPECT_EQ(CorruptRecords::counts().value(StaffRepository::kBox), 1);

    // What add writes reads back whole.
    const StaffMember added = staff.add("  Elif Su ", 0, QString("0532"), std::nullopt, QString("kalfa"),
                                        day(2020, 1, 2), std::nullopt, day(1990, 5, 6), 42000.5);
    const StaffMember read = *staff.byId(added.id);
    EXPECT_EQ(read.fullName, "Elif Su");
    // An entered 0 is kept; the default of 14 applies when the field is absent.
    EXPECT_EQ(read.annualLeaveEntitlementDays, 0);
    EXPECT_EQ(read.hireDate, day(2020, 1, 2));
    EXPECT_EQ(read.birthDate, day(1990, 5, 6));
    EXPECT_EQ(read.grossSalary, 42000.5);
    EXPECT_EQ(read.toMap().size(), 11);
    EXPECT_TRUE(read.toMap().value("terminationDate").isNull());
}

TEST_F(StaffStoreTest, ListLineStatutoryPartsAndSeverance) {
    const QDate today(2025, 4, 1);
    // Six full years by 1 April 2025 require 20 days. An entered 14 gives the warning in capitals,
    // and an entered 20 gives the plain wording.
    StaffMember six = member("a", day(2019, 3, 1));
    EXPECT_EQ(
        six.listSubtitle(today, std::nullopt),
        "Yıllık izin hakkı: 14 gün · YASAL ASGARİ 20 GÜN — girilen hak bunun altında · Giriş: 01.03.2019");
    six.annualLeaveEntitlementDays = 20;
    EXPECT_TRUE(six.listSubtitle(today, std::nullopt).contains(" · Yasal asgari: 20 gün · "));
    // Eight months of service carry no statutory minimum yet, so that part is left out.
    EXPECT_EQ(member("b", day(2024, 8, 1)).listSubtitle(today, std::nullopt),
              "Yıllık izin hakkı: 14 gün · Giriş: 01.08.2024");
    // Two years of service alone would require 14 days; being 17 on the given day raises it to 20.
    // The phone number goes before the hire date.
    StaffMember young = member("c", day(2023, 3, 1));
    young.birthDate = day(2007, 6, 1);  // 17
    young.phone = QString("0555");
    EXPECT_EQ(young.listSubtitle(today, std::nullopt),
              "Yıllık izin hakkı: 14 gün · YASAL ASGARİ 20 GÜN — girilen hak bunun altında · 0555 · Giriş: "
              "01.03.2023");

    // 1 January 2022 to 31 December 2024 is three full years because the leaving day is counted,
    // so the estimate is 3 × 30,000 = 90,000. With no ceiling entered, the line says so.
    StaffMember left = member("d", day(2022, 1, 1));
    left.terminationDate = day(2024, 12, 31);
    left.grossSalary = 30000;
    left.note = QString("emekli");
    EXPECT_EQ(
        left.listSubtitle(today, std::nullopt),
        "Yıllık izin hakkı: 14 gün · Giriş: 01.01.2022 · Çıkış: 31.12.2024 · Tahminî kıdem yükü: 90.000,00 TL"
        " · tahmin — ayrıntı için Tazminat hesapla · tavan girilmemiş · emekli");
    // The ceiling caps the monthly salary, not the total: 3 × 25,000 = 75,000.
    EXPECT_TRUE(
        left.listSubtitle(today, 25000.0)
            .endsWith("Tahminî kıdem yükü: 75.000,00 TL · tahmin — ayrıntı için Tazminat hesapla · emekli"));
    // The warning comes from the second member, who has an estimate; the first has neither a
    // leaving date nor a salary.
    EXPECT_TRUE(needsSeveranceCeilingWarning({six, left}, std::nullopt));
    EXPECT_FALSE(needsSeveranceCeilingWarning({six, left}, 25000.0));
    // Part years count by days: 1 January to 30 June 2025 is 181 days with the last one included,
    // so 30,000 × (3 + 181/365) = 104,876.71. The leaving date may lie after the given day.
    left.terminationDate = day(2025, 6, 30);
    EXPECT_TRUE(left.listSubtitle(today, std::nullopt).contains("Tahminî kıdem yükü: 104.876,71 TL"));
    left.terminationDate = day(2022, 11, 30);
    EXPECT_TRUE(
        left.listSubtitle(today, std::nullopt).contains("Çıkış: 30.11.2022 · Kıdem: bir yıl dolmadı · "));
    // Under one year there is no amount for a ceiling to change, so nothing asks for one.
    EXPECT_FALSE(needsSeveranceCeilingWarning({left}, std::nullopt));
    // Without a salary the severance part vanishes entirely, even the remark that a year was not
    // completed.
    left.grossSalary.reset();
    EXPECT_TRUE(left.listSubtitle(today, std::nullopt).endsWith("Çıkış: 30.11.2022 · emekli"));

    // The sum the personal hub adds: every estimate with that ceiling, none counting 0.
    StaffMember a = member("x", day(2022, 1, 1));
    a.terminationDate = day(2024, 12, 31);
    a.grossSalary = 30000;
    // Neither member was added before; update stores them all the same, and the total reads them
    // back from the box. The one without a leaving date adds 0.
    staff.update(a);
    staff.update(six);
    EXPECT_DOUBLE_EQ(staff.totalSeveranceAmount(std::nullopt), 90000);
    EXPECT_DOUBLE_EQ(staff.totalSeveranceAmount(25000.0), 75000);
}

TEST_F(StaffStoreTest, LeaveRecordsReadBackAndListRows) {
    const StaffMember ayse = staff.add("Ayşe", 14, {}, {}, {}, day(2021, 3, 10), {}, {}, {});
    const StaffMember gone = staff.add("Mehmet", 14, {}, {}, {}, {}, {}, {}, {});
    leaves.add(ayse.id, LeaveType::yillik, day(2025, 4, 7), day(2025, 4, 15), true,
               QString("tatil"));  // ends today
    leaves.add(ayse.id, LeaveType::yillik, day(2025, 1, 6), day(2025, 1, 8), false, {});
    leaves.add(ayse.id, LeaveType::rapor, day(2025, 3, 25), day(2025, 3, 26), false, {});
    leaves.add(gone.id, LeaveType::yillik, day(2025, 3, 20), day(2025, 4, 13), false,
               {});  // ended 2 days ago
    // Removing a person keeps their leave records, which is how the list comes to show a row with
    // an unknown name.
    staff.remove(gone.id);
    DataBox& box = BoxStore::box(LeaveRecordRepository::kBox);
    // Text in the yes/no field rejects this record. The next one survives: its unknown type reads
    // as yillik, its missing dates as now, and its missing exclusion flag as true.
    box.put("bozuk", QVariantMap{{"id", "bozuk"}, {"excludeSundaysAndHolidays", "evet"}});
    box.put("eski", QVariantMap{{"id", "eski"}, {"leaveType", "sabbatical"}, {"staffId", ayse.id}});

    const QList<LeaveRecord> all = leaves.all();
    // Four added records plus the one with the unknown type. They are ordered by start date,
    // newest first, and the row checks below depend on those positions.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(CorruptRecords::counts().value(LeaveRecordRepository::kBox), 1);
    EXPECT_EQ(all[0].id, "eski");  // no start date: read as now, the latest
    EXPECT_EQ(all[0].leaveType, LeaveType::yillik);
    EXPECT_TRUE(all[0].excludeSundaysAndHolidays);
    EXPECT_EQ(leaves.byStaff(ayse.id).size(), 4);
    // 7–15 April without the Sunday: 8 days; 6–8 January: 3; the undated one (today) 1.
    EXPECT_EQ(leaves.usedDaysInYear(ayse.id, 2025), 12);
    // Its leaves all start in 2025, so the year before has none.
    EXPECT_EQ(leaves.usedDaysInYear(ayse.id, 2024), 0);

    // The rows get staff through a lookup function, and an empty result from it produces the
    // "Bilinmeyen personel" heading.
    const QList<LeaveListRow> rows =
        buildLeaveListRows(all, [this](const QString& id) { return staff.byId(id); });
    const LeaveListRow& today = rows[1];
    EXPECT_EQ(today.heading, "Ayşe · Yıllık İzin");
    // The return day is the day after the leave ends, 16 April, which is tomorrow on the fixed
    // clock. The yearly total is the 12 days computed above.
    EXPECT_EQ(today.subtitle(),
              "07.04.2025 – 15.04.2025 (8 gün)\nDönüş: 16 Nisan 2025 · Yarın\n2025 yılında kullanılan yıllık "
              "izin: 12 gün");
    // The note is searchable although it does not appear in the subtitle.
    EXPECT_EQ(today.searchText(), "Ayşe · Yıllık İzin tatil");
    const LeaveListRow& orphan = rows[3];
    EXPECT_EQ(orphan.heading, "Bilinmeyen personel · Yıllık İzin");
    EXPECT_EQ(orphan.label(), "Bilinmeyen personel · Yıllık İzin izin kaydı");
    // The return day has passed, so no relative word follows it. Without a known person the yearly
    // line is missing too.
    EXPECT_EQ(orphan.subtitle(), "20.03.2025 – 13.04.2025 (25 gün)\nDönüş: 14 Nisan 2025");
    EXPECT_EQ(rows[2].heading, "Ayşe · Rapor");
    // The yearly total belongs to annual leave, so a rapor row has none.
    EXPECT_FALSE(rows[2].yearLine.has_value());
}

TEST(StaffCardSummary, BalanceTextsAndWarnings) {
    StaffMember m = member("a", day(2021, 3, 10));
    StaffCardSummary s =
        summarizeStaffCard(m, {leave("a", LeaveType::yillik, {2025, 2, 3}, {2025, 2, 7})}, QDate(2025, 4, 1));
    EXPECT_EQ(s.periodLine, "Yıllık ücretli izin — 4. hizmet yılının hakkı (10.03.2025 tarihinden beri)");
    EXPECT_EQ(
        s.explanation,
        "İşe girişten beri hak edilen 56 gün, kullanılan 5 gün. Sonraki hak: 10.03.2026 tarihinde 14 gün. "
        "İçinde bulunulan hizmet yılında 22 gün geçti.");
    // Four entitlements of 14 make 56, less the five calendar days from 3 to 7 February, gives 51.
    EXPECT_EQ(s.balance->remaining(), 51);
    EXPECT_TRUE(s.birthDateMissing);
    EXPECT_FALSE(s.advanceWarning || s.statutoryWarning);
    EXPECT_EQ(s.unusedLeaveDays, 51);
    // The 22 days beyond four years do not complete a month, so the text stops at the years.
    EXPECT_EQ(s.detailLines.value(0), "İşe giriş: 10.03.2021 · kıdem: 4 yıl");

    // First service year, three days taken: an advance, no "Sonraki hak" yet.
    m = member("b", day(2024, 9, 1));
    m.birthDate = day(1990, 1, 1);
    s = summarizeStaffCard(m, {leave("b", LeaveType::yillik, {2025, 2, 3}, {2025, 2, 5})}, QDate(2025, 4, 1));
    EXPECT_EQ(s.periodLine, "Yıllık ücretli izin — ilk hak 01.09.2025 tarihinde doğar");
    EXPECT_EQ(s.balance->remaining(), -3);
    EXPECT_EQ(s.advanceWarning, "Kullanılan izin hak edilenden fazla: 3 gün avans izin görünüyor.");
    EXPECT_EQ(s.explanation,
              "İşe girişten beri hak edilen 0 gün, kullanılan 3 gün. İçinde bulunulan hizmet yılında 212 gün "
              "geçti.");
    // The unused days stop at 0 although the balance itself is −3; the shortfall is told by the
    // advance warning instead.
    EXPECT_EQ(s.unusedLeaveDays, 0);
    EXPECT_EQ(s.detailLines.value(1), "Doğum tarihi: 01.01.1990 · yaş: 35");

    // Twelve days entered in the third service year.
    m = member("c", day(2022, 3, 1), 12);
    s = summarizeStaffCard(m, {}, QDate(2025, 4, 1));
    EXPECT_EQ(s.statutoryWarning,
              "YASAL ASGARİ 14 GÜN — girilen hak (12 gün) bunun altında; hesapta yasal asgari sayıldı.");
    // The anniversaries of 2023, 2024 and 2025 each count 14 rather than the entered 12, so 42 and
    // not 36.
    EXPECT_EQ(s.balance->earnedSinceHire, 42);

    // A member who left: neither sentence on what comes next, service counted to the leaving day.
    m = member("d", day(2021, 3, 10));
    m.terminationDate = day(2024, 12, 31);
    s = summarizeStaffCard(m, {leave("d", LeaveType::mazeret, {2025, 3, 3}, {2025, 3, 3})},
                           QDate(2025, 4, 1));
    // Three anniversaries before the leaving day give 3 × 14 = 42.
    EXPECT_EQ(s.explanation, "İşe girişten beri hak edilen 42 gün, kullanılan 0 gün.");
    // Service runs to 31 December 2024: the ninth month after the third anniversary ended on 10
    // December. Counting to 1 April 2025 would give four years.
    EXPECT_EQ(s.detailLines.value(0), "İşe giriş: 10.03.2021 · kıdem: 3 yıl 9 ay");
    EXPECT_EQ(s.periodDays[LeaveType::mazeret], 1);  // other types count in the table, not the balance

    // No hire date: no balance, both columns all-time.
    m = member("e", std::nullopt);
    s = summarizeStaffCard(m, {leave("e", LeaveType::rapor, {2020, 3, 3}, {2020, 3, 4})}, QDate(2025, 4, 1));
    // Without a hire date the unused days are empty rather than 0, which would claim that nothing
    // is left.
    EXPECT_FALSE(s.balance || s.unusedLeaveDays);
    // With no service year to start from, the leave of 2020 counts in the period column as well as
    // in the total.
    EXPECT_EQ(s.periodDays[LeaveType::rapor], 2);
    EXPECT_EQ(s.totalDays[LeaveType::rapor], 2);
}
