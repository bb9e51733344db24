/*
 * Checks the Turkish sentences that pharmacyFindings() produces from pharmacy data. A test builds
 * a PharmacyData by hand, findings() runs it through PharmacyAnalysis and then PharmacyTrends, and
 * the list is compared whole or filtered by a prefix. Many cases sit on either side of a
 * threshold, so their amounts and dates are exact to the lira and the day. The last test reads CSV
 * tables, saves them in a repository and loads them back before the same analysis runs.
 */
#include "pharmacy/pharmacy_findings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "accounts/user_access.h"
#include "analysis_rows.h"
#include "core/box_store.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "support/davo_test.h"

using namespace davo;
using namespace davo::test;

namespace {

using K = PharmacyDataKind;

QStringList findings(const PharmacyData& d, const QDateTime& now, PharmacySettings settings = {}) {
    const PharmacyAnalysis analysis(d, settings);
    const PharmacyTrends trends(analysis);
    return pharmacyFindings(analysis, trends, now);
}

QStringList startingWith(const QStringList& texts, const QString& prefix) {
    QStringList out;
    for (const QString& t : texts)
        if (t.startsWith(prefix)) out << t;
    return out;
}

// Stock worth 200.000 TL; the opening count is chosen so that the gap is what the test asks.
PharmacyData withGap(double gap) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.stock = {stockRow("A", 1000)};
    d.sales = {saleRow("A", 1, 150, 100, 50)};
    d.purchases = {purchaseRow("A", at(2024, 2, 1), 1, 200)};
    // For a gap of -20001 the opening is 219.901, the expected stock 220.001, and the 200.000 TL
    // on the shelf falls 20.001 short; a positive gap is a surplus.
    const double opening = 200000 - gap - 100;  // expected = opening + 200 − 100
    d.facts[K::Inventory] = {factRow("2023-12-31", "Yıl sonu", "A", 1, opening)};
    return d;
}

const QString kGapPrefix = QStringLiteral("Stok mutabakatında");

TEST(PharmacyFindings, ReconciliationGap) {
    const QDateTime recent = at(2024, 5, 14, 23, 59);  // 44 days after the period end
    // 20.000 TL, a tenth of the stock's 200.000, is still silent; the next case, one lira beyond
    // it in the other direction, is reported.
    EXPECT_TRUE(startingWith(findings(withGap(20000), recent), kGapPrefix).isEmpty());
    EXPECT_EQ(
        startingWith(findings(withGap(-20001), recent), kGapPrefix),
        QStringList({"Stok mutabakatında 20.001 TL eksik var: eldeki stok, dönem başı sayımı ve kayıtlı "
                     "hareketlerden beklenenden az. Ayrıntı \"Stok mutabakatı\"nda; nedeni araştırılmalı."}));
    // The amount is rounded to whole lira, and its sign picks the wording: "eksik" and "az" below
    // zero, "fazla" and "çok" above.
    EXPECT_EQ(startingWith(findings(withGap(30000.4), recent), kGapPrefix),
              QStringList(
                  {"Stok mutabakatında 30.000 TL fazla var: eldeki stok, dönem başı sayımı ve kayıtlı "
                   "hareketlerden beklenenden çok. Ayrıntı \"Stok mutabakatı\"nda; nedeni araştırılmalı."}));
    // 45 days on the count no longer says much.
    EXPECT_TRUE(startingWith(findings(withGap(-50000), at(2024, 5, 15)), kGapPrefix).isEmpty());

    // Without stock rows there is no "Fark" line and so nothing to judge.
    PharmacyData noStock = withGap(-50000);
    noStock.stock.clear();
    EXPECT_TRUE(startingWith(findings(noStock, recent), kGapPrefix).isEmpty());
}

TEST(PharmacyFindings, ExpiryUpToTheLimitMonth) {
    PharmacyData d;
    d.stock = {stockRow("A", 1, 10), stockRow("B", 1, 20)};
    // With three months from November 2024 the limit month is February 2025, which still counts.
    // The 2023 row counts as already expired, the 50 boxes of March do not: 3 × 10 + 1 × 20 = 50
    // TL in 4 boxes.
    d.facts[K::Expiry] = {factRow("2025-02", "", "A", 3), factRow("2023-05", "", "B", 1),
                          factRow("2025-03", "", "A", 50)};
    PharmacySettings s;
    s.expiryMonths = 3;
    EXPECT_EQ(findings(d, at(2024, 11, 20), s),
              QStringList({"2 ürünün miadı 3 ay içinde doluyor ya da dolmuş (4 kutu, 50 TL)."}));
    d.facts[K::Expiry] = {factRow("2025-03", "", "A", 50)};
    EXPECT_TRUE(findings(d, at(2024, 11, 20), s).isEmpty());
}

TEST(PharmacyFindings, PurchasesAboveCostOfSalesOnlyWithoutReconciliation) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 3, 31));
    d.sales = {saleRow("A", 1, 150, 100, 50)};
    d.purchases = {purchaseRow("A", at(2024, 2, 1), 1, 105)};
    // The cost of sales is 100 TL. An excess of 5 TL passes unmentioned; 6,4 TL is reported and
    // printed as 6.
    EXPECT_TRUE(findings(d, at(2024, 4, 2)).isEmpty());
    d.purchases = {purchaseRow("A", at(2024, 2, 1), 1, 106.4)};
    EXPECT_EQ(
        findings(d, at(2024, 4, 2)),
        QStringList(
            {"Dönemde alım, satılan malın maliyetinden 6 TL fazla. Fark stok artışından, depoya iade ve "
             "takaslardan ya da eksik maliyet kaydından gelebilir."}));
    // With a reconciliation the gap is judged there instead.
    d.facts[K::Inventory] = {factRow("2024-01-01", "Sayım", "A", 1, 1)};
    EXPECT_TRUE(findings(d, at(2024, 4, 2)).isEmpty());
}

