/*
 * Checks the pharmacy position screen: the net figure, its coverage line, the sections beneath and
 * the cash flow outlook. Most tests fill a `sources` object in the fixture and let the screen's
 * loader build the figures from it; one reads the real boxes instead. The loader runs before the
 * screen first shows and again on a refresh, so a test can change `sources` and load once more to
 * see the difference. Texts are looked up by widget key, and colours through the style sheet of
 * the label.
 */
#include "pharmacy/ui/pharmacy_position_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "../../sgk/sgk_fixtures.h"
#include "../position_records.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "pharmacy/ui/pharmacy_ui.h"
#include "sgk/ui/sgk_cash_flow_card.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;
namespace st = davo::sgk_test;

namespace {

// A period of one invoice of `payable` with `paid` received against it.
PeriodReconciliation period(const QString& key, double payable, double paid = 0) {
    // The same invoice number and period key go into the invoice and the payment, so that the
    // reconciliation sets one against the other. `period("2025-01", 1000, 250)` gives one period
    // for invoice F-2025-01 with 750 still open.
    const QString no = QStringLiteral("F-") + key;
    QList<SgkPayment> payments;
    // Without a received amount there is no payment at all, rather than a payment of zero.
    if (paid > 0) payments << st::payment(paid, no, key);
    return reconcileSgk({st::invoice(no, key, payable)}, {}, payments).first();
}

// A card marked as business, with the statement as its debt. The id also serves as the key when a
// test puts the card into the box.
CreditCard businessCard(double statement) {
    CreditCard c;
    c.id = QStringLiteral("k");
    c.isBusiness = true;
    c.statementAmount = statement;
    return c;
}

LeaseContract lease(double rent) {
    LeaseContract l;
    l.currentRentAmount = rent;
    return l;
}

// `sources`, `fail` and `loads` are shared with the loader of the open screen: a test changes the
// first two to steer the next load and reads the third to see how often it ran.
struct PharmacyPositionScreenTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    PharmacyPositionSources sources;
    bool fail = false;
    int loads = 0;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
    }
    void TearDown() override {
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // Replaces the harness, so a screen returned by an earlier call must not be used afterwards.
    // The loader reads `sources` at the time it runs, not when the screen is built. It counts the
    // call before it may throw, so failed loads are counted too.
    PharmacyPositionScreen* open(QSize size = QSize(720, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        auto* screen = harness->push(new PharmacyPositionScreen([this] {
            ++loads;
            if (fail) throw std::runtime_error("Box has already been closed.");
            return PharmacyPositionScreen::Figures{sources.build(), sources.cashFlow()};
        }));
        QApplication::setActiveWindow(harness->window());  // for F5
        return screen;
    }
    // The placeholder for a missing label differs from an empty one, so a failed comparison tells
    // which of the two it was.
    static QString text(QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QStringLiteral("<yok>");
    }
    // Looks for the colour's `#rrggbb` name in the label's own style sheet. A missing label counts
    // as not painted.
    static bool painted(QWidget* root, const QString& key, const QColor& color) {
        auto* label = findByKey<QLabel>(root, key);
        return label && label->styleSheet().contains(color.name());
    }
    static QColor error() { return currentTheme().scheme.error; }
};

}  // namespace

TEST_F(PharmacyPositionScreenTest, NothingToShowGivesOnlyTheEmptyText) {
    sources.documents = {FinancialDocument{}};  // an unpaid paper without an amount counts nothing
    // No amount on the document and a rent of zero: entries exist, yet none of them gives a
    // figure, so the screen must treat this like having no data.
    sources.documents[0].amount = std::nullopt;
    sources.leases = {lease(0)};
    auto* screen = open();
    EXPECT_EQ(text(screen, "eczane-durumu-bos"),
              "Henüz veri yok.\n\nSGK faturaları, çek/senet kayıtları ve işletme olarak işaretlenmiş "
              "kart/krediler biriktikçe işletmenizin net durumu burada görünür.");
    EXPECT_EQ(findByKey(screen, "isletme-net-kart"), nullptr);
    EXPECT_EQ(findByKey(screen, "eczane-durumu-not"), nullptr);
    // Nothing to refresh here: neither the button nor F5.
    EXPECT_FALSE(screen->refreshButton()->isVisibleTo(screen));
    const int before = loads;
    QTest::keyClick(screen, Qt::Key_F5);
    EXPECT_EQ(loads, before);
}

