/*
 * Checks cek and senet papers: how they fall into pending, recently paid and archived, when they
 * count as late, what the month's totals contain and how the PDF rows read. Tests make drafts with
 * paper, which stores nothing, and pass them to the repository's add where the box matters.
 * Lateness, archive age and month totals are measured against the clock, which SetUp pins to kNow.
 */
#include "business/financial_document.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/box_store.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;

namespace {

const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

struct FinancialDocumentTest : TempDocumentsTest {
    FinancialDocumentRepository repo;
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(FinancialDocumentRepository::kBox);
        Clock::setNow(kNow);
    }
    FinancialDocument paper(FinancialDocType type, const QDate& due, std::optional<double> amount = 100.0) {
        return repo.newDraft(type, QString("s"), "Depo", QDateTime(due.addDays(-30), QTime(0, 0)),
                             QDateTime(due, QTime(0, 0)), amount, {});
    }
    // Sets the stamp by hand, because markPaid takes it from the clock and could not produce these
    // older payments.
    FinancialDocument paidAt(const QDateTime& at, std::optional<double> amount = 100.0) {
        FinancialDocument d = paper(FinancialDocType::cek, kNow.date(), amount);
        d.isPaid = true;
        d.paidAt = at;
        return repo.add(d);
    }
};

}  // namespace

TEST_F(FinancialDocumentTest, ArchiveStartsAtExactlyThirtyDays) {
    const FinancialDocument d29 = paidAt(kNow.addDays(-29));
    // Exactly 30 days in seconds, the first age that belongs to the archive; 29 days is still
    // recent.
    const FinancialDocument d30 = paidAt(kNow.addSecs(-30LL * 24 * 3600));
    const FinancialDocument d31 = paidAt(kNow.addDays(-31));
    FinancialDocument noStamp = paper(FinancialDocType::senet, kNow.date());
    noStamp.isPaid = true;
    repo.add(noStamp);
    repo.add(paper(FinancialDocType::cek, kNow.date()));  // unpaid

    QStringList recent, archived;
    for (const auto& d : repo.paidRecent()) recent << d.id;
    for (const auto& d : repo.archived()) archived << d.id;
    // Recent: newest first; the paper without a stamp sorts by its creation (now).
    EXPECT_EQ(recent, QStringList({noStamp.id, d29.id}));
    EXPECT_EQ(archived, QStringList({d30.id, d31.id}));
    EXPECT_EQ(repo.pending().size(), 1);
}

TEST_F(FinancialDocumentTest, LateMeansPastTheLastPayableDay) {
    struct Case {
        FinancialDocType type;
        int dueInDays;
        bool late;
        const char* status;
    };
    // A senet has three days of grace and a cek has none: a senet due 3 days ago is payable until
    // today and not late, one due 4 days ago is late. The status text goes by the due date alone,
    // so it says past due even while isLate is false.
    const Case cases[] = {
        {FinancialDocType::senet, -1, false, "Vadesi geçti"},
        {FinancialDocType::senet, -3, false, "Vadesi geçti"},
        {FinancialDocType::senet, -4, true, "Vadesi geçti"},
        {FinancialDocType::cek, -1, true, "Vadesi geçti"},
        {FinancialDocType::cek, 0, false, "Ödeme günü bugün"},
        {FinancialDocType::cek, 3, false, "Ödemeye 3 gün kaldı"},
    };
    for (const Case& c : cases) {
        const FinancialDocument d = paper(c.type, kNow.date().addDays(c.dueInDays));
        EXPECT_EQ(d.isLate(), c.late) << c.dueInDays;
        EXPECT_EQ(d.statusLine(), QString::fromUtf8(c.status)) << c.dueInDays;
    }
    const FinancialDocument note = paper(FinancialDocType::senet, kNow.date().addDays(-1));
    EXPECT_EQ(note.lastPayableDate().date(), kNow.date().addDays(2));
}

