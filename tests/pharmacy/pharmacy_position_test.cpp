/*
 * Turns small hand-made record lists into a PharmacyPosition and checks its receivables,
 * liabilities and fixed monthly costs, together with the net amount and the coverage ratio. The
 * helpers set just the fields that matter, and describe() flattens a group of lines into one
 * string so that labels, amounts, notes and order are compared at once. SGK periods come out of
 * reconcileSgk() itself. A final test stores records first and lets loadPharmacyPosition() collect
 * them.
 */
#include "pharmacy/pharmacy_position.h"

#include <gtest/gtest.h>

#include "../sgk/sgk_fixtures.h"
#include "position_records.h"
#include "sgk/sgk_repository.h"
#include "support/temp_documents.h"

using namespace davo;
namespace st = davo::sgk_test;

// The cases name only the lists they fill; the others stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The members stand in the order of buildPharmacyPosition()'s parameters, and the designated
// initialisers in the cases have to follow this order too.
struct Records {
    QList<CreditCard> cards;
    QList<FinancialDocument> documents;
    QList<LeaseContract> leases;
    QList<Loan> loans;
    QList<PeriodReconciliation> periods;
    QList<StaffMember> staff;
};

// An empty `statement` means that the card has no statement, which is different from a statement
// of 0: the latter still makes a line.
CreditCard card(bool business, std::optional<double> statement) {
    CreditCard c;
    c.id = QStringLiteral("c");
    c.isBusiness = business;
    c.statementAmount = statement;
    return c;
}

FinancialDocument document(FinancialDocType type, std::optional<double> amount, bool paid) {
    FinancialDocument d;
    d.docType = type;
    d.amount = amount;
    d.isPaid = paid;
    return d;
}

LeaseContract lease(double rent) {
    LeaseContract l;
    l.currentRentAmount = rent;
    return l;
}

// One instalment is created per flag, numbered from 1, with the flag as its paid state; an empty
// list gives a loan with no instalments at all.
Loan loan(bool business, QList<bool> paidInstalments, double instalment = 1200) {
    Loan l;
    l.isBusiness = business;
    for (int i = 0; i < paidInstalments.size(); ++i) {
        BankLoanInstallment b;
        b.index = i + 1;
        b.amount = instalment;
        b.isPaid = paidInstalments[i];
        l.installments.append(b);
    }
    return l;
}

StaffMember member(std::optional<double> salary, bool left = false) {
    StaffMember s;
    s.grossSalary = salary;
    if (left) s.terminationDate = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    return s;
}

// One period with one invoice of `payable` and a payment of `paid` against it.
PeriodReconciliation period(const QString& key, double payable, double paid) {
    // The invoice number is derived from the period key and carried by the payment, which ties the
    // two together in reconcileSgk(). With one invoice there is one period, so first() is enough.
    const QString no = QStringLiteral("F-") + key;
    return reconcileSgk({st::invoice(no, key, payable)}, {}, {st::payment(paid, no, key)}).first();
}

// A line reads like "Kira=2000.00 (1 sözleşme)"; a missing note shows as "-", so it cannot be
// mistaken for an empty one.
QString describe(const QList<PositionLine>& lines) {
    QStringList out;
    for (const PositionLine& line : lines)
        out << QStringLiteral("%1=%2 (%3)")
                   .arg(line.label)
                   .arg(line.amount, 0, 'f', 2)
                   .arg(line.note.value_or(QStringLiteral("-")));
    return out.join(QStringLiteral("; "));
}

}  // namespace

