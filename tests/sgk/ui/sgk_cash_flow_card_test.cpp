/*
 * Checks a card that sets each expected SGK collection against the cheques and notes falling due
 * before it. A test builds its windows by hand, hands them to `show()`, which places the card on a
 * page inside a `ScreenHarness`, and then reads the result back through object names, label texts
 * and style sheets. `show()` has to run before the lookup helpers, because they search below
 * `card`, which is null until then. Later changes go through `setWindows()` on the same card, so a
 * test can also see old rows and warnings disappear.
 */
#include "sgk/ui/sgk_cash_flow_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "business/attachment_store.h"
#include "business/financial_document.h"
#include "business/supplier.h"
#include "business/ui/financial_documents_screen.h"
#include "reminders/dashboard_visibility.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// The supplier is given only as a fallback name, so no supplier record has to be stored for the
// paper. It falls due at midnight of `due`.
FinancialDocument paper(const QString& id, const QDate& due, double amount) {
    FinancialDocument d;
    d.id = id;
    d.dueDate = QDateTime(due, QTime(0, 0));
    d.amount = amount;
    d.supplierNameFallback = QStringLiteral("Ada Ecza Deposu");
    return d;
}

// `period` is the "yyyy-MM" key, which the card spells out: "2025-03" becomes "SGK Mart 2025
// dönemi". Leaving out `docs` gives a collection with no papers due.
SgkCashFlowWindow window(const QString& period, const QDate& date, double amount,
                         QList<FinancialDocument> docs = {}) {
    return SgkCashFlowWindow{QDateTime(date, QTime(0, 0)), amount, period, std::move(docs)};
}

struct SgkCashFlowCardTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    SgkCashFlowCard* card = nullptr;
    ScreenPage* page = nullptr;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        for (const QString& box : {FinancialDocumentRepository::kBox, SupplierRepository::kBox,
                                   AttachmentStore::kBox, DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        // A fixed day before every collection and due date used in these tests, so results don't
        // depend on the day they run.
        Clock::setNow(QDateTime(QDate(2025, 4, 1), QTime(10, 0)));
    }
    void TearDown() override {
        // The widgets go before the base class tears down, so no screen outlives the set-up it was
        // built on.
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // The card on a page of its own, as a host screen would show it.
    void show(QList<SgkCashFlowWindow> windows, QSize size = QSize(760, 700)) {
        harness = std::make_unique<ScreenHarness>(size);
        page = new ScreenPage(QStringLiteral("SGK Alacaklarım"));
        card = new SgkCashFlowCard(std::move(windows));
        page->column()->addWidget(card);
        // The stretch takes the spare height of the page, which would otherwise be shared with the
        // card.
        page->column()->addStretch(1);
        harness->push(page);
    }
    QString text(const QString& key) const {
        const QLabel* l = findByKey<QLabel>(card, key);
        // A missing label gives "<yok>", so the comparison fails with a readable text instead of a
        // null access.
        return l ? l->text() : QStringLiteral("<yok>");
    }
    // Returns the whole style sheet, not a colour; callers look for a colour's hex name in it. A
    // missing label gives an empty string, in which that search fails.
    QString colourOf(const QString& key) const {
        const QLabel* l = findByKey<QLabel>(card, key);
        return l ? l->styleSheet() : QString();
    }
};

}  // namespace

TEST_F(SgkCashFlowCardTest, ShowsNothingWithoutWindows) {
    show({});
    EXPECT_FALSE(card->isVisible());
    card->setWindows({window("2025-03", QDate(2025, 6, 16), 10)});
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->objectName(), "sgk-nakit-akisi");
    card->setWindows({});
    EXPECT_FALSE(card->isVisible());

    // Filled before it has a host: no window of its own, and shown once placed.
    auto* later = new SgkCashFlowCard();
    later->setWindows({window("2025-03", QDate(2025, 6, 16), 10)});
    EXPECT_FALSE(later->isVisible());
    page->column()->addWidget(later);
    // `addWidget` gives the card its parent, but Qt shows a child added to a visible layout from a
    // queued call, so events must run before the check.
    ScreenHarness::settle();
    EXPECT_TRUE(later->isVisible());
}