TEST(FinancialDocumentDates, NoteGraceIsThreeCalendarDaysAcrossDaylightSaving) {
    // In a zone with summer time, 72 hours from midnight before the change end at 23:00 or 01:00.
    const QByteArray before = qgetenv("TZ");
    // Local QDateTime values depend on the zone of the process, so it is set before the dates are
    // built, and tzset makes the C library read it again.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    FinancialDocument d;
    d.docType = FinancialDocType::senet;
    d.dueDate = QDateTime(QDate(2025, 3, 29), QTime(0, 0));
    // EXPECT rather than ASSERT, because a failure must not return before the old zone is restored
    // below. The clocks change on 30 March, so adding 72 hours would give 01:00 on 1 April.
    EXPECT_EQ(d.lastPayableDate(), QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    // A null value means TZ was unset, which differs from set but empty, so the variable is
    // removed again rather than written back.
    before.isNull() ? qunsetenv("TZ") : qputenv("TZ", before);
    tzset();
}

TEST_F(FinancialDocumentTest, MonthlySummaryCountsByPaymentOrDueMonth) {
    // Paid this month, due last month: paid and total.
    FinancialDocument a = paper(FinancialDocType::cek, QDate(2025, 2, 20), 100);
    a.isPaid = true;
    a.paidAt = QDateTime(QDate(2025, 3, 2), QTime(9, 0));
    repo.add(a);
    // Due this month, paid last month: nowhere.
    FinancialDocument b = paper(FinancialDocType::cek, QDate(2025, 3, 20), 1000);
    b.isPaid = true;
    b.paidAt = QDateTime(QDate(2025, 2, 27), QTime(9, 0));
    repo.add(b);
    repo.add(paper(FinancialDocType::senet, QDate(2025, 2, 28), 50));         // overdue, unpaid: nowhere
    repo.add(paper(FinancialDocType::cek, QDate(2025, 3, 31), 250.25));       // due this month: total
    repo.add(paper(FinancialDocType::cek, QDate(2025, 3, 5), std::nullopt));  // no amount: nowhere
    FinancialDocument c = paper(FinancialDocType::cek, QDate(2025, 3, 1), 70);
    c.isPaid = true;  // paid without a stamp: nowhere
    repo.add(c);
    // In order paid, remaining and total: 100 paid in March, 250.25 still due in March, 350.25
    // together.
    EXPECT_EQ(repo.monthlySummary(), (MonthlySummary{100, 250.25, 350.25}));
}

TEST_F(FinancialDocumentTest, MarkingPaidStampsAndUnpaidClears) {
    FinancialDocument d = repo.add(paper(FinancialDocType::cek, QDate(2025, 3, 20)));
    // Changes the caller's object as well as the stored record; both are checked.
    repo.markPaid(d);
    EXPECT_TRUE(d.isPaid);
    EXPECT_EQ(d.paidAt, kNow);
    EXPECT_EQ(repo.paidRecent().value(0).paidAt, kNow);
    repo.markUnpaid(d);
    EXPECT_FALSE(repo.all().value(0).isPaid);
    EXPECT_FALSE(repo.all().value(0).paidAt.has_value());
    EXPECT_TRUE(BoxStore::box(FinancialDocumentRepository::kBox).get(d.id).toMap().value("paidAt").isNull());
}

TEST_F(FinancialDocumentTest, PdfRowsNewestDueFirst) {
    FinancialDocument a = paper(FinancialDocType::cek, QDate(2025, 1, 5), 1234.56);
    a.isPaid = true;
    const FinancialDocument b = paper(FinancialDocType::senet, QDate(2025, 6, 7), std::nullopt);
    // pdfRows does its own sorting: a goes in first and comes out second. Neither paper has been
    // added to the box, so the rows come from the list alone.
    const QList<QStringList> rows = financial_documents::pdfRows({a, b});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringList({"Senet", "Depo", "07.06.2025", "-", "Bekliyor"}));
    EXPECT_EQ(rows[1], QStringList({"Çek", "Depo", "05.01.2025", "1.234,56 TL", "Ödendi"}));
}