TEST(PharmacyPosition, LinesTotalsAndRatio) {
    struct Case {
        const char* name;
        Records records;
        const char* receivables;
        const char* liabilities;
        const char* monthly;
        // Receivables less liabilities. The monthly costs stay out of it, so the last case has 500
        // − 150 = 350 despite 27.900 TL a month.
        double net;
        // Liabilities as a percentage of receivables: 300 against 200 gives 150. Without
        // receivables there is no ratio, while receivables without liabilities give 0.
        std::optional<double> coverage;
    };
    // An overpaid period does not reduce the others: 1000 owed and 300 too much still reads 1000
    // from one period. Rents of 0 make no line by themselves, but beside a rent of 5000 the 0
    // contract is counted in the note. Staff who left or have no salary above 0 are not counted.
    // For cheques, notes and business cards an amount of 0 does make a line, a missing amount does
    // not.
    const QList<Case> cases = {
        {"nothing", {}, "", "", "", 0, std::nullopt},
        {"one period owing, one overpaid",
         {.periods = {period(QStringLiteral("2025-01"), 1000, 0),
                      period(QStringLiteral("2025-02"), 700, 1000)}},
         "SGK bekleyen alacak=1000.00 (1 dönem)",
         "",
         "",
         1000,
         0.0},
        {"only liabilities",
         {.documents = {document(FinancialDocType::senet, 800, false)}},
         "",
         "Çek / senet=800.00 (1 adet ödenmemiş)",
         "",
         -800,
         std::nullopt},
        {"200 owed to, 300 owed",
         {.cards = {card(true, 300)}, .periods = {period(QStringLiteral("2025-03"), 200, 0)}},
         "SGK bekleyen alacak=200.00 (1 dönem)",
         "Kredi kartı (işletme)=300.00 (1 kart ekstresi)",
         "",
         -100,
         150.0},
        {"business loan without instalments",
         {.loans = {loan(true, {}), loan(true, {true, true}), loan(false, {false})}},
         "",
         "",
         "Kredi taksiti (işletme)=0.00 (1 kredi)",
         0,
         std::nullopt},
        {"rents all 0", {.leases = {lease(0), lease(0), lease(0)}}, "", "", "", 0, std::nullopt},
        {"rents 0 and 5000",
         {.leases = {lease(0), lease(5000)}},
         "",
         "",
         "Kira=5000.00 (2 sözleşme)",
         0,
         std::nullopt},
        {"staff: left, no salary, 40000",
         {.staff = {member(30000, true), member(std::nullopt), member(0), member(40000)}},
         "",
         "",
         "Personel (brüt)=40000.00 (1 kişi)",
         0,
         std::nullopt},
        {"paid cheque and note without amount",
         {.documents = {document(FinancialDocType::cek, 500, true),
                        document(FinancialDocType::senet, std::nullopt, false)}},
         "",
         "",
         "",
         0,
         std::nullopt},
        {"personal card and loan never; zero amounts still make lines",
         {.cards = {card(false, 900), card(true, 0), card(true, std::nullopt)},
          .documents = {document(FinancialDocType::cek, 0, false)},
          .loans = {loan(false, {false})}},
         "",
         "Çek / senet=0.00 (1 adet ödenmemiş); Kredi kartı (işletme)=0.00 (1 kart ekstresi)",
         "",
         0,
         std::nullopt},
        {"everything, in the fixed order",
         {.cards = {card(true, 100)},
          .documents = {document(FinancialDocType::cek, 50, false)},
          .leases = {lease(2000)},
          .loans = {loan(true, {true, false}, 900)},
          .periods = {period(QStringLiteral("2025-04"), 600, 100)},
          .staff = {member(25000)}},
         "SGK bekleyen alacak=500.00 (1 dönem)",
         "Çek / senet=50.00 (1 adet ödenmemiş); Kredi kartı (işletme)=100.00 (1 kart ekstresi)",
         "Kredi taksiti (işletme)=900.00 (1 kredi); Kira=2000.00 (1 sözleşme); "
         "Personel (brüt)=25000.00 (1 kişi)",
         350,
         30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Records& r = c.records;
        const PharmacyPosition p =
            buildPharmacyPosition(r.cards, r.documents, r.leases, r.loans, r.periods, r.staff);
        EXPECT_EQ(describe(p.receivables), QString::fromUtf8(c.receivables));
        EXPECT_EQ(describe(p.liabilities), QString::fromUtf8(c.liabilities));
        EXPECT_EQ(describe(p.monthlyFixed), QString::fromUtf8(c.monthly));
        EXPECT_DOUBLE_EQ(p.net(), c.net);
        EXPECT_EQ(p.coverageRatio().has_value(), c.coverage.has_value());
        // The check above already fails when just one side has a value; this guard then keeps the
        // comparison from dereferencing an empty optional.
        if (c.coverage && p.coverageRatio()) {
            EXPECT_DOUBLE_EQ(*p.coverageRatio(), *c.coverage);
        }
        EXPECT_EQ(p.isEmpty(), QString::fromUtf8(c.receivables).isEmpty() &&
                                   QString::fromUtf8(c.liabilities).isEmpty() &&
                                   QString::fromUtf8(c.monthly).isEmpty());
    }
}

TEST(PharmacyPosition, ReturnsAwaitedOverAllPeriods) {
    // A fully paid period still adds its returned prescriptions.
    SgkMedulaDetail detail = st::medula(QStringLiteral("D1"), 900);
    // The invoice of 900 is paid in full, so the period itself leaves nothing awaited and the 250
    // of returns is the only line.
    detail.returnAmount = 250;
    const QList<PeriodReconciliation> periods = reconcileSgk(
        {st::invoice(QStringLiteral("F1"), QStringLiteral("2025-05"), 900, QStringLiteral("D1"))}, {detail},
        {st::payment(900, QStringLiteral("F1"))});
    const PharmacyPosition p = buildPharmacyPosition({}, {}, {}, {}, periods, {});
    EXPECT_EQ(describe(p.receivables),
              QStringLiteral("İade bekleyen reçete=250.00 (iade tamamlanınca ödenir)"));
}

namespace {
struct StoredPosition : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
    }
};
}  // namespace