TEST(PharmacyFindings, DueSpikes) {
    auto dueIn = [](PurchaseRow r, const QDateTime& due) {
        r.dueDate = due;
        return r;
    };
    // The purchases add up to 300.000 TL over three months, the zero row making December the
    // third, so the average is 100.000. Exactly 1,5 times that falling due in January stays
    // silent; one lira more is reported.
    for (const auto& [spike, expected] : {std::pair(150000.0, false), std::pair(150001.0, true)}) {
        PharmacyData d;
        d.purchases = {dueIn(purchaseRow("A", at(2024, 10, 5), 1, spike), at(2025, 1, 5)),
                       purchaseRow("B", at(2024, 11, 5), 1, 300000 - spike),
                       dueIn(purchaseRow("C", at(2024, 12, 5), 1, 0), at(2024, 11, 30))};
        const QStringList texts = findings(d, at(2024, 12, 1));
        if (!expected) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(
            texts,
            QStringList({"Ocak 2025 ayında vadesi gelen alım 150.001 TL; aylık ortalama alımın 1,5 katı."}));
    }
}

TEST(PharmacyFindings, ProductListsInOrder) {
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 1, 30));
    // OVER sold 10 in 30 days, about 61 in six months, so some 39 of its 100 are too many; at a
    // cost of 20 / 10 = 2 TL each that is 78 TL. The negative stock of NEG is not also listed as
    // unsold.
    d.stock = {stockRow("DEAD", 2, 10), stockRow("OVER", 100), stockRow("NEG", -3)};
    // L1 and L2 lose 10,4 and 0,006 TL: the tiny loss still counts as a product, while the total
    // rounds to -10. FREE has a cost of zero and is listed for that, not as a loss.
    d.sales = {saleRow("OVER", 10, 40, 20, 20), saleRow("L1", 1, 5, 15.4, -10.4),
               saleRow("L2", 1, 5, 5.006, -0.006), saleRow("FREE", 2, 8, 0, 8)};
    EXPECT_EQ(findings(d, at(2024, 2, 1)),
              QStringList({
                  "1 ürün stokta duruyor ama dönemde hiç satılmamış (20 TL).",
                  "1 üründe stok 6 aylık satıştan fazla; fazlası 78 TL.",
                  "1 üründe stok eksi görünüyor; giriş faturası işlenmemiş olabilir.",
                  "2 ürün dönemde zararına satılmış (toplam -10 TL).",
                  "1 satılan ürünün maliyeti sıfır kayıtlı; kâr rakamı bu kadar şişkin.",
              }));
}

TEST(PharmacyFindings, NothingForAnEmptyAnalysis) {
    EXPECT_TRUE(findings(PharmacyData{}, at(2024, 2, 1)).isEmpty());
    EXPECT_TRUE(findings(periodData(at(2024, 1, 1), at(2024, 1, 31)), at(2024, 2, 1)).isEmpty());
}

// The whole sample pharmacy, imported and loaded as the program does it.
struct SamplePharmacy : DavoTest {
    QTemporaryDir dir;
    PharmacyDataRepository repo;
    // The store has to be initialised and the boxes opened before the first save. `repo` is a
    // member and so is constructed before this runs; it must not be used until the boxes are open.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyDataRepository::kBox);
        BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
        const QDir folder(QStringLiteral(DAVO_PHARMACY_FIXTURES "/sample_pharmacy"));
        for (const QString& name : folder.entryList({"*.csv"}, QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(name));
            // A fatal failure in SetUp() makes GoogleTest skip the test body, so a table that
            // cannot be opened does not show up as a puzzling list of findings.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            repo.save(parseBotanikRows(readPharmacyTable(f.readAll(), name)), name);
        }
    }
};

TEST_F(SamplePharmacy, FindingsOverTheWholePharmacy) {
    const PharmacyData data = repo.load();
    const PharmacyAnalysis analysis(data, repo.settings());
    const PharmacyTrends trends(analysis);
    // 30 months of sales in both channels; the first period the store offers is 2025's half year.
    EXPECT_EQ(data.periodStart, at(2025, 1, 1));
    EXPECT_EQ(data.periodEnd, at(2025, 6, 30));
    ASSERT_EQ(trends.months().size(), 30);
    EXPECT_GT(trends.months().first().rx, 0);
    EXPECT_GT(trends.months().first().retail, 0);
    EXPECT_FALSE(trends.cashMonths().isEmpty());
    EXPECT_GT(trends.periodTransferTaken(), 0);
    EXPECT_EQ(pharmacyFindings(analysis, trends, at(2025, 7, 10, 9)),
              QStringList({
                  "57 ürünün miadı 3 ay içinde doluyor ya da dolmuş (214 kutu, 66.849 TL).",
                  "29 üründe stok 6 aylık satıştan fazla; fazlası 79.666 TL.",
                  "8 üründe stok eksi görünüyor; giriş faturası işlenmemiş olabilir.",
              }));
    // The year-end count opens the period, but the sample's few purchase lines cannot roll it on.
    ASSERT_TRUE(trends.openingInventory());
    EXPECT_EQ(trends.openingInventory()->date, QDate(2024, 12, 31));
    EXPECT_TRUE(trends.reconciliation().isEmpty());
}

}  // namespace
