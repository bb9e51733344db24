/*
 * Checks the pharmacy data store from import to reading: which stored rows a new file replaces,
 * what the dataset list, sales periods and loaded data then hold, and how settings, reminders,
 * kept figures and file picks behave. Small builders make parsed files in memory; the fixture
 * opens a box in a temporary directory, so a test saves files or writes raw records and reads them
 * back through the repository or straight from the box. The change counter and the clock are
 * reached statically, so tests compare the counter with a starting value and set the time where
 * import dates matter. The suites without the fixture work on plain values and open no box.
 */
#include "pharmacy/pharmacy_data_repository.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "accounts/user_access.h"
#include "core/box_store.h"
#include "core/ordered_record.h"
#include "pharmacy/pharmacy_data_needs.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

using K = PharmacyDataKind;

// Local time, midnight unless an hour is given. Expected times are built with the same helper, so
// both sides of a comparison use the same time zone.
QDateTime day(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Lines differ only in date and invoice number, so the invoice numbers alone tell which lines
// survived a merge.
PurchaseRow line(const QDateTime& date, const QString& invoice) {
    PurchaseRow p;
    p.depot = QStringLiteral("ÖRNEK DEPO");
    p.date = date;
    p.invoiceNo = invoice;
    p.name = QStringLiteral("ÖRNEK ÜRÜN");
    p.barcode = QStringLiteral("2700000000017");
    p.units = 1;
    return p;
}

// Carries no period: for purchases the range comes from the dates of the rows themselves.
ParsedPharmacyFile purchases(const QList<PurchaseRow>& rows) {
    ParsedPharmacyFile f;
    f.kind = K::Purchases;
    f.purchases = rows;
    return f;
}

// Sale rows have no date here, so a save of them needs the period passed beside the file. Barcodes
// run "270", "271" and so on.
ParsedPharmacyFile sales(K kind, int rows = 1) {
    ParsedPharmacyFile f;
    f.kind = kind;
    for (int i = 0; i < rows; ++i) {
        SaleRow s;
        s.barcode = QStringLiteral("27%1").arg(i);
        s.units = 1;
        f.sales << s;
    }
    return f;
}

// One product per stock value; std::nullopt stands for a product whose stock is not given. The
// counter rises while the barcode is built, so the first product is "P0" with the name "ÖRNEK 1".
ParsedPharmacyFile products(const QList<std::optional<double>>& stocks) {
    ParsedPharmacyFile f;
    f.kind = K::Products;
    int i = 0;
    for (const auto& s : stocks) {
        ProductRow p;
        p.barcode = QStringLiteral("P%1").arg(i++);
        p.name = QStringLiteral("ÖRNEK %1").arg(i);
        p.stock = s;
        f.products << p;
    }
    return f;
}

// The meaning of the columns depends on the kind. For monthly sales, t1 is the month, t2 the
// channel, t3 the barcode, and n1 to n4 are units, amount, cost and number of sales.
FactRow fact(const QString& t1, const QString& t2, const QString& t3, double n1, double n2 = 0, double n3 = 0,
             double n4 = 0) {
    return {t1, t2, t3, n1, n2, n3, n4};
}

ParsedPharmacyFile facts(K kind, const QList<FactRow>& rows) {
    ParsedPharmacyFile f;
    f.kind = kind;
    f.facts = rows;
    return f;
}

// Keeps the stored order, so comparing the result checks the sorting of a merge as well as its
// contents.
QStringList invoiceNos(const QList<PurchaseRow>& rows) {
    QStringList out;
    for (const PurchaseRow& r : rows) out << r.invoiceNo;
    return out;
}

// The repository is constructed before SetUp opens any box and stays in use when a test closes and
// reopens one, so it must find its box at the time of each call.
struct PharmacyStore : DavoTest {
    QTemporaryDir dir;
    PharmacyDataRepository repo;
    // Order matters: the base set-up runs first, and the store must know its directory before a
    // box is opened in it.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyDataRepository::kBox);
        // The personal modules are off for a logged-out user by default; this device opens them.
        BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
    }
    // Looked up on each call instead of kept as a reference, because some tests close the box and
    // open it again.
    DataBox& box() { return BoxStore::box(PharmacyDataRepository::kBox); }
    // The counter does not belong to one repository object and may already be above zero when a
    // test starts, so only differences from an earlier reading mean anything.
    int counter() { return PharmacyDataRepository::changes().value(); }
    // Stores a dataset record written by hand, as an older or damaged store might hold it.
    void putRecord(const QString& key, const QVariantMap& record) { box().put(key, record); }
};

}  // namespace

