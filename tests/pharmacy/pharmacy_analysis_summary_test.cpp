/*
 * Checks the texts and figures that surround the pharmacy analysis: the summary cards, the hint
 * about reports not loaded, period labels, editable thresholds, and the expense and SGK amounts
 * taken from storage. The first tests build a PharmacyData by hand, pass it through
 * PharmacyAnalysis and compare the finished Turkish text. The ProfitSources tests instead write to
 * real boxes, so which boxes are open, and in what order that happens, is part of what they test.
 */
#include "pharmacy/pharmacy_analysis_summary.h"

#include <gtest/gtest.h>

#include "analysis_rows.h"
#include "business/expense.h"
#include "business/expense_category_repository.h"
#include "core/box_store.h"
#include "sgk/sgk_fixtures.h"
#include "sgk/sgk_repository.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace davo {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// SummaryCard. With it a failed comparison shows the card's text.
void PrintTo(const SummaryCard& c, std::ostream* os) {
    *os << (c.label + " | " + c.value + " | " + c.caption).toStdString();
}
}  // namespace davo

namespace {

QStringList labels(const QList<SummaryCard>& cards) {
    QStringList out;
    for (const SummaryCard& c : cards) out << c.label;
    return out;
}

}  // namespace

TEST(PharmacyAnalysisSummary, CardsFollowTheData) {
    // With stock alone there is one card. No cost is known, so the 2 boxes are valued at their
    // label price of 10, and the caption says so.
    PharmacyData stockOnly;
    stockOnly.stock = {stockRow("201", 2, 10)};
    EXPECT_EQ(pharmacySummaryCards(PharmacyAnalysis(stockOnly, {})),
              QList<SummaryCard>({{"Stok değeri", "20 TL", "Etiket fiyatıyla"}}));

    // The figures follow from these rows: profit 400 of 1000 is 40%, purchases are (20 + 2) × 60 =
    // 1320, and stock is 2 × 60 = 120 at cost against 2 × 100 = 200 at label price.
    PharmacyData d = periodData(at(2024, 1, 1), at(2024, 12, 31));
    d.sales = {saleRow("201", 10, 1000, 600, 400)};
    d.salesRx = {saleRow("201", 10, 1000, 600, 400)};
    // A row of zeros still counts as a loaded retail report, so the card appears. Its margin would
    // divide by zero sales, hence the empty caption.
    d.salesRetail = {saleRow("202", 0, 0, 0, 0)};
    d.purchases = {purchaseRow("201", at(2024, 3, 5), 20, 60, 2)};
    d.stock = {stockRow("201", 2, 100)};
    const QList<SummaryCard> cards = pharmacySummaryCards(PharmacyAnalysis(d, {}));
    EXPECT_EQ(labels(cards), QStringList({"Net satış", "Brüt kâr", "Reçeteli satış", "Perakende satış",
                                          "Alım", "Stok değeri"}));
    EXPECT_EQ(cards[0], (SummaryCard{"Net satış", "1.000 TL", "10 kutu"}));
    EXPECT_EQ(cards[1].caption, "Kâr oranı %40,0");
    EXPECT_EQ(cards[2].caption, "Kâr oranı %40,0");
    EXPECT_EQ(cards[3], (SummaryCard{"Perakende satış", "0 TL", ""}));  // no retail: no caption
    EXPECT_EQ(cards[4], (SummaryCard{"Alım", "1.320 TL", "22 kutu, 2 mal fazlası"}));
    EXPECT_EQ(cards[5], (SummaryCard{"Stok değeri", "120 TL", "Etiket fiyatıyla 200 TL"}));
}

