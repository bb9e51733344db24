/*
 * Drives the purchase comparison screen as a user would, by clicks and typing, and reads back its
 * labels, chips and cards. A test stores lines in a box under a temporary folder, opens the screen
 * in a harness and finds widgets by their keys. Lines stored while the screen is open show after
 * load() is called or after the import screen closes. Expected texts are in Turkish, and the
 * products on show are also read from the screen's visible() list.
 */
#include "pharmacy/ui/alislarimda_en_ucuz_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/box_store.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(10, 0));
}

// Defaults to ten paid boxes and no free ones, so a line counts as a purchase unless the test sets
// the price or the units to zero.
PurchaseRow line(const QString& barcode, const QString& name, const QString& depot, const QDateTime& date,
                 double price, double units = 10, double freeUnits = 0) {
    PurchaseRow r;
    r.barcode = barcode;
    r.name = name;
    r.depot = depot;
    r.date = date;
    // The invoice number comes from the day, so lines of different days have different numbers and
    // lines of one day share theirs.
    r.invoiceNo = QStringLiteral("F-%1").arg(date.date().toJulianDay());
    r.purchasePrice = price;
    r.units = units;
    r.freeUnits = freeUnits;
    return r;
}

// Gives each test its own temporary store and a fixed clock. The harness is empty until open() is
// called, so a test can prepare its data before a screen exists.
struct CheapestPurchaseTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        // No box is opened here: the first test needs to meet a closed one.
        BoxStore::init(dir.path());
        Clock::setNow(QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
    }
    void TearDown() override {
        // The screen goes before the base fixture is torn down, so no widget is left using what
        // the base cleans up.
        harness.reset();
        DavoTest::TearDown();
    }
    // Saves the lines through the repository as a parsed purchase file, so the screen reads them
    // the way it reads an import. An open screen does not change by this call alone.
    void store(const QList<PurchaseRow>& lines) {
        // Opened on first use, since a test may store more than once or may have opened the box
        // itself.
        if (!BoxStore::isBoxOpen(PharmacyDataRepository::kBox))
            BoxStore::openBox(PharmacyDataRepository::kBox);
        ParsedPharmacyFile file;
        file.kind = PharmacyDataKind::Purchases;
        file.purchases = lines;
        PharmacyDataRepository().save(file, QStringLiteral("alim.csv"));
    }
    // Call store() first when the screen should start with lines. The fixture keeps the harness so
    // the screen stays alive after this returns.
    AlislarimdaEnUcuzScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 1000));
        return harness->push(new AlislarimdaEnUcuzScreen);
    }
    // A missing label gives a marker text, so the comparison fails with a readable message and not
    // with a null pointer. Passing a card as the root limits the search to it, which matters
    // because the cards use the same keys for their labels.
    static QString text(const QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        return l ? l->text() : QStringLiteral("<none>");
    }
    static QStringList visibleNames(const AlislarimdaEnUcuzScreen* s) {
        QStringList out;
        for (const ProductPurchases& p : s->visible()) out << p.name;
        return out;
    }
    // The product card with that key, opened.
    static QWidget* openCard(const QWidget* screen, const QString& key) {
        // Returns null when there is no such card, so the caller has to check before using it.
        QWidget* card = findByKey<QWidget>(screen, key);
        if (!card) return nullptr;
        click(card, "purchase-best-tile");
        return card;
    }
};

}  // namespace