TEST_F(PharmacyStore, PurchasesMergeByTheFilesOwnDateRange) {
    // Fixes the import time that importedAt is compared with at the end.
    ScopedClock clock(day(2024, 3, 1, 10));
    repo.save(
        purchases({line(day(2024, 1, 3), "J1"), line(day(2024, 1, 20), "J2"), line(day(2024, 1, 31), "J3")}),
        "ocak.csv");
    repo.save(purchases({line(day(2024, 2, 2), "F1"), line(day(2024, 2, 28), "F2")}), "subat.csv");
    EXPECT_EQ(invoiceNos(repo.purchases()), QStringList({"J1", "J2", "J3", "F1", "F2"}));

    // A corrected January (3rd to 31st) replaces January's lines only, those on both ends included.
    repo.save(purchases({line(day(2024, 1, 31), "J3b"), line(day(2024, 1, 3), "J1b")}), "ocak2.csv");
    // J2 of 20 January is gone although the new file has no line for that day: the whole range is
    // replaced, not matching lines. The file listed the 31st before the 3rd, yet the result is in
    // date order.
    EXPECT_EQ(invoiceNos(repo.purchases()), QStringList({"J1b", "J3b", "F1", "F2"}));

    // A range inside the stored one replaces only what lies within it; from/to span everything kept.
    repo.save(purchases({line(day(2024, 2, 1), "M1"), line(day(2024, 2, 10), "M2")}), "ara.csv");
    // The new range is 1 to 10 February, so F1 of the 2nd goes and F2 of the 28th stays.
    EXPECT_EQ(invoiceNos(repo.purchases()), QStringList({"J1b", "J3b", "M1", "M2", "F2"}));
    const PharmacyDataset d = repo.datasets().first();
    EXPECT_EQ(d.key, "purchases");
    EXPECT_EQ(d.from, day(2024, 1, 3));
    EXPECT_EQ(d.to, day(2024, 2, 28));
    EXPECT_EQ(d.rowCount, 5);
    EXPECT_EQ(d.importedAt, day(2024, 3, 1, 10));
}

// The second file spans 1 February to 1 March, so B of 5 February is dropped and A of 5 January is
// kept.
TEST_F(PharmacyStore, InvoicesMergeLikePurchases) {
    auto invoice = [](const QDateTime& date, const QString& no) {
        InvoiceRow r;
        r.invoiceNo = no;
        r.date = date;
        r.party = QStringLiteral("ÖRNEK DEPO");
        return r;
    };
    ParsedPharmacyFile a;
    a.kind = K::Invoices;
    a.invoices = {invoice(day(2024, 1, 5), "A"), invoice(day(2024, 2, 5), "B")};
    repo.save(a, "a.xlsx");
    ParsedPharmacyFile b;
    b.kind = K::Invoices;
    b.invoices = {invoice(day(2024, 2, 1), "C"), invoice(day(2024, 3, 1), "D")};
    repo.save(b, "b.xlsx");
    QStringList nos;
    for (const InvoiceRow& r : repo.load().invoices) nos << r.invoiceNo;
    EXPECT_EQ(nos, QStringList({"A", "C", "D"}));
}

TEST_F(PharmacyStore, SalesReportsAreKeptPerKindAndPeriod) {
    const QDateTime jan1 = day(2024, 1, 1), dec31 = day(2024, 12, 31, 15, 30), jun30 = day(2024, 6, 30);
    // The key takes only the day of each end, so 15:30 on 31 December gives the same key as
    // midnight.
    EXPECT_EQ(PharmacyDataRepository::salesKey(K::SalesRx, jan1, dec31), "salesRx|2024-01-01|2024-12-31");
    repo.save(sales(K::SalesRx, 2), "r1.xlsx", jan1, dec31);
    repo.save(sales(K::SalesRx, 3), "r2.xlsx", jan1, day(2024, 12, 31));
    // The second report has the same kind and days as the first, so it overwrites it: one dataset
    // with 3 rows, not two datasets or 5 rows. A different end day, as in the next save, makes a
    // second dataset.
    EXPECT_EQ(repo.datasets().size(), 1);
    EXPECT_EQ(repo.datasets().first().rowCount, 3);
    repo.save(sales(K::SalesRx), "r3.xlsx", jan1, jun30);
    EXPECT_TRUE(box().containsKey("salesRx|2024-01-01|2024-06-30"));
    EXPECT_EQ(repo.datasets().size(), 2);
    // "from"/"to" keep the time of day as passed; only the key takes the days.
    const auto members = box().getMembers("salesRx|2024-01-01|2024-12-31", {"from", "to", "file"});
    ASSERT_TRUE(members);
    EXPECT_EQ(members->value("to").toLongLong(), day(2024, 12, 31).toMSecsSinceEpoch());
    EXPECT_EQ(members->value("file").toString(), "r2.xlsx");
}

// One missing end is enough to refuse the save: here the end date is given and the start is not.
// The error comes before any write, so the box stays empty and the counter does not move.
TEST_F(PharmacyStore, ASalesReportWithoutPeriodWritesNothing) {
    const int before = counter();
    try {
        repo.save(sales(K::SalesAll), "s.xlsx", std::nullopt, day(2024, 12, 31));
        // Reached only if save returns normally. The try block is used because the text of the
        // error is checked too.
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Satış verisi için dönem gerekli.");
    }
    EXPECT_TRUE(box().isEmpty());
    EXPECT_EQ(counter(), before);
}

// A stock list describes one moment, so with no period passed its start and end are both the
// import time.
TEST_F(PharmacyStore, StockRecordSpansItsImportTime) {
    ScopedClock clock(day(2025, 4, 2, 9, 15));
    ParsedPharmacyFile f = products({5.0});
    // Stock files hold the same product rows as product files, so the builder is reused and only
    // the kind is changed.
    f.kind = K::Stock;
    repo.save(f, "stok.xlsx");
    const auto m = box().getMembers("stock", {"kind", "at", "from", "to"});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value("from"), m->value("at"));
    EXPECT_EQ(m->value("to"), m->value("at"));
    EXPECT_EQ(m->value("kind").toString(), "stock");
}