TEST_F(StoredPosition, EachAreaHandsInItsLinesInTheirPlaces) {
    EXPECT_TRUE(loadPharmacyPosition().isEmpty());

    const SgkRepository sgk;
    sgk.saveInvoice(st::invoice(QStringLiteral("F1"), QStringLiteral("2025-01"), 1000));
    sgk.savePayment(st::payment(400, QStringLiteral("F1")));
    LeaseContractRepository().add(QStringLiteral("Ev sahibi"), QString(), 5000,
                                  QDateTime(QDate(2024, 1, 1), QTime()), 1, std::nullopt, true, {});
    StaffRepository().add(QStringLiteral("Kalfa"), 14, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, 30000);
    // Cards, documents and loans go straight into their boxes as maps, so this also checks that
    // what toMap() writes can be read back.
    BoxStore::box(CreditCardRepository::kBox).put("k", card(true, 250).toMap());
    BoxStore::box(FinancialDocumentRepository::kBox)
        .put("d", document(FinancialDocType::cek, 100, false).toMap());
    BoxStore::box(LoanRepository::kBox).put("l", loan(true, {false}, 900).toMap());

    const PharmacyPosition p = loadPharmacyPosition();
    EXPECT_EQ(describe(p.receivables), "SGK bekleyen alacak=600.00 (1 dönem)");
    EXPECT_EQ(describe(p.liabilities),
              "Çek / senet=100.00 (1 adet ödenmemiş); Kredi kartı (işletme)=250.00 (1 kart ekstresi)");
    // The lease was stored before the loan, yet the loan comes first: the order of the lines is
    // fixed and does not follow the order of saving.
    EXPECT_EQ(describe(p.monthlyFixed),
              "Kredi taksiti (işletme)=900.00 (1 kredi); Kira=5000.00 (1 sözleşme); Personel (brüt)=30000.00 "
              "(1 kişi)");
}
