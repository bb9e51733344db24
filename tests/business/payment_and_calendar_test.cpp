/*
 * Checks insurance payments, the tax calendar and official documents. Many records are put into
 * the boxes as raw maps, so that fields can be missing or wrong, and are then read through the
 * repositories; TaxCalendar works on items alone. In the tax tests the cycle key is the year and
 * month of the next occurrence, and an item counts as done while its stored key equals that. SetUp
 * opens the three boxes but sets no clock, so a test that depends on today sets it first.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "business/insurance_repository.h"
#include "business/official_document_repository.h"
#include "business/tax_deadline_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// Raw records hold their dates as text. Values from day() are local times, so the text has no zone
// suffix.
QString iso(const QDateTime& t) {
    return t.toString(Qt::ISODateWithMs);
}

struct RegisterTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const QString& box :
             {InsuranceRepository::kBox, TaxDeadlineRepository::kBox, OfficialDocumentRepository::kBox})
            BoxStore::openBox(box);
    }
    // Bypasses the repositories, so a test can leave fields out or store odd values. map is taken
    // by value because the id is added to it.
    void put(const QString& box, const QString& id, QVariantMap map) {
        map.insert("id", id);
        BoxStore::box(box).put(id, map);
    }
};

const QList<int> kEveryMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TaxDeadlineItem taxItem(QList<int> months, int dayOfMonth) {
    TaxDeadlineItem t;
    t.monthsDue = months;
    t.dayOfMonth = dayOfMonth;
    return t;
}

}  // namespace

// ---- insurance ----

TEST_F(RegisterTest, InsuranceMonthlySummaryCountsPaymentsByTheirMonthAndDueOnesByTheirs) {
    Clock::setNow(day(2025, 3, 14, 10));
    // Counts as paid in March by its payment date, though it is due in April.
    put(InsuranceRepository::kBox, "paidNowDueLater",
        {{"amount", 100},
         {"isPaid", true},
         {"paidAt", iso(day(2025, 3, 2))},
         {"dueDate", iso(day(2025, 4, 10))}});
    // Paid in February, so it is neither paid nor remaining for March, although it is due then.
    put(InsuranceRepository::kBox, "dueNowPaidBefore",
        {{"amount", 200.0},
         {"isPaid", true},
         {"paidAt", iso(day(2025, 2, 20))},
         {"dueDate", iso(day(2025, 3, 5))}});
    put(InsuranceRepository::kBox, "dueThisMonth", {{"amount", 50.5}, {"dueDate", iso(day(2025, 3, 20))}});
    put(InsuranceRepository::kBox, "overdue", {{"amount", 70}, {"dueDate", iso(day(2025, 2, 1))}});
    put(InsuranceRepository::kBox, "noAmount", {{"dueDate", iso(day(2025, 3, 20))}});
    // Paid but without a payment time, it belongs to no month: it is not in paid, and not in
    // remaining either.
    put(InsuranceRepository::kBox, "paidNoTime",
        {{"amount", 30}, {"isPaid", true}, {"dueDate", iso(day(2025, 3, 1))}});
    const MonthlySummary s = InsuranceRepository().monthlySummary();
    EXPECT_DOUBLE_EQ(s.paid, 100);
    // 100 paid + 50.5 still due = 150.5; the overdue 70 from February stays out.
    EXPECT_DOUBLE_EQ(s.total, 150.5);
    EXPECT_DOUBLE_EQ(s.remaining, 50.5);
}

TEST_F(RegisterTest, InsuranceListsByTypeDueAndPayment) {
    Clock::setNow(day(2025, 3, 14, 10));
    put(InsuranceRepository::kBox, "a",
        {{"type", "eczane"},
         {"isPaid", true},
         {"paidAt", iso(day(2025, 3, 1))},
         {"createdAt", iso(day(2025, 1, 1))}});
    put(InsuranceRepository::kBox, "b",
        {{"type", "eczane"}, {"isPaid", true}, {"createdAt", iso(day(2025, 3, 10))}});
    put(InsuranceRepository::kBox, "c",
        {{"type", "eczane"},
         {"isPaid", true},
         {"paidAt", iso(day(2025, 2, 1))},
         {"createdAt", iso(day(2025, 1, 1))}});
    put(InsuranceRepository::kBox, "unknown", {{"type", "kasko"}, {"dueDate", iso(day(2025, 5, 1))}});
    put(InsuranceRepository::kBox, "soon", {{"dueDate", iso(day(2025, 4, 1))}});
    put(InsuranceRepository::kBox, "recete", {{"type", "receteKesinti"}, {"dueDate", iso(day(2025, 3, 1))}});
    BoxStore::box(InsuranceRepository::kBox).put("bozuk", QVariantMap{{"id", 5}});
    InsuranceRepository repo;

    QStringList paid;
    for (const InsuranceRecord& r : repo.paidByType(InsuranceType::eczane)) paid << r.id;
    EXPECT_EQ(paid, QStringList({"b", "a", "c"}));  // b has no payment time: its creation stands in
    QStringList pending;
    for (const InsuranceRecord& r : repo.pendingByType(InsuranceType::eczane)) pending << r.id;
    // Pending goes by earliest due date, 1 April before 1 May, whereas paid goes latest first.
    EXPECT_EQ(pending, QStringList({"soon", "unknown"}));  // an unknown type lists under "Eczane Sigortası"
    EXPECT_EQ(repo.pendingByType(InsuranceType::receteKesinti).size(), 1);
    // Three listings have met the bad record, yet the count stays at 1.
    EXPECT_EQ(CorruptRecords::counts().value(InsuranceRepository::kBox), 1);

    // Paying and unpaying keeps paidAt set exactly while paid; the round trip keeps every field.
    InsuranceRecord r = repo.add(InsuranceType::receteKesinti, "  Anadolu  ", QString("P-1"), 1250.75,
                                 day(2025, 3, 20), std::nullopt, {});
    EXPECT_EQ(r.companyName, "Anadolu");
    repo.markPaid(r);
    EXPECT_EQ(r.paidAt, day(2025, 3, 14, 10));
    // Read from the box rather than taken from r, so the test covers what markPaid stored.
    // Comparing the maps takes in each stored field.
    InsuranceRecord back =
        InsuranceRecord::fromMap(recordMap(BoxStore::box(InsuranceRepository::kBox).get(r.id)));
    EXPECT_EQ(back.toMap(), r.toMap());
    EXPECT_EQ(back.toMap().size(), 13);
    repo.markUnpaid(r);
    EXPECT_FALSE(r.isPaid);
    EXPECT_EQ(r.paidAt, std::nullopt);
}

// ---- tax and social-security calendar ----

TEST(TaxCalendar, NextOccurrenceAndCycleKey) {
    struct Case {
        const char* what;
        TaxDeadlineItem item;
        QDateTime from;
        QDateTime next;
    };
    // Day 31 is cut to the month's length, so April gives 30 and February 28 or 29. "On the day"
    // starts at 23:00 and still matches, because the time of day does not count. "13th step" has
    // to look at thirteen months: the date in January 2025 passed a day ago, and the next January
    // is twelve months on. With no months the result is still a date, a year ahead: 26 March 2026.
    const Case cases[] = {
        {"before the day", taxItem(kEveryMonth, 26), day(2025, 3, 10), day(2025, 3, 26)},
        {"on the day", taxItem(kEveryMonth, 26), day(2025, 3, 26, 23), day(2025, 3, 26)},
        {"the day after", taxItem(kEveryMonth, 26), day(2025, 3, 27), day(2025, 4, 26)},
        {"31 in April", taxItem(kEveryMonth, 31), day(2025, 4, 5), day(2025, 4, 30)},
        {"31 in February", taxItem(kEveryMonth, 31), day(2025, 2, 3), day(2025, 2, 28)},
        {"31 in a leap February", taxItem(kEveryMonth, 31), day(2028, 2, 3), day(2028, 2, 29)},
        {"quarterly on the day", taxItem({2, 5, 8, 11}, 17), day(2025, 11, 17), day(2025, 11, 17)},
        {"quarterly after", taxItem({2, 5, 8, 11}, 17), day(2025, 11, 18), day(2026, 2, 17)},
        {"13th step", taxItem({1}, 1), day(2025, 1, 2), day(2026, 1, 1)},
        {"no months", taxItem({}, 26), day(2025, 3, 10), day(2026, 3, 26)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.item.nextOccurrence(c.from), c.next) << c.what;
        // The key names the month of the next occurrence, not of today: from 18 November 2025 the
        // quarterly item gives 2026-02.
        EXPECT_EQ(c.item.currentCycleKey(c.from), c.next.toString("yyyy-MM")) << c.what;
    }
}

TEST_F(RegisterTest, TaxDoneMarkLapsesWhenTheDatePasses) {
    TaxDeadlineRepository repo;
    Clock::setNow(day(2025, 3, 10, 9));
    TaxDeadlineItem item = repo.add("  KDV  ", kEveryMonth, 26, std::nullopt);
    EXPECT_EQ(item.title, "KDV");
    repo.markCompletedCurrentCycle(item);
    EXPECT_EQ(repo.all()[0].lastCompletedCycleKey, "2025-03");
    EXPECT_TRUE(repo.all()[0].isDoneForCurrentCycle());

    Clock::setNow(day(2025, 3, 27, 9));
    const TaxDeadlineItem later = repo.all()[0];
    // From 27 March the next date is 26 April and the current key 2025-04, which no longer equals
    // the stored 2025-03.
    EXPECT_FALSE(later.isDoneForCurrentCycle());
    EXPECT_EQ(later.lastCompletedCycleKey, "2025-03");  // nothing clears the stale mark
    EXPECT_EQ(later.nextOccurrence(), day(2025, 4, 26));

    TaxDeadlineItem again = later;
    repo.markCompletedCurrentCycle(again);  // marked on 27 March: the April filing is done
    EXPECT_EQ(repo.all()[0].lastCompletedCycleKey, "2025-04");
    // Removes the mark altogether; the earlier 2025-03 does not return.
    repo.markIncompleteCurrentCycle(again);
    EXPECT_EQ(repo.all()[0].lastCompletedCycleKey, std::nullopt);
}

TEST_F(RegisterTest, TaxItemsReadMonthsAndRefuseNumbersOutOfRange) {
    Clock::setNow(day(2025, 3, 10));
    // The months are out of order and one is a double; they are read as ints and sorted.
    put(TaxDeadlineRepository::kBox, "mixed",
        {{"title", "Karışık"}, {"monthsDue", QVariantList{11, 2.0, 5}}});
    // These three and bigDay below hold doubles that no int can represent. Casting them would be
    // undefined in C++, so the whole record is refused, and neither the month nor the day is
    // clamped.
    put(TaxDeadlineRepository::kBox, "huge", {{"monthsDue", QVariantList{1e300}}});
    put(TaxDeadlineRepository::kBox, "nan", {{"monthsDue", QVariantList{std::nan("")}}});
    put(TaxDeadlineRepository::kBox, "inf",
        {{"monthsDue", QVariantList{std::numeric_limits<double>::infinity()}}});
    put(TaxDeadlineRepository::kBox, "bigDay", {{"monthsDue", QVariantList{3}}, {"dayOfMonth", 1e20}});
    const QList<TaxDeadlineItem> items = TaxDeadlineRepository().all();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].monthsDue, QList<int>({2, 5, 11}));
    EXPECT_EQ(items[0].dayOfMonth, 1);  // missing reads as 1
    EXPECT_EQ(CorruptRecords::counts().value(TaxDeadlineRepository::kBox), 4);
    EXPECT_EQ(TaxDeadlineItem::fromMap(items[0].toMap()).toMap(), items[0].toMap());
}

TEST_F(RegisterTest, TaxSeedWritesOnlyIntoAnEmptyBox) {
    TaxDeadlineRepository::seedDefaultsIfEmpty();
    TaxDeadlineRepository::seedDefaultsIfEmpty();
    QList<TaxDeadlineItem> items = TaxDeadlineRepository().all();
    ASSERT_EQ(items.size(), 3);
    for (const TaxDeadlineItem& item : items)
        EXPECT_EQ(item.note, "Genel bilgi amaçlıdır; güncel mevzuatı ve tarihi muhasebecinizle teyit edin.");
    for (const TaxDeadlineItem& item : items) TaxDeadlineRepository().remove(item.id);
    // One record of the user's own is enough to stop the seeding, so the removed defaults do not
    // come back.
    put(TaxDeadlineRepository::kBox, "own", {{"title", "Kendi"}, {"monthsDue", QVariantList{1}}});
    TaxDeadlineRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(TaxDeadlineRepository().all().size(), 1);
}

// ---- official documents ----

TEST_F(RegisterTest, OfficialDocumentsListDatedFirstThenUndatedByName) {
    OfficialDocumentRepository repo;
    // Added against the expected order, Haziran before Mart and Ruhsatname before DASK, so the
    // listing cannot pass by keeping the order of insertion.
    repo.add("Haziran", std::nullopt, day(2026, 6, 1), std::nullopt, {});
    repo.add("Mart", QString("İl Sağlık Müdürlüğü"), day(2026, 3, 1), std::nullopt, {});
    repo.add(" Ruhsatname ", std::nullopt, std::nullopt, std::nullopt, {});
    repo.add("DASK (Zorunlu Deprem Sigortası)", std::nullopt, std::nullopt, std::nullopt, {});
    // A date that cannot be read counts as none, and the record is kept among the undated ones.
    put(OfficialDocumentRepository::kBox, "unreadable",
        {{"documentName", "bozuk tarih"}, {"validUntil", "yarın"}});
    QStringList names;
    for (const OfficialDocument& d : repo.all()) names << d.documentName;
    // Names compare without regard to case; otherwise "bozuk tarih" would come after both
    // capitalised undated names.
    EXPECT_EQ(names, QStringList({"Mart", "Haziran", "bozuk tarih", "DASK (Zorunlu Deprem Sigortası)",
                                  "Ruhsatname"}));
    const QList<OfficialDocument> all = repo.all();
    EXPECT_EQ(all[0].subtitle(), "İl Sağlık Müdürlüğü · Geçerlilik: 1 Mart 2026");
    // With neither issuer nor date the subtitle is a fixed text instead of an empty line.
    EXPECT_EQ(all[4].subtitle(), "Süresiz / tarih girilmedi");
    EXPECT_EQ(OfficialDocument::fromMap(all[0].toMap()).toMap(), all[0].toMap());
    EXPECT_EQ(all[0].toMap().size(), 9);
}
