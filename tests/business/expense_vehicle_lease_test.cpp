/*
 * Checks expense categories, vehicle types, expenses, vehicles and lease contracts against real
 * boxes in a temporary directory. Records go in through a repository's add, or as raw maps put
 * straight into a box where a test needs data that add would not write, and come back through all,
 * byCategory or the totals. Repositories are created on the spot and share their data through the
 * boxes, so one instance sees what another wrote. The clock is pinned to kNow, on which month
 * totals and date fallbacks depend.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "business/expense.h"
#include "business/expense_category_repository.h"
#include "business/lease_contract_repository.h"
#include "business/vehicle_repository.h"
#include "business/vehicle_type_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// At 10:00 it equals none of the midnight values from day(), so a date that reads as kNow must
// have come from the clock.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

struct RegistersTest : DavoTest {
    QTemporaryDir dir;
    // The order matters: base SetUp, then the store's directory, then the boxes. A test that uses
    // a further repository has to add its kBox to this list.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const QString& box :
             {ExpenseCategoryRepository::kBox, VehicleTypeRepository::kBox, ExpenseRepository::kBox,
              VehicleRepository::kBox, LeaseContractRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
    }
    // Goes through the repository, so the returned record shows the trimming. "Tür" is fixed, and
    // ExpensePdfRows expects it in its second column.
    Expense expense(const QString& category, double amount, const QDateTime& date, bool included,
                    const QString& description = QStringLiteral("x")) {
        return ExpenseRepository().add(category, QStringLiteral("Tür"), description, amount, date, included,
                                       false, {});
    }
};

QStringList names(const QList<ExpenseCategory>& types) {
    QStringList out;
    for (const ExpenseCategory& t : types) out << t.name;
    return out;
}

}  // namespace

TEST_F(RegistersTest, NamedTypesSeedOnceSortPlainlyAndTrim) {
    ExpenseCategoryRepository::seedDefaultsIfEmpty();
    VehicleTypeRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(ExpenseCategoryRepository().all().size(), 16);
    EXPECT_EQ(VehicleTypeRepository().all().size(), 2);
    // The second seeding must find the boxes filled and add nothing, so the counts stay at 16 and
    // 2 instead of doubling.
    ExpenseCategoryRepository::seedDefaultsIfEmpty();
    VehicleTypeRepository::seedDefaultsIfEmpty();
    EXPECT_EQ(ExpenseCategoryRepository().all().size(), 16);
    EXPECT_EQ(VehicleTypeRepository().all().size(), 2);

    BoxStore::box(ExpenseCategoryRepository::kBox).clear();
    ExpenseCategoryRepository repo;
    const ExpenseCategory cay = repo.add(QStringLiteral("  Çay  "));
    EXPECT_EQ(cay.name, "Çay");
    repo.add(QStringLiteral("Zeytin"));
    repo.add(QStringLiteral("KDV"));
    repo.add(QStringLiteral("Bağ-Kur"));
    repo.add(QStringLiteral("kdv"));
    const QStringList order = names(repo.all());
    EXPECT_EQ(order.first(), "Bağ-Kur");
    EXPECT_EQ(order.last(), "Çay");  // "ç" sorts after "z" without Turkish collation
    // The sort ignores case. With case it would put "kdv" after "Zeytin", and the index here would
    // be 2.
    EXPECT_EQ(order.indexOf("Zeytin"), 3);
    // The two spellings tie once case is ignored, so positions 1 and 2 are compared as a set and
    // their mutual order is left open.
    EXPECT_EQ(QSet<QString>(order.begin() + 1, order.begin() + 3), QSet<QString>({"KDV", "kdv"}));

    // A record without a text id is skipped and counted; one without a name reads as "".
    BoxStore::box(ExpenseCategoryRepository::kBox).put("bad", QVariantMap{{"id", 7}, {"name", "Bozuk"}});
    BoxStore::box(ExpenseCategoryRepository::kBox).put("anon", QVariantMap{{"id", "anon"}});
    // Five added names plus "anon" make 6; "bad" is left out because its id is the number 7.
    EXPECT_EQ(repo.all().size(), 6);
    EXPECT_EQ(repo.all().first().name, "");
    // Two reads have met the bad record by now and the count is still 1, so repeated reads do not
    // add up.
    EXPECT_EQ(CorruptRecords::counts().value(ExpenseCategoryRepository::kBox), 1);

    // Deleting a type leaves the records that name it alone.
    const Expense e = expense(cay.id, 10, kNow, false);
    repo.remove(cay.id);
    EXPECT_EQ(ExpenseRepository().byCategory(cay.id).value(0).id, e.id);
}

TEST_F(RegistersTest, ExpenseTotalsByMonthAndInclusion) {
    const QString c = QStringLiteral("c1");
    expense(c, 100, day(2025, 3, 1), false);                    // this month, not included
    expense(c, 250.5, day(2025, 2, 28), true);                  // last month, included
    expense(QStringLiteral("c2"), 40, day(2025, 3, 10), true);  // other category
    ExpenseRepository repo;
    // The month total covers one category and ignores the inclusion flag: the 100 counts though it
    // is not included, while February's 250.5 does not.
    EXPECT_DOUBLE_EQ(repo.totalForCategoryThisMonth(c), 100);
    // Inclusion is the filter here, across months and categories: 250.5 + 40 = 290.5.
    EXPECT_DOUBLE_EQ(repo.totalIncludedAmount(), 290.5);
    EXPECT_DOUBLE_EQ(expenses::sum(repo.byCategory(c)), 350.5);
    // Newest first.
    EXPECT_EQ(repo.all().first().date, day(2025, 3, 10));
    EXPECT_EQ(repo.byCategory(c).last().date, day(2025, 2, 28));

    const Expense trimmed = expense(c, 1, kNow, false, QStringLiteral("  Fatura  "));
    EXPECT_EQ(trimmed.description, "Fatura");
    const QVariantMap stored = BoxStore::box(ExpenseRepository::kBox).get(trimmed.id).toMap();
    EXPECT_EQ(stored.size(), 12);
    EXPECT_TRUE(stored.value("attachmentFileId").isNull());
    EXPECT_EQ(stored.value("categoryId").toString(), c);

    // A whole number reads as a double; a text amount makes the record undecodable.
    BoxStore::box(ExpenseRepository::kBox).put("w", QVariantMap{{"id", "w"}, {"amount", 5}});
    BoxStore::box(ExpenseRepository::kBox).put("t", QVariantMap{{"id", "t"}, {"amount", "5"}});
    // Four added expenses plus "w" give 5; "t" is the one counted as corrupt.
    EXPECT_EQ(repo.all().size(), 5);
    EXPECT_EQ(CorruptRecords::counts().value(ExpenseRepository::kBox), 1);

    // The search text is trimmed and matched as a substring without regard to case: "fat" is found
    // in "Fatura".
    EXPECT_TRUE(expenses::matchesDescription(trimmed, QStringLiteral("  fAT ")));
    EXPECT_FALSE(expenses::matchesDescription(trimmed, QStringLiteral("su")));
}

TEST_F(RegistersTest, ExpensePdfRows) {
    Expense e = expense(QStringLiteral("c"), 1234.5, day(2025, 3, 5), false, QStringLiteral("Elektrik"));
    const QList<QStringList> rows = expenses::pdfRows({e});
    EXPECT_EQ(expenses::pdfHeaders(), QStringList({"Tarih", "Tür", "Açıklama", "Tutar", "Dahil mi"}));
    EXPECT_EQ(rows.value(0), QStringList({"05.03.2025", "Tür", "Elektrik", "1.234,50 TL", "Hayır"}));
    e.includeInTotal = true;
    EXPECT_EQ(expenses::pdfRows({e}).value(0).last(), "Evet");
}

TEST_F(RegistersTest, VehiclePlatesTotalsAndStoredMap) {
    VehicleRepository repo;
    const Vehicle a = repo.add(QStringLiteral("  34 abc 123 "), QStringLiteral("t"),
                               QStringLiteral("Kurye Aracı"), day(2025, 6, 1), day(2025, 7, 1), std::nullopt,
                               1500.0, std::nullopt, true, 12000.0, false, std::nullopt);
    const Vehicle b =
        repo.add(QStringLiteral("06 bik 42"), std::nullopt, QString(), day(2025, 6, 1), day(2025, 7, 1),
                 day(2025, 8, 1), std::nullopt, 300000.0, true, std::nullopt, true, QStringLiteral("etiket"));
    EXPECT_EQ(a.plate, "34 ABC 123");
    EXPECT_EQ(b.plate, "06 BIK 42");  // plain capital I, not İ
    // Sorted by plate; a switch beside no amount adds nothing.
    EXPECT_EQ(repo.all().value(0).id, b.id);
    // a has 1500 with its switch on and 12000 with the kasko switch off. b has both switches on,
    // but its 300000 is not an amount that either of them counts, so the total is 1500.
    EXPECT_DOUBLE_EQ(repo.totalIncludedAmount(), 1500.0);
    Vehicle both = a;
    both.includeKaskoInTotal = true;
    repo.update(both);
    // The kasko switch brings in 12000: 1500 + 12000 = 13500. The total is worked out from the
    // box, so update has to run first.
    EXPECT_DOUBLE_EQ(repo.totalIncludedAmount(), 13500.0);

    // The ids follow from the record id, and the kasko one is listed although a has no kasko end.
    EXPECT_EQ(a.reminderIds(), QStringList({"arac_" + a.id + "_muayene", "arac_" + a.id + "_trafik",
                                            "arac_" + a.id + "_kasko"}));
    const QVariantMap stored = BoxStore::box(VehicleRepository::kBox).get(a.id).toMap();
    EXPECT_EQ(stored.size(), 14);
    // contains is needed as well, because value() also returns a null variant for a key that is
    // missing.
    EXPECT_TRUE(stored.contains("kaskoEnd") && stored.value("kaskoEnd").isNull());

    // An unparseable kasko end is no kasko; a missing inspection end reads as now.
    BoxStore::box(VehicleRepository::kBox).put("x", QVariantMap{{"id", "x"}, {"kaskoEnd", "yarın"}});
    const Vehicle x = [&] {
        for (const Vehicle& v : repo.all())
            if (v.id == "x") return v;
        return Vehicle{};
    }();
    EXPECT_EQ(x.kaskoEnd, std::nullopt);
    EXPECT_EQ(x.inspectionEnd, kNow);
}

TEST_F(RegistersTest, LeaseDefaultsIncreaseMonthAndPdfRows) {
    DataBox& box = BoxStore::box(LeaseContractRepository::kBox);
    box.put("a", QVariantMap{{"id", "a"}, {"landlordName", "Ayşe"}, {"contractEndDate", "bir gün"}});
    LeaseContractRepository repo;
    const LeaseContract read = repo.all().value(0);
    EXPECT_EQ(read.rentIncreaseMonth, 1);
    EXPECT_EQ(read.currentRentAmount, 0.0);
    EXPECT_EQ(read.contractEndDate, std::nullopt);

    const LeaseContract c = repo.add(QStringLiteral(" Mehmet Bey "), QStringLiteral(" 0555 "), 25000.5,
                                     day(2024, 3, 1), 3, std::nullopt, true, {});
    EXPECT_EQ(c.landlordName, "Mehmet Bey");
    EXPECT_EQ(c.landlordContact, "0555");
    repo.add(QStringLiteral("Zeki"), QString(), 7000, day(2024, 1, 1), 5, day(2026, 12, 31), false, {});
    // Zeki's 7000 is stored as not included and "a" reads with a rent of 0, so c's rent is the
    // whole total.
    EXPECT_DOUBLE_EQ(repo.totalIncludedAmount(), 25000.5);
    EXPECT_EQ(c.reminderIds(), QStringList({"kira_" + c.id, "kira_" + c.id + "_bitis"}));

    // Both edges of March are tried, a year after the contract started: the mark covers the month
    // from its first midnight to its last minute.
    struct Case {
        QDateTime now;
        bool marked;
    };
    for (const Case& k :
         {Case{day(2025, 2, 28), false}, Case{day(2025, 3, 1), true},
          Case{QDateTime(QDate(2025, 3, 31), QTime(23, 59)), true}, Case{day(2025, 4, 1), false}})
        EXPECT_EQ(c.inIncreasePeriod(k.now), k.marked) << k.now.toString().toStdString();

    // The row shows whole lira, 25000.5 rounded up to 25001, whereas the PDF rows below keep the
    // fraction as 25.000,50.
    EXPECT_EQ(c.rowDetails(), "Kira: 25001 TL\nArtış ayı: Mart");
    LeaseContract ending = c;
    ending.contractEndDate = day(2026, 2, 1);
    EXPECT_EQ(ending.rowDetails(), "Kira: 25001 TL\nArtış ayı: Mart\nSözleşme bitiş: 01.02.2026");
    EXPECT_EQ(lease_contracts::pdfRows({c, ending}),
              QList<QStringList>({{"Mehmet Bey", "25.000,50 TL", "Mart", "-"},
                                  {"Mehmet Bey", "25.000,50 TL", "Mart", "01.02.2026"}}));
}
