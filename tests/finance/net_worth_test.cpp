#include "finance/net_worth.h"

#include <gtest/gtest.h>

#include "business/vehicle_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "finance/net_worth_history.h"
#include "finance/net_worth_history_repository.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

Investment asset(InvestmentKind kind, std::optional<double> current,
                 std::optional<double> purchase = std::nullopt, bool included = true) {
    Investment i;
    i.id = QStringLiteral("x");
    i.kind = kind;
    i.currentAmount = current;
    i.purchaseAmount = purchase;
    i.includeInNetWorth = included;
    return i;
}

Loan loan(double principal, bool business, bool paidOff = false) {
    Loan l;
    l.principalAmount = principal;
    l.isBusiness = business;
    BankLoanInstallment first;
    first.index = 1;
    first.principalPortion = paidOff ? principal : principal / 2;
    first.isPaid = true;
    l.installments = {first};
    if (!paidOff) {
        BankLoanInstallment second = first;
        second.index = 2;
        second.isPaid = false;
        l.installments << second;
    }
    return l;
}

CreditCard card(std::optional<double> statement, bool included, bool business) {
    CreditCard c;
    c.statementAmount = statement;
    c.includeInTotal = included;
    c.isBusiness = business;
    return c;
}

QStringList labels(const QList<NetWorthLine>& lines) {
    QStringList out;
    for (const NetWorthLine& l : lines) out << l.label;
    return out;
}

NetWorthSnapshot snap(int y, int m, double assets, double debts) {
    return {day(y, m, 1), assets, debts};
}

Expense expense(const QDateTime& date, double amount, bool included = true) {
    Expense e;
    e.date = date;
    e.amount = amount;
    e.includeInTotal = included;
    return e;
}

}  // namespace

TEST(NetWorth, LinesComeInKindOrderWithTheirLabels) {
    Vehicle car;
    car.currentValue = 400000;
    Vehicle unvalued;
    const QList<Investment> investments{
        asset(InvestmentKind::diger, 10),
        asset(InvestmentKind::altin, 50000),
        asset(InvestmentKind::tasinmaz, 2000000),
        asset(InvestmentKind::tasinmaz, 500000),
        asset(InvestmentKind::mevduat, 100000),
        asset(InvestmentKind::hisse, std::nullopt),                 // worth 0: no line
        asset(InvestmentKind::fon, -20),                            // negative: a line
        asset(InvestmentKind::doviz, 30000, std::nullopt, false)};  // left out
    const NetWorth w = computeNetWorth({card(7000, true, false)}, investments, {loan(100000, false)},
                                       {*vehiclesWorth({car, unvalued})}, 0);
    EXPECT_EQ(labels(w.assets),
              QStringList({"Taşınmaz", "Yatırım Fonu", "Altın", "Mevduat", "Diğer", "Araçlar"}));
    EXPECT_DOUBLE_EQ(w.assets[0].amount, 2500000);
    EXPECT_DOUBLE_EQ(w.assets[1].amount, -20);
    EXPECT_DOUBLE_EQ(w.assets[5].amount, 400000);
    EXPECT_EQ(labels(w.debts), QStringList({"Banka kredileri", "Kredi kartları"}));
    EXPECT_DOUBLE_EQ(w.debts[0].amount, 50000);
    EXPECT_DOUBLE_EQ(w.totalDebts(), 57000);
    EXPECT_DOUBLE_EQ(w.net(), w.totalAssets() - 57000);
}

TEST(NetWorth, VehiclesCountOnlyWithAValue) {
    Vehicle unvalued;
    EXPECT_FALSE(vehiclesWorth({}));
    EXPECT_FALSE(vehiclesWorth({unvalued}));
    Vehicle car;
    car.currentValue = 250000.5;
    const std::optional<WorthLine> line = vehiclesWorth({car, unvalued, car});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->label, "Araçlar");
    EXPECT_DOUBLE_EQ(line->amount, 500001);
}

TEST(NetWorth, ThePharmacyPositionTakesOneSide) {
    struct Case {
        double position;
        QStringList assets, debts;
    };
    for (const Case& c : {Case{-5000, {}, {"Eczane net pozisyonu"}}, Case{0, {}, {}},
                          Case{5000, {"Eczane net pozisyonu"}, {}}}) {
        const NetWorth w = computeNetWorth({}, {}, {}, {}, c.position);
        EXPECT_EQ(labels(w.assets), c.assets) << c.position;
        EXPECT_EQ(labels(w.debts), c.debts) << c.position;
        EXPECT_DOUBLE_EQ(w.net(), c.position);
        EXPECT_EQ(w.isEmpty(), c.position == 0);
    }
}