TEST_F(PharmacyPositionScreenTest, OnlyMonthlyCostsLeaveANetOfNothing) {
    // Rent is a monthly cost and stays out of the liabilities: the net remains zero, and zero is
    // painted in the good colour. With nothing owed or expected there is no coverage line either.
    sources.leases = {lease(12500)};
    auto* screen = open();
    EXPECT_EQ(text(screen, "isletme-net"), "0,00 TL");
    EXPECT_TRUE(painted(screen, "isletme-net", currentTheme().status.ok));
    EXPECT_EQ(text(screen, "isletme-net-detay"), "Alacaklar 0,00 TL \u2212 yükümlülükler 0,00 TL");
    EXPECT_EQ(findByKey(screen, "isletme-karsilama"), nullptr);
    EXPECT_EQ(findByKey(screen, "bolum-alacaklar"), nullptr);
    EXPECT_EQ(findByKey(screen, "bolum-yukumlulukler"), nullptr);
    auto* monthly = findByKey(screen, "bolum-aylik-sabit");
    ASSERT_NE(monthly, nullptr);
    // The sections share the `pozisyon-` keys for their lines, so these are searched inside the
    // section and not in the whole screen.
    EXPECT_EQ(text(monthly, "bolum-aylik-sabit-baslik"), "Aylık sabit giderler");
    EXPECT_EQ(text(monthly, "bolum-aylik-sabit-toplam"), "12.500,00 TL");
    EXPECT_EQ(text(monthly, "bolum-aylik-sabit-ipucu"),
              "Her ay tekrar eder; yükümlülük toplamına dahil değildir.");
    EXPECT_EQ(text(monthly, "pozisyon-etiket"), "Kira");
    EXPECT_EQ(text(monthly, "pozisyon-not"), "1 sözleşme");
    EXPECT_EQ(text(monthly, "pozisyon-tutar"), "12.500,00 TL");
    EXPECT_EQ(findByKey(screen, "sgk-nakit-akisi"), nullptr);
    EXPECT_EQ(text(screen, "eczane-durumu-not"),
              "Bu tablo işletmenin akut durumunu gösterir. Taşınmaz, mevduat ve şahsi krediler buraya "
              "girmez; onlar Hayat Durumu tablosunda yer alır.");
}