// Settings and the reminder live in the same box but have no "kind", so they count neither as
// datasets nor as imports.
TEST_F(PharmacyStore, DatasetsListInKindOrderNewestFirst) {
    putRecord("ayarlar", {{"overStockMonths", 6}});
    putRecord("veriHatirlatma", {{"until", 1}});
    EXPECT_TRUE(repo.datasets().isEmpty());
    EXPECT_FALSE(repo.lastImportedAt().has_value());

    Clock::setNow(day(2025, 1, 1));
    repo.save(sales(K::SalesRetail), "old.xlsx", day(2024, 1, 1), day(2024, 6, 30));
    Clock::setNow(day(2025, 2, 1));
    // Imported later but covering an earlier year: the list must put it before the 2024 report,
    // which shows that the import time decides within a kind and not the period.
    repo.save(sales(K::SalesRetail), "new.xlsx", day(2023, 1, 1), day(2023, 12, 31));
    Clock::setNow(day(2025, 1, 15));
    ParsedPharmacyFile stock = products({1.0});
    stock.kind = K::Stock;
    repo.save(stock, "stok.xlsx");
    repo.save(products({1.0}), "urun.xlsx");
    Clock::reset();
    QStringList keys;
    for (const PharmacyDataset& d : repo.datasets()) keys << d.key;
    // Kind order comes before time: products and stock lead although the newest import is a sales
    // report.
    EXPECT_EQ(keys, QStringList({"products", "stock", "salesRetail|2023-01-01|2023-12-31",
                                 "salesRetail|2024-01-01|2024-06-30"}));
    // The latest import over all datasets, not the time of the first one in the list.
    EXPECT_EQ(repo.lastImportedAt(), day(2025, 2, 1));
}

// Damaged records must not stop the list from being read. An unknown kind ("Products" with a
// capital) or a record that is not a map is skipped; a known kind with bad fields stays listed,
// with those fields empty or zero.
TEST_F(PharmacyStore, StoredValuesOfTheWrongShapeReadAsNone) {
    putRecord("products", {{"kind", "products"}, {"rows", "yok"}, {"from", 1.5}, {"to", "2024"}});
    putRecord("x", {{"kind", "Products"}, {"at", 5}});
    box().put("y", QVariantList{1, 2});
    putRecord("stock", {{"kind", "stock"}, {"at", 0}, {"rows", QVariantList{QVariantList{"a"}, "b"}}});
    const QList<PharmacyDataset> d = repo.datasets();
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].importedAt.toMSecsSinceEpoch(), 0);  // missing "at": the epoch
    EXPECT_EQ(d[0].rowCount, 0);
    EXPECT_FALSE(d[0].from.has_value());
    EXPECT_FALSE(d[0].to.has_value());
    // The count is the length of the stored list, so it includes the two elements that cannot be
    // read as products.
    EXPECT_EQ(d[1].rowCount, 2);
    // Neither time is after the epoch: no last import.
    EXPECT_FALSE(repo.lastImportedAt().has_value());
    // The short row and the non-list element are both left out of load.
    EXPECT_TRUE(repo.load().stock.isEmpty());
    // rows() drops only "b", which is not a list. The short list {"a"} passes here and is rejected
    // later, when load turns it into a product.
    EXPECT_EQ(repo.rows("stock").size(), 1);
}

// A large pharmacy's rows are read on several threads: each keeps its place, and a bad row in
// the middle is left out as a lone one is.
TEST_F(PharmacyStore, ManyRowsLoadInStoredOrderWithoutTheBadOnes) {
    QVariantList rows;
    QStringList expected;
    for (int i = 0; i < 60000; ++i) {
        // Hits 8 of the 60000 positions (5, 7924, 15843 and so on up to 55438). Odd positions get
        // a list that is too short, even ones a plain string, so both kinds of bad row occur four
        // times, far apart.
        if (i % 7919 == 5) {
            rows << (i % 2 ? QVariant(QVariantList{"kısa"}) : QVariant(QStringLiteral("satır değil")));
            continue;
        }
        ProductRow p;
        p.barcode = QStringLiteral("27%1").arg(i);
        p.name = QStringLiteral("ÖRNEK %1").arg(i);
        p.stock = 1;
        rows << QVariant(p.toRow());
        expected << p.barcode;
    }
    putRecord("stock", {{"kind", "stock"}, {"at", 5}, {"rows", rows}});
    QStringList loaded;
    for (const ProductRow& p : repo.load().stock) loaded << p.barcode;
    EXPECT_EQ(loaded, expected);
}