TEST(NetWorth, BusinessLoansAndCardsNeverCount) {
    const NetWorth w =
        computeNetWorth({card(9000, true, true), card(std::nullopt, true, false), card(3000, false, false)},
                        {}, {loan(80000, true), loan(60000, false, true)}, {});
    EXPECT_TRUE(w.isEmpty());
    EXPECT_DOUBLE_EQ(w.net(), 0);
    EXPECT_FALSE(w.debtRatio());
}

TEST(NetWorth, DebtRatioNeedsAssets) {
    const NetWorth debtsOnly = computeNetWorth({card(1000, true, false)}, {}, {}, {});
    EXPECT_FALSE(debtsOnly.debtRatio());
    EXPECT_FALSE(debtRatioSentence(debtsOnly));
    EXPECT_LT(debtsOnly.net(), 0);
    const NetWorth both =
        computeNetWorth({card(452, true, false)}, {asset(InvestmentKind::mevduat, 1000)}, {}, {});
    EXPECT_EQ(debtRatioSentence(both), "Borçlarınız varlıklarınızın %45'i kadar.");
    const NetWorth assetsOnly = computeNetWorth({}, {asset(InvestmentKind::mevduat, 1000)}, {}, {});
    EXPECT_FALSE(debtRatioSentence(assetsOnly));
}

TEST(NetWorthHistory, UpsertKeepsOneSnapshotPerMonthInOrder) {
    const QList<NetWorthSnapshot> before{snap(2025, 1, 1, 0), snap(2025, 3, 3, 0)};
    const QList<NetWorthSnapshot> after =
        upsertSnapshot(before, {QDateTime(QDate(2025, 3, 17), QTime(14, 5)), 9, 1});
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].month, day(2025, 3, 1));
    EXPECT_DOUBLE_EQ(after[1].assets, 9);
    const QList<NetWorthSnapshot> added = upsertSnapshot(after, {day(2025, 2, 10), 2, 0});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added[1].month, day(2025, 2, 1));
    EXPECT_EQ(before.size(), 2);
}

TEST(NetWorthHistory, OverallChange) {
    EXPECT_FALSE(overallChange({snap(2025, 1, 5, 0)}));
    const auto fromDebt =
        overallChange({snap(2025, 1, 0, 1000), snap(2025, 2, 0, 0), snap(2025, 6, 2000, 0)});
    ASSERT_TRUE(fromDebt);
    EXPECT_DOUBLE_EQ(fromDebt->change, 3000);
    EXPECT_FALSE(fromDebt->percent);
    EXPECT_EQ(fromDebt->firstMonth, day(2025, 1, 1));
    EXPECT_EQ(fromDebt->lastMonth, day(2025, 6, 1));
    const auto grown = overallChange({snap(2025, 1, 1200, 200), snap(2025, 2, 1500, 0)});
    EXPECT_DOUBLE_EQ(grown->change, 500);
    EXPECT_DOUBLE_EQ(*grown->percent, 50);
}

TEST(NetWorthHistory, AverageExpenseOverTheMonthsThatHaveAny) {
    const QDateTime now(QDate(2025, 3, 20), QTime(12, 0));
    const QList<Expense> expenses{expense(day(2025, 3, 2), 100), expense(day(2024, 11, 30), 300),
                                  expense(day(2024, 9, 30), 5000),  // six months back
                                  expense(day(2025, 1, 5), 900, false)};
    EXPECT_DOUBLE_EQ(averageMonthlyExpense(expenses, now), 200);
    // The window opens on the first day of October.
    EXPECT_DOUBLE_EQ(averageMonthlyExpense({expense(day(2024, 10, 1), 60)}, now), 60);
    EXPECT_DOUBLE_EQ(averageMonthlyExpense({}, now), 0);
}