TEST(PharmacyAnalysisSummary, MissingHintNamesWhatIsNotLoaded) {
    PharmacyData stockOnly;
    // Neither product has a purchase or sale to take a cost from, so both are counted in the hint.
    stockOnly.stock = {stockRow("201", 2, 10), stockRow("202", 1, 5)};
    stockOnly.stockDate = at(2024, 5, 3);
    EXPECT_EQ(
        pharmacyMissingHint(PharmacyAnalysis(stockOnly, {})),
        "Stok 03.05.2024 tarihli. Stoktaki 2 ürünün alış fiyatı bilinmediği için bu ürünler etiket fiyatıyla "
        "değerlendi. Yüklenmemiş raporlar: satış toplamları, giriş faturası ürün ayrıntıları; ilgili "
        "tablolar "
        "bunlar gelince açılır.");

    // Every report is present, the purchase gives the product a cost and no stock date is set, so
    // there is nothing to tell.
    PharmacyData all = periodData(at(2024, 1, 1), at(2024, 12, 31));
    all.sales = {saleRow("201", 1, 10, 5, 5)};
    all.purchases = {purchaseRow("201", at(2024, 3, 5), 1, 5)};
    all.stock = {stockRow("201", 1, 10)};
    EXPECT_EQ(pharmacyMissingHint(PharmacyAnalysis(all, {})), "");

    PharmacyData salesOnly;
    salesOnly.sales = {saleRow("201", 1, 10, 5, 5)};
    EXPECT_EQ(
        pharmacyMissingHint(PharmacyAnalysis(salesOnly, {})),
        "Yüklenmemiş raporlar: stok listesi, giriş faturası ürün ayrıntıları; ilgili tablolar bunlar gelince "
        "açılır.");
}