// The signal carries the new counter value. Six calls raise it by six, including the save that
// writes nothing and the deletion of a key that does not exist, so listeners may be told of a
// change when the stored data is the same.
TEST_F(PharmacyStore, EveryCompletedWriteRaisesTheCounterOnce) {
    QSignalSpy spy(&PharmacyDataRepository::changes(), &PharmacyDataChanges::changed);
    const int start = counter();
    repo.save(products({1.0}), "u.csv");
    EXPECT_EQ(counter(), start + 1);
    repo.save(purchases({}), "bos.csv");  // nothing dated: nothing written, still a completed save
    EXPECT_FALSE(box().containsKey("purchases"));
    EXPECT_EQ(counter(), start + 2);
    repo.saveSettings(PharmacySettings{});
    repo.snoozeReminderUntil(day(2025, 1, 1));
    repo.deleteKey("products");
    repo.deleteKey("nothing-here");
    EXPECT_EQ(counter(), start + 6);
    EXPECT_EQ(spy.size(), 6);
    EXPECT_EQ(spy.last().first().toInt(), start + 6);

    // A box that refuses writes: the error reaches the caller and the counter stays.
    BoxStore::closeAll();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("salt okunur");
    BoxStore::openBox(PharmacyDataRepository::kBox, readOnly);
    EXPECT_THROW(repo.save(products({1.0}), "u.csv"), ReadOnlyBoxError);
    EXPECT_THROW(repo.saveSettings(PharmacySettings{}), ReadOnlyBoxError);
    EXPECT_THROW(repo.snoozeReminderUntil(day(2025, 1, 1)), ReadOnlyBoxError);
    EXPECT_EQ(counter(), start + 6);
}

// Periods come newest year first, cut to the months on hand, with the last twelve months at the
// end. If monthly facts are stored they decide alone; otherwise the periods of the Excel reports
// are used.
TEST_F(PharmacyStore, SalesPeriodsFromMonthlyFactsOrExcelReports) {
    struct Case {
        QDateTime monthlyFrom, monthlyTo;
        // If set, daily sales end earlier than the monthly ones and give the true last day: in the
        // first case the monthly facts run to 31 August but the periods stop at 27 August.
        std::optional<QDateTime> dailyTo;
        QList<SalesPeriod> expected;
    };
    // Data within a single calendar year gets no twelve-month entry, as in the second case. In the
    // third the entry is listed although it equals the 2024 period, because the data ends on 31
    // December.
    const QList<Case> cases{
        {day(2022, 3, 1),
         day(2024, 8, 31),
         day(2024, 8, 27),
         {{day(2024, 1, 1), day(2024, 8, 27)},
          {day(2023, 1, 1), day(2023, 12, 31)},
          {day(2022, 3, 1), day(2022, 12, 31)},
          {day(2023, 8, 28), day(2024, 8, 27)}}},
        {day(2024, 1, 1), day(2024, 12, 31), std::nullopt, {{day(2024, 1, 1), day(2024, 12, 31)}}},
        {day(2023, 2, 1),
         day(2024, 12, 31),
         std::nullopt,
         {{day(2024, 1, 1), day(2024, 12, 31)},
          {day(2023, 2, 1), day(2023, 12, 31)},
          {day(2024, 1, 1), day(2024, 12, 31)}}},
        // 29 February rolls a year back into March.
        {day(2022, 1, 1),
         day(2024, 2, 29),
         std::nullopt,
         {{day(2024, 1, 1), day(2024, 2, 29)},
          {day(2023, 1, 1), day(2023, 12, 31)},
          {day(2022, 1, 1), day(2022, 12, 31)},
          {day(2023, 3, 2), day(2024, 2, 29)}}},
    };
    for (const Case& c : cases) {
        // Without this the daily record of the first case would still cut the end of the later
        // cases, which store none.
        box().clear();
        // The record has no rows: the periods are worked out from "from" and "to" alone.
        putRecord("salesMonthly", {{"kind", "salesMonthly"},
                                   {"from", c.monthlyFrom.toMSecsSinceEpoch()},
                                   {"to", c.monthlyTo.toMSecsSinceEpoch()}});
        if (c.dailyTo)
            putRecord("salesDaily", {{"kind", "salesDaily"}, {"to", c.dailyTo->toMSecsSinceEpoch()}});
        // Excel reports beside dated monthly facts add nothing.
        repo.save(sales(K::SalesRx), "r.xlsx", day(2019, 1, 1), day(2019, 12, 31));
        const QList<SalesPeriod> got = repo.salesPeriods();
        ASSERT_EQ(got.size(), c.expected.size()) << c.monthlyFrom.toString().toStdString();
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.expected[i].start) << i;
            EXPECT_EQ(got[i].end, c.expected[i].end) << i;
        }
    }

    box().clear();
    repo.save(sales(K::SalesRx), "r23.xlsx", day(2023, 1, 1), day(2023, 12, 31));
    repo.save(sales(K::SalesAll), "a24.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    repo.save(sales(K::SalesRx), "r24.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    const QList<SalesPeriod> excel = repo.salesPeriods();
    // Two reports of different kinds cover 2024, yet the period is listed once. Excel reports add
    // no twelve-month entry, since their totals cannot be split by month.
    ASSERT_EQ(excel.size(), 2);
    EXPECT_EQ(excel[0], (SalesPeriod{day(2024, 1, 1), day(2024, 12, 31)}));
    EXPECT_EQ(excel[1], (SalesPeriod{day(2023, 1, 1), day(2023, 12, 31)}));
}