TEST(NetWorthHistory, CushionMonthsAndThinness) {
    const QList<Investment> items{asset(InvestmentKind::mevduat, 15000), asset(InvestmentKind::altin, 5000),
                                  asset(InvestmentKind::fon, 10000), asset(InvestmentKind::tasinmaz, 900000),
                                  asset(InvestmentKind::doviz, 77777, std::nullopt, false)};
    const LiquidityCushion c = computeLiquidityCushion(items, 10000);
    EXPECT_DOUBLE_EQ(c.immediate, 20000);
    EXPECT_DOUBLE_EQ(c.shortTerm, 10000);
    EXPECT_DOUBLE_EQ(*c.months(), 3.0);
    EXPECT_FALSE(c.isThin());
    const LiquidityCushion thin = computeLiquidityCushion({asset(InvestmentKind::mevduat, 29999)}, 10000);
    EXPECT_DOUBLE_EQ(*thin.months(), 2.9999);
    EXPECT_TRUE(thin.isThin());
    for (double expense : {0.0, -50.0}) {
        const LiquidityCushion none = computeLiquidityCushion(items, expense);
        EXPECT_FALSE(none.months());
        EXPECT_FALSE(none.isThin());
        EXPECT_DOUBLE_EQ(none.monthlyExpense, 0);
    }
}

namespace {
struct NetWorthHistoryStore : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(NetWorthHistoryRepository::kBox);
        CorruptRecords::reset();
    }
    static QVariant stored() {
        return BoxStore::box(NetWorthHistoryRepository::kBox).get("net_worth_snapshots");
    }
};
}  // namespace

TEST_F(NetWorthHistoryStore, TwoRecordingsInOneMonthKeepTheLast) {
    const NetWorthHistoryRepository repo;
    EXPECT_TRUE(repo.all().isEmpty());
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    repo.record(1000, 100);
    repo.record(2000, 300);
    QList<NetWorthSnapshot> all = repo.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_DOUBLE_EQ(all[0].assets, 2000);
    EXPECT_DOUBLE_EQ(all[0].debts, 300);
    Clock::setNow(QDateTime(QDate(2025, 4, 1), QTime(0, 5)));
    all = repo.record(2500, 0);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(stored().toList().value(0).toMap(),
              QVariantMap({{"month", "2025-03"}, {"assets", 2000.0}, {"debts", 300.0}}));
    EXPECT_EQ(stored().toList().value(1).toMap().value("month"), "2025-04");
}

TEST_F(NetWorthHistoryStore, UnreadableEntriesAreSkippedCountedAndKept) {
    BoxStore::box(NetWorthHistoryRepository::kBox)
        .put("net_worth_snapshots",
             QVariantList{QVariantMap{{"month", "2025-02"}, {"assets", 5}, {"debts", QVariant()}}, "bozuk",
                          QVariantMap{{"month", "Şubat"}, {"assets", 1.0}, {"debts", 0.0}},
                          QVariantMap{{"month", "2025-01"}, {"assets", "çok"}, {"debts", 0.0}},
                          QVariantMap{{"month", "2024-12"}, {"assets", 7.5}}});
    const NetWorthHistoryRepository repo;
    const QList<NetWorthSnapshot> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].month, day(2024, 12, 1));
    EXPECT_DOUBLE_EQ(all[0].debts, 0);
    EXPECT_DOUBLE_EQ(all[1].assets, 5);
    EXPECT_EQ(CorruptRecords::counts().value(NetWorthHistoryRepository::kBox), 3);
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    EXPECT_EQ(repo.record(10, 0).size(), 3);
    EXPECT_EQ(stored().toList().size(), 6);  // the unreadable three stay as they were
}

TEST_F(NetWorthHistoryStore, AStoredValueOfAnotherKindIsNotOverwritten) {
    BoxStore::box(NetWorthHistoryRepository::kBox).put("net_worth_snapshots", "eski biçim");
    EXPECT_TRUE(NetWorthHistoryRepository().all().isEmpty());
    EXPECT_THROW(NetWorthHistoryRepository().record(1, 0), RecordFormatError);
    EXPECT_EQ(stored(), "eski biçim");
}

TEST_F(NetWorthHistoryStore, AClosedBoxIsTheStoresError) {
    BoxStore::box(NetWorthHistoryRepository::kBox).close();
    EXPECT_ANY_THROW(NetWorthHistoryRepository().all());
    EXPECT_ANY_THROW(NetWorthHistoryRepository().record(1, 0));
}