TEST_F(SgkCashFlowCardTest, RowsAndTheWarningOfATightCollection) {
    // The first collection is tight: 800 - 1000 leaves -200, which gives the red "kalan" and the
    // warning over 200,00 TL.
    show({window("2025-03", QDate(2025, 6, 16), 800, {paper("c", QDate(2025, 6, 10), 1000)}),
          window("2025-04", QDate(2025, 7, 16), 12345.6)});
    const AppTheme& t = currentTheme();
    EXPECT_EQ(text("sgk-nakit-baslik"), "Tahsilat ve Ödeme Takvimi");
    EXPECT_EQ(text("sgk-nakit-aciklama"),
              "Beklenen SGK tahsilatı ile o güne kadar vadesi dolan çek/senet yükü");

    EXPECT_EQ(text("sgk-nakit-0-tarih"), "16.06.2025");
    EXPECT_EQ(text("sgk-nakit-0-donem"), "SGK Mart 2025 dönemi");
    EXPECT_EQ(text("sgk-nakit-0-tutar"), "+800,00 TL");
    EXPECT_TRUE(colourOf("sgk-nakit-0-tutar").contains(currentTheme().status.ok.name()));
    EXPECT_EQ(text("sgk-nakit-0-cek-senet"), "1 çek/senet vadesi");
    // The outflow carries the real minus sign U+2212, while "kalan" below uses a plain hyphen, so
    // the two texts can't be compared with the same prefix.
    EXPECT_EQ(text("sgk-nakit-0-cikis"), QString::fromUtf8("\u22121.000,00 TL"));
    EXPECT_TRUE(colourOf("sgk-nakit-0-cikis").contains(t.scheme.error.name()));
    EXPECT_EQ(text("sgk-nakit-0-kalan-etiket"), "kalan");
    EXPECT_EQ(text("sgk-nakit-0-kalan"), "-200,00 TL");
    EXPECT_TRUE(colourOf("sgk-nakit-0-kalan").contains(t.scheme.error.name()));

    // A collection without papers has its first line only.
    EXPECT_EQ(text("sgk-nakit-1-tutar"), "+12.345,60 TL");
    EXPECT_EQ(findByKey(card, "sgk-nakit-1-cek-senet"), nullptr);
    EXPECT_EQ(findByKey(card, "sgk-nakit-1-kalan"), nullptr);

    EXPECT_EQ(text("sgk-nakit-uyari-text"),
              "16.06.2025 tarihinde vadesi dolan çek/senet, beklenen tahsilatı 200,00 TL aşıyor.");

    // Papers that the collection covers: "kalan" in green, no warning.
    card->setWindows({window("2025-03", QDate(2025, 6, 16), 800, {paper("c", QDate(2025, 6, 10), 300)})});
    EXPECT_EQ(text("sgk-nakit-0-kalan"), "500,00 TL");
    EXPECT_TRUE(colourOf("sgk-nakit-0-kalan").contains(currentTheme().status.ok.name()));
    EXPECT_EQ(findByKey(card, "sgk-nakit-uyari"), nullptr);
}

TEST_F(SgkCashFlowCardTest, OpensTheChequeRegister) {
    show({window("2025-03", QDate(2025, 6, 16), 800)});
    QSignalSpy closed(card, &SgkCashFlowCard::documentsClosed);
    click(card, "sgk-nakit-cek-senet-takibi");
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<FinancialDocumentsScreen*>(harness->navigator()->top()), nullptr);
    harness->navigator()->pop();
    // The signal is awaited rather than read at once, since the register's route may finish only
    // after `pop()` has returned.
    EXPECT_TRUE(waitFor([&] { return closed.count() == 1; }));
}

TEST_F(SgkCashFlowCardTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // One picture covers the different rows: papers of 215.000 against 182.450,75 overdraw the
    // first collection, 40.000 fits into the second, and the last two have none.
    show({window("2025-03", QDate(2025, 6, 16), 182450.75,
                 {paper("a", QDate(2025, 5, 20), 120000), paper("b", QDate(2025, 6, 2), 95000)}),
          window("2025-04", QDate(2025, 7, 16), 176300.1, {paper("c", QDate(2025, 7, 1), 40000)}),
          window("2025-05", QDate(2025, 8, 15), 169800), window("2025-06", QDate(2025, 9, 15), 171250.4)},
         QSize(1100, 640));
    saveScreenshots(harness->window(), "sgk_nakit_akisi", 640);
}