// Monthly facts are filtered to the period and summed per barcode within each channel. A channel
// text that does not match the prescription form counts as retail, so no row in the period is
// lost.
TEST_F(PharmacyStore, LoadSplitsMonthlyFactsByChannel) {
    repo.save(
        facts(K::SalesMonthly,
              {fact("2023-12", "Reçeteli", "A", 100, 100, 100, 100),  // before the period
               fact("2024-01", "Reçeteli", "A", 2, 20, 12, 1), fact("2024-01", "Perakende", "A", 1, 10, 6, 1),
               fact("2024-02", "Reçeteli", "A", 3, 30, 18, 2), fact("2024-02", "reçete", "B", 1, 5, 3, 1),
               fact("2024-03", "Perakende", "", 4, 8, 4, 4), fact("2025-01", "Reçeteli", "A", 9, 9, 9, 9)}),
        "satis_aylik.csv");
    // Excel sales of the same period are not read while monthly facts exist.
    repo.save(sales(K::SalesAll), "a.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    const PharmacyData d = repo.load(SalesPeriod{day(2024, 1, 1), day(2024, 12, 31)});
    EXPECT_TRUE(d.sales.isEmpty());
    ASSERT_EQ(d.salesRx.size(), 1);
    EXPECT_EQ(d.salesRx[0].barcode, "A");
    // Product A on prescription adds January and February: units 2 + 3, amount 20 + 30, cost 12 +
    // 18, sales 1 + 2. The profit is 50 - 30 = 20. The facts hold one amount, which fills both net
    // and gross.
    EXPECT_EQ(d.salesRx[0].units, 5);
    EXPECT_EQ(d.salesRx[0].net, 50);
    EXPECT_EQ(d.salesRx[0].gross, 50);
    EXPECT_EQ(d.salesRx[0].cost, 30);
    EXPECT_EQ(d.salesRx[0].profit, 20);
    EXPECT_EQ(d.salesRx[0].saleCount, 3);
    ASSERT_EQ(d.salesRetail.size(), 3);  // "reçete" does not begin with a capital R
    EXPECT_EQ(d.salesRetail[0].barcode, "A");
    EXPECT_EQ(d.salesRetail[1].barcode, "B");
    // Sales with an empty barcode are kept as a line of their own under a fixed name, so that the
    // totals still include them.
    EXPECT_EQ(d.salesRetail[2].barcode, "");
    EXPECT_EQ(d.salesRetail[2].name, "Barkodsuz ürünler");
    EXPECT_EQ(d.periodStart, day(2024, 1, 1));
    EXPECT_EQ(d.facts.size(), 8);
    // The raw facts are not cut to the period: all 7 rows are there, including December 2023 and
    // January 2025.
    EXPECT_EQ(d.fact(K::SalesMonthly).size(), 7);
    EXPECT_TRUE(d.fact(K::Credit).isEmpty());
}

TEST_F(PharmacyStore, LoadReadsExcelSalesOfExactlyThePeriod) {
    repo.save(sales(K::SalesAll, 2), "a.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    repo.save(sales(K::SalesRetail, 1), "p.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    const PharmacyData d = repo.load();  // the default period: the only one
    EXPECT_EQ(d.sales.size(), 2);
    EXPECT_TRUE(d.salesRx.isEmpty());
    EXPECT_EQ(d.salesRetail.size(), 1);
    // The stored report covers these six months but its total cannot be divided, so only a report
    // with exactly the same period is read.
    EXPECT_TRUE(repo.load(SalesPeriod{day(2024, 1, 1), day(2024, 6, 30)}).sales.isEmpty());
}

// With no stock list stored, stock is taken from the products, dated by their import. Only P0 with
// 5 units appears: zero and unknown stock are left out. Purchases alone give no sales period, and
// load must still return the rest.
TEST_F(PharmacyStore, LoadFallsBackToProductStockAndWorksWithoutPeriod) {
    ScopedClock clock(day(2025, 5, 5, 8));
    repo.save(products({5.0, 0.0, std::nullopt}), "urunler.csv");
    repo.save(purchases({line(day(2024, 1, 3), "J1")}), "alim.csv");
    repo.save(facts(K::Expiry, {fact("2025-09", "", "P0", 2)}), "miad.csv");
    const PharmacyData d = repo.load();
    EXPECT_FALSE(d.periodStart.has_value());
    EXPECT_FALSE(d.hasSales());
    EXPECT_EQ(d.products.size(), 3);
    ASSERT_EQ(d.stock.size(), 1);
    EXPECT_EQ(d.stock[0].barcode, "P0");
    EXPECT_EQ(d.stockDate, day(2025, 5, 5, 8));
    EXPECT_EQ(d.purchases.size(), 1);
    EXPECT_EQ(d.fact(K::Expiry).size(), 1);

    box().clear();
    const PharmacyData empty = repo.load();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.stockDate.has_value());
    EXPECT_TRUE(repo.salesPeriods().isEmpty());
}

// A field that is missing, of the wrong type or out of range falls back to its own default without
// affecting the others.
TEST(PharmacySettings, FromMapFallsBackPerField) {
    struct Case {
        QVariantMap stored;
        PharmacySettings expected;
    };
    const PharmacySettings d;
    // Starts from the defaults, so each expected value names only the fields that differ.
    auto with = [&](auto change) {
        PharmacySettings s = d;
        change(s);
        return s;
    };
    // Fractions are rounded for whole-number fields: 1.5 months gives 2. The reminder accepts 0
    // but not -1 or 366. abcB must be above abcA or it returns to its default, so 90/90 becomes
    // 90/95, and 95/90 becomes 95/95.
    const QList<Case> cases{
        {{}, d},
        {{{"dueSpikeFactor", 1.05}}, d},
        {{{"dueSpikeFactor", 10}}, with([](PharmacySettings& s) { s.dueSpikeFactor = 10; })},
        {{{"expiryMonths", 2.5}}, with([](PharmacySettings& s) { s.expiryMonths = 3; })},
        {{{"expiryMonths", 1.5}}, with([](PharmacySettings& s) { s.expiryMonths = 2; })},
        {{{"expiryMonths", "6"}}, d},
        {{{"dataReminderDays", 0}}, with([](PharmacySettings& s) { s.dataReminderDays = 0; })},
        {{{"dataReminderDays", -1}}, d},
        {{{"dataReminderDays", 366}}, d},
        {{{"abcA", 90}, {"abcB", 90}}, with([](PharmacySettings& s) { s.abcA = 90; })},
        {{{"abcA", 95}, {"abcB", 90}}, with([](PharmacySettings& s) { s.abcA = 95; })},
        {{{"abcA", 50}, {"abcB", 60}}, with([](PharmacySettings& s) {
             s.abcA = 50;
             s.abcB = 60;
         })},
        {{{"overStockMonths", 36}, {"reconcileGapPct", 0.5}},
         with([](PharmacySettings& s) { s.overStockMonths = 36; })},
        {{{"overStockMonths", true}}, d},
    };
    for (const Case& c : cases) {
        const PharmacySettings got = PharmacySettings::fromMap(c.stored);
        EXPECT_TRUE(got == c.expected) << QVariant(c.stored).toString().toStdString() << " " << got.abcA
                                       << "/" << got.abcB << " " << got.expiryMonths;
        // What fromMap gives survives its own stored form.
        EXPECT_TRUE(PharmacySettings::fromMap(plainValue(got.toMap()).toMap()) == got);
    }
    EXPECT_TRUE(PharmacySettings::fromMap(std::nullopt) == d);
    // The cases above compare against the defaults and would follow any change to them; these
    // literal values pin the defaults themselves.
    EXPECT_EQ(d.overStockMonths, 6);
    EXPECT_EQ(d.reconcileGapPct, 10);
    EXPECT_EQ(d.dueSpikeFactor, 1.5);
    EXPECT_EQ(d.expiryMonths, 3);
    EXPECT_EQ(d.abcA, 80);
    EXPECT_EQ(d.abcB, 95);
    EXPECT_EQ(d.dataReminderDays, 35);
}

// A settings record that is not a map reads as the defaults, and a later save simply replaces it.
TEST_F(PharmacyStore, SettingsAreStoredInFieldOrderAndReadForgivingly) {
    box().put("ayarlar", QVariantList{1});
    EXPECT_TRUE(repo.settings() == PharmacySettings{});
    PharmacySettings s;
    s.expiryMonths = 6;
    s.abcA = 70;
    repo.saveSettings(s);
    EXPECT_TRUE(repo.settings() == s);
    // Whole-number settings are stored as 64-bit integers, not as floating-point values.
    EXPECT_EQ(box().get("ayarlar").toMap().value("expiryMonths").typeId(), QMetaType::LongLong);
}

// Age is counted in calendar days, not in elapsed hours. From 1 January 23:59, 5 February is day
// 35, which is still within the limit; two minutes into the span after 35 full days, on 6 February
// 00:01, it is day 36.
TEST_F(PharmacyStore, ReminderFollowsAgeLimitAndSnooze) {
    ScopedClock clock(day(2025, 1, 1, 23, 59));
    repo.save(products({1.0}), "urunler.csv");
    EXPECT_FALSE(PharmacyDataReminder::current(day(2025, 2, 5, 12)).has_value());
    const auto stale = PharmacyDataReminder::current(day(2025, 2, 6, 0, 1));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->days, 36);
    EXPECT_EQ(stale->limitDays, 35);
    EXPECT_EQ(stale->importedAt, day(2025, 1, 1, 23, 59));
    EXPECT_EQ(stale->message(), "Eczane verisi 36 gün önce yüklendi — yeni Botanik yedeğiyle güncelleyin.");

    PharmacySettings off;
    // Zero turns the reminder off altogether, so even data five years old gives none.
    off.dataReminderDays = 0;
    repo.saveSettings(off);
    EXPECT_FALSE(PharmacyDataReminder::current(day(2030, 1, 1)).has_value());
    repo.saveSettings(PharmacySettings{});

    Clock::setNow(day(2025, 12, 20, 15));
    PharmacyDataReminder::snoozeThisMonth();
    // The snooze ends at midnight on the first of the next month, here across the year end. That
    // moment itself is no longer snoozed, as the two checks below show.
    EXPECT_EQ(repo.reminderSnoozedUntil(), day(2026, 1, 1));
    EXPECT_FALSE(PharmacyDataReminder::current(day(2025, 12, 31, 23, 59)).has_value());
    EXPECT_TRUE(PharmacyDataReminder::current(day(2026, 1, 1)).has_value());

    // Logged out with the personal modules switched off: nothing.
    BoxStore::box("be_access").put(UserAccess::featureKey(AppFeature::personal), false);
    EXPECT_FALSE(PharmacyDataReminder::current(day(2026, 1, 1)).has_value());

    BoxStore::closeAll();
    // With no box open the reminder gives nothing instead of failing, so it can be asked for
    // before the store is ready.
    EXPECT_FALSE(PharmacyDataReminder::current(day(2026, 1, 1)).has_value());
}