TEST_F(PharmacyPositionScreenTest, TheNetAndItsCoverageLine) {
    struct Case {
        const char* name;
        double receivable;  // one unpaid SGK period
        double liability;   // one business card statement; 0 for none
        const char* net;
        bool netPositive;
        const char* coverage;  // empty: no line
        bool coveragePositive;
    };
    // The net is receivable minus liability. The coverage line has two forms: 300 against 200 is
    // 150%, told as exceeding by 50%; 100 against 400 is told as 25%. For 100 against 300 the
    // 33.3% is shown as 33.
    const Case cases[] = {
        {"liabilities beyond the receivables", 200, 300, "-100,00 TL", false,
         "Yükümlülükleriniz alacaklarınızı %50 aşıyor.", false},
        {"a quarter of the receivables", 400, 100, "300,00 TL", true,
         "Yükümlülükleriniz alacaklarınızın %25'i kadar.", true},
        {"a third, rounded", 300, 100, "200,00 TL", true, "Yükümlülükleriniz alacaklarınızın %33'i kadar.",
         true},
        {"no liabilities", 400, 0, "400,00 TL", true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from empty sources, so that a card from the case before does not count in this
        // one.
        sources = {};
        sources.sgkPeriods = {period(QStringLiteral("2025-01"), c.receivable)};
        if (c.liability > 0) sources.cards = {businessCard(c.liability)};
        auto* screen = open();
        EXPECT_EQ(text(screen, "isletme-net"), QString::fromUtf8(c.net));
        EXPECT_TRUE(painted(screen, "isletme-net", c.netPositive ? currentTheme().status.ok : error()));
        // An empty string literal begins with its end mark, so this is false for the case without
        // a coverage line, where the label must be absent.
        if (*c.coverage) {
            EXPECT_EQ(text(screen, "isletme-karsilama"), QString::fromUtf8(c.coverage));
            EXPECT_TRUE(painted(screen, "isletme-karsilama",
                                c.coveragePositive ? currentTheme().status.ok : error()));
        } else {
            EXPECT_EQ(findByKey(screen, "isletme-karsilama"), nullptr);
        }
        EXPECT_EQ(findByKey(screen, "bolum-yukumlulukler") != nullptr, c.liability > 0);
    }
}

TEST_F(PharmacyPositionScreenTest, SectionsInTheirOrderWithTheirLinesAndTheCashFlow) {
    sources.sgkPeriods = {period(QStringLiteral("2025-01"), 1000, 250)};
    FinancialDocument cheque;
    cheque.id = QStringLiteral("c1");
    cheque.amount = 300;
    cheque.dueDate = QDateTime(QDate(2025, 3, 20), QTime(0, 0));
    sources.documents = {cheque};
    sources.cards = {businessCard(120)};
    auto* screen = open();
    // Receivables are 1000 − 250 = 750. Liabilities are the cheque of 300 and the card statement
    // of 120, together 420.
    EXPECT_EQ(text(screen, "isletme-net-detay"), "Alacaklar 750,00 TL \u2212 yükümlülükler 420,00 TL");

    auto* receivables = findByKey<TapCard>(screen, "bolum-alacaklar");
    ASSERT_NE(receivables, nullptr);
    EXPECT_NE(findByKey(receivables, "bolum-alacaklar-ok"), nullptr);
    EXPECT_TRUE(painted(receivables, "bolum-alacaklar-toplam", currentTheme().status.ok));
    EXPECT_EQ(text(receivables, "pozisyon-not"), "1 dönem");

    auto* liabilities = findByKey(screen, "bolum-yukumlulukler");
    ASSERT_NE(liabilities, nullptr);
    EXPECT_EQ(qobject_cast<TapCard*>(liabilities), nullptr);  // only the receivables lead on
    EXPECT_EQ(text(liabilities, "bolum-yukumlulukler-toplam"), "420,00 TL");
    EXPECT_TRUE(painted(liabilities, "bolum-yukumlulukler-toplam", error()));
    QStringList notes;
    for (QLabel* l : liabilities->findChildren<QLabel*>("pozisyon-not")) notes << l->text();
    // The order matters here: the unpaid documents come before the card statements.
    EXPECT_EQ(notes, QStringList({"1 adet ödenmemiş", "1 kart ekstresi"}));

    // The period still expects 750; the cheque due before then is set against it.
    auto* cashFlow = findByKey<SgkCashFlowCard>(screen, "sgk-nakit-akisi");
    ASSERT_NE(cashFlow, nullptr);
    ASSERT_EQ(screen->cashFlow().size(), 1);
    EXPECT_DOUBLE_EQ(screen->cashFlow()[0].amount, 750);

    // A period short by at most a kuruş expects nothing more: no outlook.
    sources = {};
    // 500.008 − 500 leaves 0.008. The net rounds it to 0,01 TL, but it is below one kuruş, so the
    // outlook stays empty. The screen comes from a new open(), as the old one belongs to the
    // replaced harness.
    sources.sgkPeriods = {period(QStringLiteral("2025-02"), 500.008, 500)};
    screen = open();
    EXPECT_EQ(text(screen, "isletme-net"), "0,01 TL");
    EXPECT_TRUE(screen->cashFlow().isEmpty());
    EXPECT_EQ(findByKey(screen, "sgk-nakit-akisi"), nullptr);
}

TEST_F(PharmacyPositionScreenTest, LoadsAgainOnRefreshAndAfterTheSgkScreen) {
    sources.leases = {lease(1000)};
    auto* screen = open();
    EXPECT_EQ(loads, 1);  // before it first showed

    sources.cards = {businessCard(50)};
    screen->refreshButton()->click();
    EXPECT_EQ(text(screen, "bolum-yukumlulukler-toplam"), "50,00 TL");
    QTest::keyClick(screen, Qt::Key_F5);
    // One load at opening, one by the button and one by F5.
    EXPECT_EQ(loads, 3);

    sources.sgkPeriods = {period(QStringLiteral("2025-01"), 900)};
    // The fourth load. It brings in the receivables section, whose card leads to the SGK screen.
    screen->reload();
    findByKey<TapCard>(screen, "bolum-alacaklar")->click();
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<SgkReceivablesScreen*>(harness->navigator()->top()), nullptr);
    // Changed while the SGK screen is on top, so the 500 checked below (900 − 400) can come only
    // from a load made after returning.
    sources.sgkPeriods = {period(QStringLiteral("2025-01"), 900, 400)};  // a payment entered there
    harness->navigator()->pop();
    // The fifth load follows the pop by itself and may come a little later, hence the wait.
    EXPECT_TRUE(waitFor([&] { return loads == 5; }));
    EXPECT_EQ(text(screen, "bolum-alacaklar-toplam"), "500,00 TL");

    // A failed load is told and the figures stay.
    fail = true;
    screen->reload();
    EXPECT_EQ(text(screen, "bolum-alacaklar-toplam"), "500,00 TL");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_EQ(harness->snackTexts().last(), "Veriler okunamadı: Box has already been closed.");
}

