/*
 * Checks how registers of tax deadlines, lease contracts and vehicles turn stored maps into typed
 * items, and how a tax item finds its next due day. Raw maps go into a box under a temporary
 * directory, a repository reads them back, and the test compares fields, order and the corrupt
 * record count. The due day and the default for a missing date depend on the current time, so the
 * clock is fixed before those reads.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "business/lease_contract_repository.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

TaxDeadlineItem item(QList<int> months, int dayOfMonth) {
    TaxDeadlineItem t;
    t.monthsDue = months;
    t.dayOfMonth = dayOfMonth;
    return t;
}

}  // namespace

TEST(TaxDeadlineItem, NextOccurrenceTable) {
    struct Case {
        const char* what;
        TaxDeadlineItem item;
        QDateTime from;
        QDateTime expected;
    };
    // A day beyond the month's end is clamped: the 31st in February 2025 becomes the 28th. With an
    // empty month list, 20 July 2025 and day 5 give 5 July 2026, not 5 August.
    const Case cases[] = {
        {"due today counts", item({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 26), day(2025, 3, 26),
         day(2025, 3, 26)},
        {"past this month moves on", item({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 26), day(2025, 3, 27),
         day(2025, 4, 26)},
        {"quarterly", item({2, 5, 8, 11}, 17), day(2025, 11, 18), day(2026, 2, 17)},
        {"31st in February", item({2}, 31), day(2025, 1, 5), day(2025, 2, 28)},
        {"same month next year", item({3}, 10), day(2025, 3, 11), day(2026, 3, 10)},
        {"no month listed", item({}, 5), day(2025, 7, 20), day(2026, 7, 5)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.item.nextOccurrence(c.from), c.expected) << c.what;
    // currentCycleKey takes no date and reads the clock. On 18 November the 17th has passed, so
    // the key names February 2026.
    ScopedClock clock(day(2025, 11, 18));
    EXPECT_EQ(item({2, 5, 8, 11}, 17).currentCycleKey(), "2026-02");
}

struct RegisterReadersTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
    }
};

TEST_F(RegisterReadersTest, ReadTheListedFieldsAndSkipBadRecords) {
    Clock::setNow(day(2025, 6, 15));
    DataBox& tax = BoxStore::openBox(TaxDeadlineRepository::kBox);
    TaxDeadlineRepository::seedDefaultsIfEmpty();
    // A month given as text makes the whole record unreadable; it is left out of the list and
    // counted once.
    tax.put("bozuk", QVariantMap{{"id", "bozuk"}, {"monthsDue", QVariantList{"Mart"}}});
    tax.put("ondalik", QVariantMap{{"id", "ondalik"},
                                   {"title", "Ondalık"},
                                   {"monthsDue", QVariantList{7.0, 2.0}},
                                   {"dayOfMonth", 1}});
    const QList<TaxDeadlineItem> items = TaxDeadlineRepository().all();
    ASSERT_EQ(items.size(), 4);
    // The two monthly filings on 26 June, then 1 July, then the provisional tax on 17 August.
    EXPECT_TRUE(items[0].title.startsWith("KDV") || items[0].title.startsWith("Muhtasar"));
    // Whole doubles such as 7.0 are accepted as months, and the reader sorts them, so 7, 2 comes
    // back as 2, 7.
    EXPECT_EQ(items[2].title, "Ondalık");
    EXPECT_EQ(items[2].monthsDue, QList<int>({2, 7}));
    EXPECT_EQ(items[3].title, "Geçici Vergi Beyannamesi");
    EXPECT_EQ(CorruptRecords::counts().value(TaxDeadlineRepository::kBox), 1);

    DataBox& leases = BoxStore::openBox(LeaseContractRepository::kBox);
    leases.put("a", QVariantMap{{"id", "a"},
                                {"landlordName", "Ali"},
                                {"rentIncreaseMonth", 9},
                                {"contractEndDate", "2026-01-31T00:00:00.000"}});
    // Text in a numeric field rejects the whole contract, so one of the two remains.
    leases.put("b", QVariantMap{{"id", "b"}, {"rentIncreaseMonth", "Eylül"}});
    const QList<LeaseContract> contracts = LeaseContractRepository().all();
    ASSERT_EQ(contracts.size(), 1);
    EXPECT_EQ(contracts[0].rentIncreaseMonth, 9);
    EXPECT_EQ(contracts[0].contractEndDate, day(2026, 1, 31));

    DataBox& vehicles = BoxStore::openBox(VehicleRepository::kBox);
    vehicles.put(
        "v", QVariantMap{{"id", "v"}, {"plate", "06 ABC 12"}, {"inspectionEnd", "2025-09-01T00:00:00.000"}});
    const QList<Vehicle> cars = VehicleRepository().all();
    ASSERT_EQ(cars.size(), 1);
    EXPECT_EQ(cars[0].inspectionEnd, day(2025, 9, 1));
    EXPECT_EQ(cars[0].trafficInsuranceEnd, day(2025, 6, 15));  // missing reads as now
    // This date is optional, so a missing value stays empty and does not become today.
    EXPECT_EQ(cars[0].kaskoEnd, std::nullopt);
}