TEST_F(PharmacyStore, NoReminderWithoutImportOrWithABadSnooze) {
    EXPECT_FALSE(PharmacyDataReminder::current(day(2030, 1, 1)).has_value());
    ScopedClock clock(day(2025, 1, 1));
    repo.save(products({1.0}), "urunler.csv");
    // An unreadable snooze date counts as no snooze, so a damaged record cannot silence the
    // reminder.
    putRecord("veriHatirlatma", {{"until", "yarın"}});
    EXPECT_FALSE(repo.reminderSnoozedUntil().has_value());
    EXPECT_TRUE(PharmacyDataReminder::current(day(2025, 3, 1)).has_value());
}

// The first list asks for values, the second for the lengths of lists only. A name that is absent,
// or a length asked of something that is not a list, is left out of the result; a record that is
// absent or not a map gives no result at all.
TEST_F(PharmacyStore, MembersAreReadWithoutTheRows) {
    putRecord(
        "r",
        {{"kind", "products"}, {"rows", QVariantList{1, 2, 3}}, {"names", QStringList{"a", "b"}}, {"n", 4}});
    const auto m = box().getMembers("r", {"kind", "missing"}, {"rows", "names", "n"});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value("kind").toString(), "products");
    EXPECT_FALSE(m->contains("missing"));
    EXPECT_EQ(m->value("rows").toLongLong(), 3);
    EXPECT_EQ(m->value("names").toLongLong(), 2);
    EXPECT_FALSE(m->contains("n"));  // not a list: no length
    box().put("t", "text");
    EXPECT_FALSE(box().getMembers("t", {"kind"}).has_value());
    EXPECT_FALSE(box().getMembers("absent", {"kind"}).has_value());
}