// Goes through three states: the box closed, the box open but empty, and one line stored.
TEST_F(CheapestPurchaseTest, ClosedBoxOrNoLinesShowTheEmptyStateUntilAnImport) {
    auto* screen = open();
    EXPECT_NE(findByKey<QWidget>(screen, "purchase-best-empty"), nullptr);
    // isHidden tells whether the button itself was hidden. isVisible would also depend on its
    // parents being shown.
    EXPECT_TRUE(findByKey<QToolButton>(screen, "purchase-best-upload")->isHidden());
    EXPECT_EQ(text(screen, "purchase-best-empty-title"), "Alım verisi yüklenmemiş");

    BoxStore::openBox(PharmacyDataRepository::kBox);
    screen->load();
    EXPECT_NE(findByKey<QWidget>(screen, "purchase-best-empty"), nullptr);
    EXPECT_TRUE(findByKey<QToolButton>(screen, "purchase-best-upload")->isHidden());

    // The import screen opens; what it stored shows once it closes.
    click(screen, "purchase-best-empty-upload");
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<PharmacyDataImportScreen*>(harness->navigator()->top()), nullptr);
    // Saving straight to the repository takes the place of choosing a file, while the import
    // screen is still on top.
    store({line("869", "Parol", "Selçuk", at(2025, 5, 1), 40)});
    // No load() follows: closing the import screen must itself make the screen below read the box
    // again.
    harness->navigator()->pop();
    ScreenHarness::settle();
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QWidget>(screen, "purchase-best-empty"), nullptr);
    EXPECT_FALSE(findByKey<QToolButton>(screen, "purchase-best-upload")->isHidden());
    // The key of a card is made of the barcode and the name.
    EXPECT_NE(findByKey<QWidget>(screen, "purchase-best-869-Parol"), nullptr);
    EXPECT_TRUE(text(screen, "purchase-best-info").startsWith("1 ürün · Maliyet, gelen kutu"));
}

TEST_F(CheapestPurchaseTest, NothingInThePeriodOrSearchSaysSo) {
    // Neither line can be compared: the first has no price, the second neither paid nor free
    // boxes. The box is not empty, though, so the screen must show the message for no matches and
    // not the upload prompt.
    store({line("1", "Parol", "A", at(2025, 5, 1), 0), line("2", "Arveles", "A", at(2025, 5, 2), 30, 0, 0)});
    auto* screen = open();
    EXPECT_EQ(findByKey<QWidget>(screen, "purchase-best-empty"), nullptr);  // lines exist
    EXPECT_EQ(text(screen, "purchase-best-none"), "Bu aramaya ve döneme uyan alış yok.");
    EXPECT_TRUE(text(screen, "purchase-best-info").startsWith("0 ürün · "));

    store({line("3", "Majezik", "A", at(2025, 5, 3), 20)});
    screen->load();
    EXPECT_EQ(screen->visible().size(), 1);
    // Typing is enough to filter; there is no button to press and no load() to call.
    typeInto(screen, "purchase-best-search", "aspirin");
    EXPECT_EQ(text(screen, "purchase-best-none"), "Bu aramaya ve döneme uyan alış yok.");
    EXPECT_TRUE(text(screen, "purchase-best-info").startsWith("0 ürün · "));
    // Part of a word matches, so three letters bring Majezik back.
    typeInto(screen, "purchase-best-search", "maj");
    EXPECT_EQ(text(screen, "purchase-best-info").left(8), "1 ürün ·");
}

// Aspirin rose by 0.04 %, which would print as 0,0, so nothing is said about it. Beloc rose by
// 0.06 %, which prints as 0,1 and is shown.
TEST_F(CheapestPurchaseTest, SpreadShowsFromAboveFiveHundredthsOfAPercent) {
    store({
        line("1", "Aspirin", "A", at(2025, 1, 1), 100),
        line("1", "Aspirin", "B", at(2025, 5, 1), 100.04),
        line("2", "Beloc", "A", at(2025, 1, 1), 100),
        line("2", "Beloc", "A", at(2025, 5, 1), 100.06),
    });
    auto* screen = open();
    QWidget* aspirin = findByKey<QWidget>(screen, "purchase-best-1-Aspirin");
    QWidget* beloc = findByKey<QWidget>(screen, "purchase-best-2-Beloc");
    ASSERT_TRUE(aspirin && beloc);
    EXPECT_EQ(text(aspirin, "purchase-best-best"), "En iyi: 100,00 TL · A · 01.01.2025");
    // The depot count covers the whole product: A and B here, although the newest price comes from
    // B alone.
    EXPECT_EQ(text(aspirin, "purchase-best-last"), "Son alış: 100,04 TL · 01.05.2025 · 2 depo");
    EXPECT_EQ(text(beloc, "purchase-best-last"),
              "Son alış: 100,06 TL · 01.05.2025 · en iyiden %0,1 pahalı · 1 depo");
    // The error colour goes with the percentage: Beloc's last price has it, Aspirin's does not,
    // even though Aspirin's also rose a little.
    const QString error = currentTheme().scheme.error.name();
    EXPECT_TRUE(findByKey<QLabel>(beloc, "purchase-best-last")->styleSheet().contains(error));
    EXPECT_FALSE(findByKey<QLabel>(aspirin, "purchase-best-last")->styleSheet().contains(error));
}

