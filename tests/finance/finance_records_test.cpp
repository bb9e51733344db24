/*
 * Checks the money records (banks, credit cards, loans and investments) together with the month
 * keys and the loan schedule they build on. Repository tests run on temporary boxes with the clock
 * at 10 March 2025, 09:30, and most expected months, due dates and defaults follow from that
 * moment. Some records go in through the repositories and others are written straight into a box,
 * so that damaged or sparse maps can be read back. Unreadable ones must be skipped and counted in
 * CorruptRecords, without spoiling the rest of the list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "finance/bank.h"
#include "finance/credit_card_repository.h"
#include "finance/investment.h"
#include "finance/loan_repository.h"
#include "finance/loan_schedule.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/month_key.h"

using namespace davo;

namespace {

// Midnight, to compare with due dates that carry no time of day.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct FinanceRecordsTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box : {BankRepository::kBox, CreditCardRepository::kBox, LoanRepository::kBox,
                                   InvestmentRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
        // The counts are shared between tests, so each test starts from zero.
        CorruptRecords::reset();
    }
    // Writes past the repository, which makes incomplete or wrongly typed records possible. The id
    // is added here, so a record without one has to be put into the box directly.
    static void put(const QString& box, const QString& id, QVariantMap map) {
        map.insert("id", id);
        BoxStore::box(box).put(id, map);
    }
};

}  // namespace

TEST(MonthKey, WritesAndReadsTheMonth) {
    EXPECT_EQ(monthKey(QDate(2025, 3, 5)), "2025-03");
    EXPECT_EQ(monthKey(QDate(2024, 11, 7)), "2024-11");
    EXPECT_EQ(parseMonthKey("2025-03"), day(2025, 3, 1));
    // parseMonthKey() wants a year and a real month and nothing more: month 13 and a trailing day
    // both throw.
    for (const char* bad : {"2025", "2025-13", "yıl-03", "2025-03-01", ""})
        EXPECT_THROW(parseMonthKey(bad), std::invalid_argument) << bad;
    // The reader gives the pieces as written; the calendar is the caller's to check.
    const MonthKeyParts parts = readMonthKey("2025-13");
    // whole() says only that both numbers could be read, so it holds even for month 13.
    EXPECT_TRUE(parts.whole());
    EXPECT_EQ(parts.year, 2025);
    EXPECT_EQ(parts.month, 13);
    const MonthKeyParts yearOnly = readMonthKey("2025");
    EXPECT_EQ(yearOnly.year, 2025);
    EXPECT_EQ(yearOnly.month, std::nullopt);
    const MonthKeyParts monthOnly = readMonthKey(QString::fromUtf8("yıl-03"));
    EXPECT_EQ(monthOnly.yearText, QString::fromUtf8("yıl"));
    EXPECT_EQ(monthOnly.year, std::nullopt);
    EXPECT_EQ(monthOnly.month, 3);
    // Anything but exactly two readable pieces is not whole, including the empty month in "2025-".
    for (const char* notWhole : {"2025", "yıl-03", "2025-03-01", "2025-", ""})
        EXPECT_FALSE(readMonthKey(QString::fromUtf8(notWhole)).whole()) << notWhole;
}

TEST_F(FinanceRecordsTest, BanksTrimSortAndKeepBlankNotesAsGiven) {
    BankRepository banks;
    const Bank z = banks.add("  ziraat  ", std::nullopt);
    EXPECT_EQ(z.name, "ziraat");
    banks.add("Akbank", QString("şube"));
    put(BankRepository::kBox, "bad", {{"name", 5}});
    // Goes around put(), which would have added the id that this record must lack.
    BoxStore::box(BankRepository::kBox).put("noid", QVariantMap{{"name", "Kimliksiz"}});
    const QList<Bank> all = banks.all();
    ASSERT_EQ(all.size(), 2);
    // Added second but listed first, so the order comes from the name.
    EXPECT_EQ(all[0].name, "Akbank");
    EXPECT_EQ(all[0].note, "şube");
    EXPECT_EQ(all[1].id, z.id);
    EXPECT_FALSE(all[1].note);
    // The numeric name and the missing id: two records skipped, two counted.
    EXPECT_EQ(CorruptRecords::counts().value(BankRepository::kBox), 2);
}

TEST_F(FinanceRecordsTest, CardDefaultsAndRangeCheckedDays) {
    put(CreditCardRepository::kBox, "a", {});
    // Whole numbers may arrive as a double or as a 64-bit integer; both read as days.
    put(CreditCardRepository::kBox, "b", {{"dueDay", 12.0}, {"statementDay", qint64(3)}});
    // Neither 1e300 nor infinity fits an int, and in C++ such a conversion is undefined, so the
    // range must be checked first. The record is refused rather than given a default day.
    put(CreditCardRepository::kBox, "huge", {{"dueDay", 1e300}});
    put(CreditCardRepository::kBox, "inf", {{"dueDay", std::numeric_limits<double>::infinity()}});
    put(CreditCardRepository::kBox, "text", {{"dueDay", "otuz"}});
    const QList<CreditCard> cards = CreditCardRepository().all();
    ASSERT_EQ(cards.size(), 2);
    // Picked by id, so this test does not depend on how the list is sorted.
    const CreditCard& a = cards[1].id == "a" ? cards[1] : cards[0];
    const CreditCard& b = cards[1].id == "a" ? cards[0] : cards[1];
    EXPECT_EQ(a.statementDay, 1);
    EXPECT_EQ(a.dueDay, 1);
    EXPECT_EQ(a.last4Digits, "0000");
    EXPECT_FALSE(a.includeInTotal);
    EXPECT_FALSE(a.isBusiness);
    EXPECT_FALSE(a.statementAmount);
    EXPECT_EQ(b.dueDay, 12);
    EXPECT_EQ(b.statementDay, 3);
    EXPECT_EQ(CorruptRecords::counts().value(CreditCardRepository::kBox), 3);
}

TEST_F(FinanceRecordsTest, DueCycleMovesOnTheDayAfterTheDueDate) {
    struct Case {
        int dueDay;
        QDateTime today;
        QDateTime due;
        const char* key;
    };
    // The due day itself still belongs to its cycle: with day 15, 15 March gives "2025-03" and 16
    // March gives "2025-04". Day 31 becomes 28 in February but is 31 again in March, and after 31
    // December the cycle moves into the next year.
    for (const Case& c : {Case{15, day(2025, 3, 15), day(2025, 3, 15), "2025-03"},
                          Case{15, day(2025, 3, 16), day(2025, 4, 15), "2025-04"},
                          Case{31, day(2025, 2, 10), day(2025, 2, 28), "2025-02"},
                          Case{31, day(2025, 3, 1), day(2025, 3, 31), "2025-03"},
                          Case{31, day(2025, 12, 31), day(2025, 12, 31), "2025-12"},
                          Case{31, day(2026, 1, 1), day(2026, 1, 31), "2026-01"}}) {
        CreditCard card;
        card.dueDay = c.dueDay;
        EXPECT_EQ(card.nextDueDate(c.today), c.due) << c.dueDay << " " << c.today.toString().toStdString();
        EXPECT_EQ(card.currentDueCycleKey(c.today), c.key);
    }
}

TEST_F(FinanceRecordsTest, MarkingPaidHoldsOnlyForItsCycle) {
    CreditCardRepository cards;
    CreditCardInput in;
    in.bankNameFallback = "Garanti";
    in.last4Digits = "1234";
    in.dueDay = 15;
    CreditCard card = cards.add(in);
    cards.markPaidCurrentCycle(card, day(2025, 3, 10));
    // Read back from the box, so the mark is known to be stored and not only set on the card in
    // hand.
    CreditCard stored = cards.all().first();
    EXPECT_EQ(stored.lastPaidCycleKey, "2025-03");
    EXPECT_TRUE(stored.isPaidForCurrentCycle(day(2025, 3, 15)));
    // One day past the due date the current key is "2025-04" while the stored one is still
    // "2025-03". The mark lapses by comparison alone, with nothing written.
    EXPECT_FALSE(stored.isPaidForCurrentCycle(day(2025, 3, 16)));
    cards.markUnpaidCurrentCycle(stored);
    EXPECT_FALSE(cards.all().first().lastPaidCycleKey);
}

TEST_F(FinanceRecordsTest, CardsSortByNextDueDateAndTotalTheIncludedAmounts) {
    CreditCardRepository cards;
    CreditCardInput business;
    business.dueDay = 5;  // next: 5 April
    business.statementAmount = 1000;
    business.includeInTotal = true;
    business.isBusiness = true;
    CreditCardInput personal;
    personal.dueDay = 20;  // next: 20 March
    personal.statementAmount = 500;
    cards.add(business);
    cards.add(personal);
    const QList<CreditCard> all = cards.all();
    ASSERT_EQ(all.size(), 2);
    // Seen from 10 March, 20 March comes before 5 April, so the larger day number is listed first.
    EXPECT_EQ(all[0].dueDay, 20);
    EXPECT_EQ(all[1].dueDay, 5);
    // Only the business card asks to be included, so the 500 stays out of the total.
    EXPECT_DOUBLE_EQ(cards.totalIncludedAmount(), 1000);
}

TEST(CreditCardDigits, OnlyExactlyFourDigits) {
    // "-123" has four characters and reads as a number, and the full-width digits count as digits
    // in Unicode; a check by length or by QChar::isDigit() would let them through.
    for (const char* bad : {"12a4", "123", "-123", "12345", "", "１２３４"})
        EXPECT_EQ(validateLast4Digits(bad), "4 haneli bir sayı girin") << bad;
    // False means no error message. Spaces around the digits are allowed, and so is "0000".
    EXPECT_FALSE(validateLast4Digits(" 1234 "));
    EXPECT_FALSE(validateLast4Digits("0000"));
}

TEST(LoanScheduleTest, ZeroRateSplitsEvenlyAndTheLastRowClears) {
    // The usual annuity formula is 0 / 0 at a rate of zero, so the payment has to be the plain
    // share, 100000 / 12.
    const LoanSchedule s = buildLoanSchedule(day(2025, 1, 15), 12, 0, 100000);
    ASSERT_EQ(s.rows.size(), 12);
    EXPECT_DOUBLE_EQ(s.monthlyPayment, 100000.0 / 12);
    double principal = 0;
    for (const LoanInstallmentPreview& r : s.rows) {
        EXPECT_DOUBLE_EQ(r.interestPortion, 0);
        principal += r.principalPortion;
    }
    EXPECT_DOUBLE_EQ(s.rows[0].principalPortion, 100000.0 / 12);
    // The last row takes exactly what the earlier rows left.
    double left = 100000;
    // Subtracts in row order, so the rounding matches and the last row can be compared exactly.
    // The sum of all rows may differ in the last bits and gets a tolerance.
    for (int i = 0; i < 11; ++i) left -= s.rows[i].principalPortion;
    EXPECT_EQ(s.rows[11].principalPortion, left);
    EXPECT_DOUBLE_EQ(s.rows[11].amount, s.rows[11].principalPortion);
    EXPECT_NEAR(principal, 100000, 1e-9);
}

TEST(LoanScheduleTest, OneInstalmentCarriesTheWholeInterest) {
    // The rate is a percentage per instalment: 2% of 10000 is 200, which makes 10200 in all.
    const LoanSchedule s = buildLoanSchedule(day(2025, 1, 15), 1, 2, 10000);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_DOUBLE_EQ(s.rows[0].principalPortion, 10000);
    EXPECT_DOUBLE_EQ(s.rows[0].interestPortion, 200);
    EXPECT_DOUBLE_EQ(s.rows[0].amount, 10200);
    EXPECT_NEAR(s.monthlyPayment, 10200, 1e-9);
    // Zero instalments gives no rows instead of a division by zero.
    EXPECT_TRUE(buildLoanSchedule(day(2025, 1, 15), 0, 2, 10000).rows.isEmpty());
}

TEST(LoanScheduleTest, DueDatesKeepTheFirstDayClampedIntoShortMonths) {
    // The start carries a time, 14:05, yet the due dates come out at midnight.
    const LoanSchedule jan = buildLoanSchedule(QDateTime(QDate(2025, 1, 31), QTime(14, 5)), 4, 1.5, 4000);
    ASSERT_EQ(jan.rows.size(), 4);
    EXPECT_EQ(jan.rows[0].dueDate, day(2025, 1, 31));
    EXPECT_EQ(jan.rows[1].dueDate, day(2025, 2, 28));
    // Back to 31 after 28 February: each date is worked out from the first day, not from the
    // shortened date before it.
    EXPECT_EQ(jan.rows[2].dueDate, day(2025, 3, 31));
    EXPECT_EQ(jan.rows[3].dueDate, day(2025, 4, 30));
    const LoanSchedule nov = buildLoanSchedule(day(2025, 11, 15), 3, 1, 3000);
    // Two months after 15 November falls in the next year.
    EXPECT_EQ(nov.rows[2].dueDate, day(2026, 1, 15));
    EXPECT_EQ(nov.rows[1].dueDate, day(2025, 12, 15));
}

TEST_F(FinanceRecordsTest, LoanRoundTripsAndTicksInstalments) {
    LoanRepository loans;
    Loan loan = loans.add("b1", "Ziraat", 12000, 3, 1.89, day(2025, 3, 20), day(2025, 2, 20), 0, true);
    Loan stored = loans.all().first();
    // Comparing the whole maps covers every stored field, so one that is lost in writing or
    // reading shows up here.
    EXPECT_EQ(stored.toMap(), loan.toMap());
    EXPECT_EQ(stored.installments.size(), 3);
    EXPECT_EQ(stored.installmentCount, 3);
    EXPECT_TRUE(stored.isBusiness);
    EXPECT_EQ(stored.disbursementDate, day(2025, 2, 20));
    EXPECT_DOUBLE_EQ(stored.monthlyPayment(), stored.installments[0].amount);

    // Instalments are numbered from 1, so number 1 is installments[0] and the next unpaid one is
    // number 2.
    loans.setInstallmentPaid(stored, 1, true);
    stored = loans.all().first();
    EXPECT_EQ(stored.paidCount(), 1);
    EXPECT_EQ(stored.installments[0].paidAt, Clock::now());
    // Only the principal part lowers the balance; the interest in the instalment does not.
    EXPECT_DOUBLE_EQ(stored.remainingBalance(), 12000 - stored.installments[0].principalPortion);
    EXPECT_EQ(stored.nextUnpaidInstallment()->index, 2);
    loans.setInstallmentPaid(stored, 1, false);
    stored = loans.all().first();
    EXPECT_EQ(stored.paidCount(), 0);
    // Unticking must clear the payment time too, not just the flag.
    EXPECT_FALSE(stored.installments[0].paidAt);

    loans.addExtraPayment(stored, day(2025, 3, 1), QString("prim"), 100);
    // Added through the same copy of the loan as the one before; both payments must be there
    // afterwards.
    loans.addExtraPayment(stored, day(2025, 3, 2), std::nullopt, 200);
    stored = loans.all().first();
    ASSERT_EQ(stored.extraPayments.size(), 2);
    // Removed by id, which leaves the payment of 200 and its missing note untouched.
    loans.deleteExtraPayment(stored, stored.extraPayments[0].id);
    stored = loans.all().first();
    ASSERT_EQ(stored.extraPayments.size(), 1);
    EXPECT_DOUBLE_EQ(stored.extraPayments[0].amount, 200);
    EXPECT_FALSE(stored.extraPayments[0].note);
}

TEST_F(FinanceRecordsTest, RemainingBalanceStopsAtZero) {
    // 6000 is already paid before the schedule starts, so 10000 - 6000 = 4000 is left.
    Loan loan = LoanRepository().add("b", "Halk", 10000, 4, 0, day(2025, 1, 1), std::nullopt, 6000, false);
    EXPECT_DOUBLE_EQ(loan.remainingBalance(), 4000);
    // Changed in memory only, so the balance is worked out on each call: 4000 - 2500 = 1500.
    loan.installments[0].isPaid = true;  // 2500
    EXPECT_DOUBLE_EQ(loan.remainingBalance(), 1500);
    // 2000 is more than the 1500 left; the balance stops at 0 instead of going to -500.
    loan.extraPayments.append({"x", day(2025, 2, 1), 2000, std::nullopt});
    EXPECT_DOUBLE_EQ(loan.remainingBalance(), 0);
    // Fully paid goes by the ticked instalments, not by the balance, so a balance of 0 still
    // leaves number 2 to pay.
    EXPECT_FALSE(loan.isFullyPaid());
    EXPECT_EQ(loan.nextUnpaidInstallment()->index, 2);
}

TEST_F(FinanceRecordsTest, MonthlySummaryCountsByPaymentOrDueMonth) {
    // The paid flag and the payment time are set separately, so a row can be paid with no time.
    // The main amounts double from row to row, so a wrong sum tells which rows were counted.
    auto row = [](int index, QDateTime due, double amount, std::optional<QDateTime> paidAt, bool paid) {
        QVariantMap m{
            {"index", index}, {"dueDate", record_fields::isoText(due)}, {"amount", amount}, {"isPaid", paid}};
        if (paidAt) m.insert("paidAt", record_fields::isoText(*paidAt));
        return m;
    };
    put(LoanRepository::kBox, "L",
        {{"bankNameFallback", "A"},
         {"installments", QVariantList{row(1, day(2025, 3, 20), 100, std::nullopt, false),     // due now
                                       row(2, day(2025, 2, 20), 200, day(2025, 3, 2), true),   // paid now
                                       row(3, day(2025, 3, 25), 400, day(2025, 2, 27), true),  // paid before
                                       row(4, day(2025, 3, 26), 800, std::nullopt, true),      // no time
                                       row(5, day(2025, 2, 10), 1600, std::nullopt, false)}}});  // overdue
    put(LoanRepository::kBox, "M",
        {{"bankNameFallback", "B"},
         {"isBusiness", true},
         {"installments", QVariantList{row(1, day(2025, 3, 1), 10, std::nullopt, false)}}});
    const LoanMonthlySummary s = LoanRepository().monthlySummary();
    // Paid is the 200 paid on 2 March, although it was due in February. Remaining is 100 + 10, the
    // unpaid rows due in March, and the total is 310. Rows paid in February, paid with no time, or
    // overdue from February count nowhere. The business loan is included.
    EXPECT_DOUBLE_EQ(s.paid, 200);
    EXPECT_DOUBLE_EQ(s.total, 310);
    EXPECT_DOUBLE_EQ(s.remaining, 110);
}

TEST_F(FinanceRecordsTest, LoansWithoutInstalmentsAndBadEmbeddedRecords) {
    put(LoanRepository::kBox, "empty", {{"bankNameFallback", "boş"}});
    // One bad embedded row or extra payment makes the whole loan unreadable, so these three
    // records are skipped and counted rather than shown with parts missing.
    put(LoanRepository::kBox, "badRow", {{"installments", QVariantList{7}}});
    put(LoanRepository::kBox, "badExtra", {{"extraPayments", QVariantList{"x"}}});
    put(LoanRepository::kBox, "extraNoId", {{"extraPayments", QVariantList{QVariantMap{{"amount", 5}}}}});
    put(LoanRepository::kBox, "Abank", {{"bankNameFallback", "Akbank"}});
    const QList<Loan> loans = LoanRepository().all();
    ASSERT_EQ(loans.size(), 2);
    EXPECT_EQ(loans[0].bankNameFallback, "Akbank");
    const Loan& empty = loans[1];
    // With no instalments there is nothing left unpaid, but that must not pass for a loan paid
    // off.
    EXPECT_FALSE(empty.isFullyPaid());
    EXPECT_FALSE(empty.nextUnpaidInstallment());
    EXPECT_DOUBLE_EQ(empty.monthlyPayment(), 0);
    // A missing first date falls back to the current time, here the pinned one.
    EXPECT_EQ(empty.firstInstallmentDate, Clock::now());
    EXPECT_EQ(CorruptRecords::counts().value(LoanRepository::kBox), 3);
}

TEST_F(FinanceRecordsTest, InvestmentDefaultsGainAndOrder) {
    // An unknown kind is kept as diger and the missing fields get defaults, whereas text in place
    // of an amount, as in the next record, makes it unreadable.
    put(InvestmentRepository::kBox, "min", {{"kind", "bilinmez"}, {"purchaseAmount", 1000}});
    put(InvestmentRepository::kBox, "bad", {{"purchaseAmount", "bin"}});
    InvestmentRepository repo;
    InvestmentInput gold;
    gold.kind = InvestmentKind::altin;
    gold.title = "  Çeyrek  ";
    gold.location = QString(" kasa ");
    gold.purchaseAmount = 0;
    gold.currentAmount = 5000;
    const Investment added = repo.add(gold);
    EXPECT_EQ(added.title, "Çeyrek");
    EXPECT_EQ(added.location, "kasa");
    EXPECT_EQ(added.valuedAt, Clock::now());
    // A percentage would divide by the purchase price of 0, so there is none; the gain as an
    // amount still exists.
    EXPECT_FALSE(added.gainPercent());  // bought for 0
    EXPECT_DOUBLE_EQ(*added.gain(), 5000);

    const QList<Investment> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    // The second record has no current amount and ranks by its purchase amount, 1000.
    EXPECT_EQ(all[0].id, added.id);  // 5000 before 1000
    const Investment& min = all[1];
    EXPECT_EQ(min.kind, InvestmentKind::diger);
    EXPECT_EQ(min.title, "");
    EXPECT_TRUE(min.includeInNetWorth);
    EXPECT_EQ(min.createdAt, Clock::now());
    // Without a current amount the purchase amount stands in for it, so gain and percentage are 0,
    // not missing.
    EXPECT_DOUBLE_EQ(*min.gain(), 0);
    EXPECT_DOUBLE_EQ(*min.gainPercent(), 0);
    EXPECT_FALSE(min.valuationIsStale());
    EXPECT_EQ(CorruptRecords::counts().value(InvestmentRepository::kBox), 1);
    // Kind names are matched with their case: "Altin" is not altin and falls back to diger.
    EXPECT_EQ(investmentKindFromString("Altin"), InvestmentKind::diger);
    EXPECT_EQ(investmentKindLabel(InvestmentKind::fon), "Yatırım Fonu");
}

TEST(InvestmentStaleness, CountsCalendarDays) {
    const QDateTime today(QDate(2025, 3, 10), QTime(8, 0));
    Investment v;
    v.currentAmount = 10;
    EXPECT_TRUE(v.valuationIsStale(today));                     // never dated
    // Late in the evening against 08:00 today, so less than 365 full days have passed; counted by
    // date it is 365, the last number that is still fresh.
    v.valuedAt = QDateTime(QDate(2024, 3, 10), QTime(23, 59));  // 365 days
    EXPECT_FALSE(v.valuationIsStale(today));
    v.valuedAt = QDateTime(QDate(2024, 3, 9), QTime(0, 1));  // 366 days
    EXPECT_TRUE(v.valuationIsStale(today));
    Investment none;
    // With no current amount there is no valuation that could grow old, dated or not.
    EXPECT_FALSE(none.valuationIsStale(today));
    none.purchaseAmount = -100;
    none.currentAmount = -50;
    // The gain is -50 - (-100) = 50, and 50 / -100 gives -50%: the division keeps the sign of the
    // purchase amount.
    EXPECT_DOUBLE_EQ(*none.gainPercent(), -50);
}

TEST_F(FinanceRecordsTest, LoansAreReadAgainAfterEveryKindOfChange) {
    // One repository is used throughout, so a list it kept from an earlier read would show up as a
    // stale result after one of the changes below.
    LoanRepository repo;
    repo.add("b", "Akbank", 12000, 3, 1.5, day(2025, 4, 1), std::nullopt, 0, false);
    Loan loan = repo.all().value(0);
    ASSERT_EQ(loan.installments.size(), 3);
    EXPECT_EQ(repo.all().value(0).id, loan.id);  // unchanged: the same loans

    repo.setInstallmentPaid(loan, loan.installments.value(0).index, true);
    EXPECT_TRUE(repo.all().value(0).installments.value(0).isPaid);

    // A record written past the repository, a removal, emptying the box, a box opened anew.
    QVariantMap other = loan.toMap();
    other.insert("id", "x");
    other.insert("bankNameFallback", "Ziraat");
    BoxStore::box(LoanRepository::kBox).put("x", other);
    EXPECT_EQ(repo.all().size(), 2);
    repo.remove("x");
    EXPECT_EQ(repo.all().size(), 1);
    BoxStore::box(LoanRepository::kBox).clear();
    EXPECT_TRUE(repo.all().isEmpty());
    BoxStore::box(LoanRepository::kBox).put("x", other);
    // Read once before the box is replaced, so the repository has a loan that it must let go of.
    ASSERT_EQ(repo.all().size(), 1);
    // Closed before its file is deleted, then opened anew under the same name. The new box is
    // empty, and the loan read from the old one must not come back.
    BoxStore::box(LoanRepository::kBox).close();
    BoxStore::deleteBoxFromDisk(LoanRepository::kBox);
    BoxStore::openBox(LoanRepository::kBox);
    EXPECT_TRUE(repo.all().isEmpty());
}