// Large datasets of an encrypted box, written as the store always wrote them, read back the same
// whether the box was just written or opened again from its file.
TEST_F(PharmacyStore, LargeDatasetsReadTheSameAfterTheBoxOpensAgain) {
    // The fixture has already opened this box without a key, so its file is removed before the box
    // is created again with encryption.
    BoxStore::deleteBoxFromDisk(PharmacyDataRepository::kBox);
    BoxOpenOptions secret;
    // The same options, and so the same key, are used when the box is opened again further down; a
    // new key could not read the file.
    secret.encryptionKey = BoxStore::generateSecureKey();
    BoxStore::openBox(PharmacyDataRepository::kBox, secret);
    QList<std::optional<double>> stocks;
    for (int i = 0; i < 60000; ++i) stocks << std::optional<double>(i % 5);
    repo.save(products(stocks), "urunler.csv");
    QList<PurchaseRow> lines;
    // Days stop at 28 so that every month has them. Month and day together reach both 1 January
    // and 28 December, the end date checked below.
    for (int i = 0; i < 40000; ++i)
        lines << line(day(2024, 1 + i % 12, 1 + i % 28), QStringLiteral("F%1").arg(i));
    repo.save(purchases(lines), "alim.csv");
    // Flattens the dataset list, the stock and the purchase order into text lines, so that one
    // comparison covers everything read before and after reopening.
    const auto summary = [&] {
        QStringList out;
        for (const PharmacyDataset& d : repo.datasets())
            out << d.key + u' ' + QString::number(d.rowCount) + u' ' +
                       d.importedAt.toString(Qt::ISODateWithMs) + u' ' +
                       (d.from ? d.from->toString(Qt::ISODate) : QString());
        const PharmacyData data = repo.load();
        for (const ProductRow& p : data.stock) out << p.barcode + u'=' + QString::number(*p.stock);
        out << invoiceNos(data.purchases);
        return out;
    };
    const QStringList written = summary();
    box().close();
    BoxStore::openBox(PharmacyDataRepository::kBox, secret);
    const auto members = box().getMembers("purchases", {"kind", "to"}, {"rows"});
    ASSERT_TRUE(members);
    EXPECT_EQ(members->value("kind").toString(), "purchases");
    // The length is read straight after the box is opened from its file, before load has gone
    // through the rows.
    EXPECT_EQ(members->value("rows").toLongLong(), 40000);
    EXPECT_EQ(members->value("to").toLongLong(), day(2024, 12, 28).toMSecsSinceEpoch());
    EXPECT_EQ(summary(), written);
}