TEST_F(CheapestPurchaseTest, SortChipSwitchesBetweenSpreadAndNameOrder) {
    store({
        line("1", "Aspirin", "A", at(2025, 1, 1), 100),
        line("1", "Aspirin", "A", at(2025, 5, 1), 110),
        line("2", "Beloc", "A", at(2025, 5, 1), 50),
        line("3", "Coraspin", "A", at(2025, 1, 1), 20),
        line("3", "Coraspin", "A", at(2025, 5, 1), 30),
        line("4", "Dideral", "A", at(2025, 5, 1), 5),
    });
    auto* screen = open();
    EXPECT_TRUE(findByKey<QPushButton>(screen, "purchase-best-sort")->isChecked());
    // Spreads are 0.5 for Coraspin and 0.1 for Aspirin. Beloc and Dideral were bought once, so
    // both have 0 and stay in name order.
    EXPECT_EQ(visibleNames(screen), QStringList({"Coraspin", "Aspirin", "Beloc", "Dideral"}));
    // The chip is checked at the start, so this click turns the spread order off and leaves the
    // name order.
    click(screen, "purchase-best-sort");
    EXPECT_FALSE(screen->spreadFirst());
    EXPECT_FALSE(findByKey<QPushButton>(screen, "purchase-best-sort")->isChecked());
    EXPECT_EQ(visibleNames(screen), QStringList({"Aspirin", "Beloc", "Coraspin", "Dideral"}));
    // The cards follow the shown order.
    QWidget* list = findByKey<QWidget>(screen, "purchase-best-list");
    ASSERT_NE(list, nullptr);
    const QWidget* first = findByKey<QWidget>(list, "purchase-best-1-Aspirin");
    const QWidget* third = findByKey<QWidget>(list, "purchase-best-3-Coraspin");
    ASSERT_TRUE(first && third);
    // The cards sit in one layout, so their index in it is the order on the screen. Coraspin was
    // ahead of Aspirin before the click, so a list that was not rebuilt fails here.
    QLayout* column = first->parentWidget()->layout();
    EXPECT_LT(column->indexOf(const_cast<QWidget*>(first)), column->indexOf(const_cast<QWidget*>(third)));
}

// The newest purchase is of 1 May 2025. Twelve months reach back to 1 May 2024 and leave out the
// Aspirin line of January 2024; three months reach back to 1 February 2025 and leave out Beloc
// too.
TEST_F(CheapestPurchaseTest, PeriodChipsCountBackFromTheNewestPurchase) {
    store({
        line("1", "Aspirin", "A", at(2024, 1, 10), 90),
        line("1", "Aspirin", "A", at(2025, 5, 1), 100),
        line("2", "Beloc", "A", at(2024, 12, 1), 50),
    });
    auto* screen = open();
    EXPECT_TRUE(findByKey<QPushButton>(screen, "purchase-best-period-12")->isChecked());
    EXPECT_EQ(visibleNames(screen), QStringList({"Aspirin", "Beloc"}));
    click(screen, "purchase-best-period-3");
    EXPECT_EQ(screen->months(), 3);
    // The period chips exclude each other: choosing one must clear the one before it.
    EXPECT_TRUE(findByKey<QPushButton>(screen, "purchase-best-period-3")->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(screen, "purchase-best-period-12")->isChecked());
    EXPECT_EQ(visibleNames(screen), QStringList({"Aspirin"}));
    click(screen, "purchase-best-period-all");
    EXPECT_EQ(screen->months(), std::nullopt);
    // Without a period the January 2024 line counts again, and its 90 beats the 100 of the newest
    // purchase.
    EXPECT_EQ(text(findByKey<QWidget>(screen, "purchase-best-1-Aspirin"), "purchase-best-best"),
              "En iyi: 90,00 TL · A · 10.01.2024");
}