TEST_F(PharmacyPositionScreenTest, ReadsTheStoresAndIsFoundByTheToolSearch) {
    // The stores as they are: one business card with a statement, the rest empty.
    BoxStore::box(CreditCardRepository::kBox).put("k", businessCard(2500).toMap());
    registerPharmacyUi();
    // The registration above has to come first. The search by title gives a function that makes
    // the screen, and the second pair of brackets calls it.
    auto* screen = qobject_cast<PharmacyPositionScreen*>(ToolScreens::titleScreen("Eczane Durumu")());
    ASSERT_NE(screen, nullptr);
    harness = std::make_unique<ScreenHarness>();
    harness->push(screen);
    // The card is the only entry, so its statement of 2,500 is the whole net, below zero.
    EXPECT_EQ(text(screen, "isletme-net"), "-2.500,00 TL");
}

TEST_F(PharmacyPositionScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // Sums for the picture: 124,250.40 + 172,300 is receivable, and 95,000 + 42,000 is owed, which
    // leaves a net of 159,550.40. The rent is a monthly cost outside that net.
    sources.sgkPeriods = {period(QStringLiteral("2025-01"), 184250.40, 60000),
                          period(QStringLiteral("2025-02"), 172300)};
    FinancialDocument cheque;
    cheque.id = QStringLiteral("c1");
    cheque.amount = 95000;
    cheque.dueDate = QDateTime(QDate(2025, 3, 28), QTime(0, 0));
    sources.documents = {cheque};
    sources.cards = {businessCard(42000)};
    sources.leases = {lease(35000)};
    StaffMember kalfa;
    kalfa.grossSalary = 38000;
    sources.staff = {kalfa};
    open();
    saveScreenshots(harness->window(), "eczane-durumu", 1100);
    // Second picture: the empty state, in a new window.
    sources = {};
    open();
    saveScreenshots(harness->window(), "eczane-durumu-bos", 500);
}