// The headline figures a large pharmacy keeps count only for the datasets and the period they
// were worked out from: any import or deletion since, or another period, leaves none.
TEST_F(PharmacyStore, KeptFiguresCountOnlyForTheDataAndPeriodTheyCameFrom) {
    repo.save(products({1, 2}), "urunler.csv");
    repo.save(sales(K::SalesAll), "satis.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    const SalesPeriod year{day(2024, 1, 1), day(2024, 12, 31)};
    const QVariantMap figures{{"netSales", 12.5}, {"sales", true}};
    EXPECT_FALSE(repo.storedFigures(year));
    const int before = counter();
    repo.storeFigures(year, figures);
    // Keeping figures must not raise the counter, or listeners would take the result of a
    // calculation for new data.
    EXPECT_EQ(counter(), before);  // no change of the data
    EXPECT_EQ(repo.storedFigures(year), figures);
    EXPECT_FALSE(repo.storedFigures(std::nullopt));
    // Both ends of the period must match; the same end with a later start is not enough.
    EXPECT_FALSE(repo.storedFigures(SalesPeriod{day(2024, 3, 1), day(2024, 12, 31)}));
    EXPECT_EQ(repo.datasets().size(), 2);  // the figures are no dataset

    Clock::setNow(day(2025, 2, 1));
    repo.save(products({3}), "urunler.csv");
    // The new import uses the same "products" key, so the figures must depend on more than which
    // datasets exist.
    EXPECT_FALSE(repo.storedFigures(year));
    repo.storeFigures(year, figures);
    repo.deleteKey("products");
    EXPECT_FALSE(repo.storedFigures(year));
    repo.storeFigures(std::nullopt, figures);
    // Having no period is a case of its own: figures kept for it are found again only when asked
    // for without one.
    EXPECT_EQ(repo.storedFigures(std::nullopt), figures);

    // Figures of another way of working them out are not taken.
    QVariantMap kept = box().get("ozetRakamlar").toMap();
    // Only this field changes, with data and period as they were, and that alone makes the kept
    // figures unusable.
    kept.insert("surum", 0);
    box().put("ozetRakamlar", kept);
    EXPECT_FALSE(repo.storedFigures(std::nullopt));
}

TEST(PharmacyPicks, LaterPickOfAReplacingKindWins) {
    auto ready = [](const QString& name, K kind) {
        ParsedPharmacyFile f;
        f.kind = kind;
        return PharmacyPick{name, f, std::nullopt};
    };
    const PharmacyPick broken{"x.txt", std::nullopt, QStringLiteral("tanınmadı")};
    // The first products file is not removed but stays in the list with an error that tells the
    // user why it will not be imported. Kinds that merge, such as purchases, may appear more than
    // once.
    const QList<PharmacyPick> all = mergePicks({},
                                               {ready("u1", K::Products), ready("a1", K::Purchases),
                                                ready("u2", K::Products), ready("a2", K::Purchases), broken},
                                               false);
    ASSERT_EQ(all.size(), 5);
    EXPECT_FALSE(all[0].ready());
    EXPECT_EQ(all[0].error, "Aynı türden daha sonra seçilen dosya bunun yerine aktarılacak.");
    EXPECT_TRUE(all[1].ready());
    EXPECT_TRUE(all[2].ready());
    EXPECT_TRUE(all[3].ready());  // purchases merge: both are transferred

    // From a row: earlier ready picks of other kinds stay, earlier errors go, new picks follow.
    const QList<PharmacyPick> row =
        mergePicks(all, {ready("m", K::SalesMonthly), ready("u3", K::Products)}, true);
    QStringList names;
    // Marks a pick that is not ready with "!", so the list below also shows that all four are
    // ready.
    for (const PharmacyPick& p : row) names << p.name + (p.ready() ? "" : "!");
    EXPECT_EQ(names, QStringList({"a1", "a2", "m", "u3"}));
}

TEST(PharmacyPicks, ReadingGivesReadyOrAnErrorText) {
    const QString fixtures = QStringLiteral(DAVO_PHARMACY_FIXTURES);
    const PharmacyPick good =
        readPharmacyPick({"urunler.csv", fixtures + "/backup/urunler.csv", std::nullopt});
    ASSERT_TRUE(good.ready());
    EXPECT_EQ(good.parsed->kind, K::Products);
    // Given as bytes instead of a path. The header row is enough to recognise the kind, but a file
    // with no rows is an error, not a ready pick that would import nothing.
    const PharmacyPick empty = readPharmacyPick(
        {"bos.csv", std::nullopt,
         QByteArray("barkod;urunadi;firma;uruntip;fiyati;kdv;etkinmad;atc;kategori;stok\n")});
    EXPECT_FALSE(empty.ready());
    EXPECT_TRUE(empty.error->startsWith("Dosya tanındı (")) << empty.error->toStdString();
    EXPECT_TRUE(empty.error->endsWith(") ama içinde satır yok."));
    const PharmacyPick text = readPharmacyPick({"not.csv", std::nullopt, QByteArray("merhaba\ndünya\n")});
    EXPECT_FALSE(text.ready());
    EXPECT_FALSE(text.error->isEmpty());
}

TEST(PharmacyNeeds, SourceAndMissingEntries) {
    EXPECT_EQ(backupNeeds().size(), 10);
    EXPECT_EQ(excelNeeds().size(), 8);
    // Only the kinds matter to these functions, so the other fields are left empty and each
    // dataset claims one row.
    auto stored = [](std::initializer_list<K> kinds) {
        QList<PharmacyDataset> out;
        for (K k : kinds) out << PharmacyDataset{kindName(k), k, {}, {}, {}, 1};
        return out;
    };
    EXPECT_TRUE(opensOnBackup({}));
    // A sales report beside stock and purchases opens on Excel. With expiry data beside the sales
    // report, or with no sales report at all, the backup source is opened.
    EXPECT_FALSE(opensOnBackup(stored({K::Stock, K::SalesAll, K::Purchases})));
    EXPECT_TRUE(opensOnBackup(stored({K::SalesAll, K::Expiry})));
    EXPECT_TRUE(opensOnBackup(stored({K::Stock, K::Purchases})));
    QStringList titles;
    for (const auto& n : missingRequired(backupNeeds(), stored({K::Purchases}), {})) titles << n.title;
    // Stored purchases are not asked for again, and of the 10 backup entries only these two are
    // reported, so an entry being listed as a need does not make it required.
    EXPECT_EQ(titles, QStringList({"Ürünler ve stok", "Aylık satış"}));
}