// Two depots, one of them blank, cover the variants of the printed line: free boxes, a term, a
// label share and a fractional quantity. Selçuk comes first because its lowest price is 40 against
// 44.
TEST_F(CheapestPurchaseTest, DepotBlocksPrintEachLine) {
    PurchaseRow withFree = line("869", "Parol", "Selçuk", at(2025, 1, 10), 40, 10, 2);
    withFree.labelPrice = 50;
    withFree.dueDate = at(2025, 3, 9);
    PurchaseRow plain = line("869", "Parol", "Selçuk", at(2025, 4, 1), 45, 10);
    plain.dueDate = at(2025, 4, 1);  // due on the invoice day
    const PurchaseRow half = line("869", "Parol", "", at(2025, 2, 1), 44, 2.5);
    store({withFree, plain, half});
    auto* screen = open();
    QWidget* card = openCard(screen, "purchase-best-869-Parol");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(text(card, "purchase-best-barcode"), "Barkod: 869");
    QWidget* first = findByKey<QWidget>(card, "purchase-best-depot-0");
    QWidget* second = findByKey<QWidget>(card, "purchase-best-depot-1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text(first, "purchase-best-depot-heading"), "Selçuk (2 alış)");
    // The term is 0 days and no label price was set, so both parts are missing from the line.
    EXPECT_EQ(text(first, "purchase-best-depot-last"), "Son alış: 01.04.2025 · 45,00 TL · 10 kutu, MF yok");
    // Selçuk's best line is older than its last one, so both are printed. The share is 40 of 50,
    // and 10 January to 9 March is 58 days.
    EXPECT_EQ(text(first, "purchase-best-depot-best"),
              QString::fromUtf8(
                  "En iyi: 10.01.2025 · 40,00 TL · 10+2 (MF) · vade 58 gün · etiketin %80,0\u2019si"));
    EXPECT_EQ(text(second, "purchase-best-depot-heading"), "Depo belirsiz (1 alış)");
    EXPECT_EQ(text(second, "purchase-best-depot-last"),
              "Son alış: 01.02.2025 · 44,00 TL · 2,50 kutu, MF yok");
    // Newest and cheapest are one line there: no "En iyi" line.
    EXPECT_EQ(findByKey<QWidget>(second, "purchase-best-depot-best"), nullptr);
    // The ok colour marks the heading of the cheapest depot, the first block; the second must not
    // have it.
    EXPECT_TRUE(findByKey<QLabel>(first, "purchase-best-depot-heading")
                    ->styleSheet()
                    .contains(currentTheme().status.ok.name()));
    EXPECT_FALSE(findByKey<QLabel>(second, "purchase-best-depot-heading")
                     ->styleSheet()
                     .contains(currentTheme().status.ok.name()));
}

// Checks nothing and just saves images, of a filled list with one card open and of the empty
// state. It is skipped unless pictures are asked for.
TEST_F(CheapestPurchaseTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    QList<PurchaseRow> lines;
    const char* const names[] = {"Parol 500 mg 20 tablet", "Arveles 25 mg 20 film tablet", "Majezik 100 mg",
                                 "Coraspin 100 mg 30 tablet", "Beloc ZOK 50 mg"};
    // Each product gets three lines: the cheapest from January, the newest and dearer one from
    // May, and one without a depot. Odd positions also get two free boxes, so the list shows both
    // forms of quantity.
    for (int i = 0; i < 5; ++i) {
        const QString barcode = QStringLiteral("86995140100%1").arg(i);
        PurchaseRow a =
            line(barcode, names[i], "Selçuk Ecza", at(2025, 1, 10 + i), 40 + i, 10, i % 2 ? 2 : 0);
        a.labelPrice = 60 + i;
        a.dueDate = at(2025, 3, 10);
        lines << a << line(barcode, names[i], "Hedef Alliance", at(2025, 5, 1 + i), 42 + i * 1.5, 5);
        lines << line(barcode, names[i], "", at(2025, 3, 2), 45 + i, 2.5);
    }
    store(lines);
    auto* screen = open();
    // This is the product at i = 2: its barcode ends in 2 and its name is the third in the array.
    // Changing either one there means changing this key, or no card opens.
    openCard(screen, "purchase-best-869951401002-Majezik 100 mg");
    saveScreenshots(harness->window(), "alislarimda-en-ucuz", 900);
    // Clearing the box does not refresh the screen, so load() has to follow before the empty state
    // can be saved.
    BoxStore::box(PharmacyDataRepository::kBox).clear();
    screen->load();
    saveScreenshots(harness->window(), "alislarimda-en-ucuz-bos", 700);
}