TEST(PharmacyAnalysisSummary, PeriodLabels) {
    // The start and the years decide the form. A period starting on 1 January and ending in the
    // same year is named by the year, even when it stops in June. Another start within one year
    // gives plain dates. Crossing a year boundary gives "Son 12 ay", even for the two days from 31
    // December to 1 January.
    const struct {
        QDateTime start, end;
        const char* label;
    } cases[] = {
        {at(2024, 1, 1), at(2024, 12, 31), "2024  (01.01.2024 \u2013 31.12.2024)"},
        {at(2025, 1, 1), at(2025, 6, 30), "2025  (01.01.2025 \u2013 30.06.2025)"},
        {at(2024, 3, 1), at(2024, 5, 31), "01.03.2024 \u2013 31.05.2024"},
        {at(2023, 7, 1), at(2024, 6, 30), "Son 12 ay  (01.07.2023 \u2013 30.06.2024)"},
        {at(2023, 12, 31), at(2024, 1, 1), "Son 12 ay  (31.12.2023 \u2013 01.01.2024)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(salesPeriodLabel({c.start, c.end}), QString::fromUtf8(c.label)) << c.label;
}

TEST(PharmacyAnalysisSummary, ThresholdTexts) {
    // The spike factor keeps one decimal with a comma, so 2 becomes "2,0". The month limit is
    // shown whole, so 6.6 is rounded to "7".
    PharmacySettings s;
    s.dueSpikeFactor = 2;
    s.overStockMonths = 6.6;
    EXPECT_EQ(pharmacyThresholdText(s, "dueSpikeFactor"), "2,0");
    EXPECT_EQ(pharmacyThresholdText(s, "overStockMonths"), "7");
    EXPECT_EQ(pharmacyThresholdText(PharmacySettings{}, "dueSpikeFactor"), "1,5");
    EXPECT_EQ(pharmacyThresholdText(PharmacySettings{}, "dataReminderDays"), "35");

    QMap<QString, QString> texts;
    for (const QString& key : pharmacyThresholdKeys())
        texts.insert(key, pharmacyThresholdText(PharmacySettings{}, key));
    EXPECT_EQ(pharmacySettingsFromTexts(texts), PharmacySettings{});  // unchanged texts keep everything

    // A bad entry falls back to the default for that key alone: "abc" gives 6, blank gives 3 and
    // 500 is out of range and gives 10. Surrounding spaces are ignored and 0 is a valid reminder
    // value. The B limit must also exceed A, so 85 against 90 returns to 95.
    texts["overStockMonths"] = "abc";
    texts["dueSpikeFactor"] = " 1,2 ";
    texts["dataReminderDays"] = "0";
    texts["expiryMonths"] = "";
    texts["reconcileGapPct"] = "500";
    texts["abcA"] = "90";
    texts["abcB"] = "85";
    const PharmacySettings read = pharmacySettingsFromTexts(texts);
    EXPECT_EQ(read.overStockMonths, 6);
    EXPECT_DOUBLE_EQ(read.dueSpikeFactor, 1.2);
    EXPECT_EQ(read.dataReminderDays, 0);
    EXPECT_EQ(read.expiryMonths, 3);
    EXPECT_EQ(read.reconcileGapPct, 10);
    EXPECT_EQ(read.abcA, 90);
    EXPECT_EQ(read.abcB, 95);  // not above A
}

namespace {

// The two groups of boxes are opened by the tests themselves, because each test first checks what
// happens while its boxes are still closed.
struct ProfitSources : TempDocumentsTest {
    void openExpenses() {
        BoxStore::openBox(ExpenseRepository::kBox);
        BoxStore::openBox(ExpenseCategoryRepository::kBox);
    }
    void openSgk() {
        for (const QString& box : {SgkRepository::kInvoicesBox, SgkRepository::kPaymentsBox,
                                   SgkRepository::kMedulaBox, SgkRepository::kCountriesBox})
            BoxStore::openBox(box);
    }
};

}  // namespace

TEST_F(ProfitSources, ExpensesTakeTheCategorysCurrentName) {
    EXPECT_TRUE(pharmacyExpenses().isEmpty());  // closed box
    openExpenses();
    // The expense is saved under "Eski kira" while its category is called "Kira". The id links
    // them, and the category's own name wins over the saved one.
    const ExpenseCategory rent = ExpenseCategoryRepository().add("Kira");
    ExpenseRepository repo;
    repo.add(rent.id, "Eski kira", "Ocak", 1000, at(2024, 1, 5), false, false, {});
    repo.add(std::nullopt, "Elektrik", "Şubat", 250.5, at(2024, 2, 5), false, false, {});
    repo.add(QString("silinmis"), "Su", "Mart", 40, at(2024, 3, 5), false, false, {});

    QList<PharmacyExpense> expenses = pharmacyExpenses();
    ASSERT_EQ(expenses.size(), 3);          // newest first
    EXPECT_EQ(expenses[0].category, "Su");  // its category is gone: the saved name
    EXPECT_EQ(expenses[1].category, "Elektrik");
    EXPECT_EQ(expenses[1].amount, 250.5);
    EXPECT_EQ(expenses[2].category, "Kira");
    EXPECT_EQ(expenses[2].date, at(2024, 1, 5));

    // Without the category box every expense carries the name saved with it.
    BoxStore::closeAll();
    BoxStore::openBox(ExpenseRepository::kBox);
    expenses = pharmacyExpenses();
    ASSERT_EQ(expenses.size(), 3);
    EXPECT_EQ(expenses[2].category, "Eski kira");
}

TEST_F(ProfitSources, SgkReceivableIsWhatAwaitsPayment) {
    using namespace davo::sgk_test;
    // Nothing to report is nullopt, not 0, both with closed boxes and with open but empty ones.
    EXPECT_EQ(pharmacySgkReceivable(), std::nullopt);  // closed boxes
    openSgk();
    EXPECT_EQ(pharmacySgkReceivable(), std::nullopt);  // no invoices
    // The clock is shared static state, so it is fixed before the invoices are saved and reset at
    // the end. Without the reset later tests in the same process would still see 2025.
    Clock::setNow(QDateTime(QDate(2025, 5, 1), QTime(9, 0)));
    const SgkRepository repo;
    repo.saveInvoice(invoice("A1", "2025-03", 500));
    repo.saveInvoice(invoice("A2", "2025-02", 300));
    // The payment covers A2 in full, which leaves the 500 of A1 as the receivable.
    repo.savePayment(payment(300, "A2"));
    EXPECT_EQ(pharmacySgkReceivable(), 500.0);
    Clock::reset();
}
