/*
 * Checks the screen that searches and filters the stored products. A test fills the store, loads
 * the repository, opens the screen, works its controls and then reads the listed products, the
 * chips and the texts. Typed text reaches the list only after a pause, while Enter and the filters
 * act at once. With products stored but no query and no filter, the screen shows an overview in
 * place of a list, so finding "drug-intro" is how tests see that the last filter is really gone.
 */
#include "drugs/ui/paid_drugs_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "drugs/ui/barcode_scan_screen.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "kb/ui/kb_openers.h"
#include "support/drug_fixture.h"
#include "support/pinned_clock.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"

using namespace davo;
using davo::test::click;
using davo::test::DrugFixture;
using davo::test::findByKey;
using davo::test::ScreenHarness;
using davo::test::typeInto;

namespace {

QString text(const QWidget* root, const QString& key) {
    const auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<none>");
}

// The chip's label is its state: the filter's name while unset, the chosen value once set.
QString chipLabel(const QWidget* screen, const QString& key) {
    const auto* chip = findByKey<QToolButton>(screen, key);
    return chip ? chip->text() : QStringLiteral("<none>");
}

// Picks the option of a filter chip's menu that reads `option`.
void pick(const QWidget* screen, const QString& key, const QString& option) {
    // Triggers the action directly, without opening the menu. An assertion that fails in here ends
    // only this helper, and the calling test goes on.
    auto* chip = findByKey<QToolButton>(screen, key);
    ASSERT_TRUE(chip && chip->menu());
    for (QAction* a : chip->menu()->actions())
        if (a->text() == option) {
            // Leaves the loop right after the choice, as the screen may rebuild the chip and its
            // menu in response.
            a->trigger();
            ScreenHarness::settle();
            return;
        }
    FAIL() << "no option " << option.toStdString();
}

// "869" and the number padded to ten digits make the 13 digits of a barcode: 1 becomes
// 8690000000001. Different numbers give different barcodes, so no product overwrites another.
QString barcode(int n) {
    return QStringLiteral("869%1").arg(n, 10, 10, QChar('0'));
}

// Unlike the card's tests, these need no flag or WHO tables, only products and a window.
struct DrugListTest : DrugFixture {
    ScreenHarness harness;
    void TearDown() override {
        // The screens go first, so none is still open when the base fixture takes the store down.
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
        DrugFixture::TearDown();
    }
    // Products named "ÜRÜN 0001" … with the given fields; the store is loaded once at the end.
    static void addMany(int count, const QVariantMap& more = {}, int from = 0) {
        // `from` continues an earlier series: addMany(1, {}, 300) adds "ÜRÜN 0300" beside the
        // first 300 instead of replacing one of them.
        for (int i = from; i < from + count; ++i)
            BoxStore::box("paid_drugs")
                .put(barcode(i),
                     drugMap(barcode(i), QStringLiteral("ÜRÜN %1").arg(i, 4, 10, QChar('0')), more));
        PaidDrugRepository::instance().load();
    }
    // With both defaults and products in the store, the screen starts on the overview.
    PaidDrugsScreen* open(const QString& query = QString(), const PaidDrugFilter& filter = {}) {
        return harness.push(new PaidDrugsScreen(std::nullopt, std::nullopt, filter, query));
    }
};

}  // namespace

// An empty store wins over the query: the reason is shown, and there is no search field to type
// into.
TEST_F(DrugListTest, AnEmptyStoreShowsTheEmptyState) {
    auto* screen = open("parasetamol");
    EXPECT_TRUE(findByKey(screen, "drug-list-empty"));
    EXPECT_TRUE(text(screen, "drug-list-empty-text").startsWith("Ödenen ilaç listesi henüz yüklenmedi.\n\n"));
    EXPECT_FALSE(findByKey(screen, "drug-search"));
}

TEST_F(DrugListTest, TheInitialQueryShowsAtOnceAndTypingWaitsForAPause) {
    // Fixes the time, so the pause passes only as far as passTime moves it and the test can stop
    // one millisecond short of its end.
    test::pinClock();
    addMany(3);
    auto* screen = open("ürün 0001");
    EXPECT_EQ(text(screen, "drug-list-count"), "1 sonuç");
    ASSERT_EQ(screen->listedDrugs().size(), 1);
    // The clear and barcode buttons share the field's end: with text in it the first is shown,
    // without text the second.
    EXPECT_TRUE(findByKey(screen, "drug-search-clear")->isVisibleTo(screen));
    EXPECT_FALSE(findByKey(screen, "drug-search-barcode")->isVisibleTo(screen));

    // Typing and deleting within the pause rebuilds nothing.
    const int rebuilds = screen->rebuildCount();
    auto* field = findByKey<QLineEdit>(screen, "drug-search");
    field->setText("ürün 00012");
    // Each edit starts the pause anew. Two waits of one millisecond less than the pause exceed it
    // together, yet nothing is rebuilt, because the second edit came in between.
    test::passTime(PaidDrugsScreen::kDebounceMs - 1);
    field->setText("ürün 0001");
    test::passTime(PaidDrugsScreen::kDebounceMs - 1);
    EXPECT_EQ(screen->rebuildCount(), rebuilds);
    // Now the pause since the last edit is over, but the text is again the query already shown, so
    // there is nothing to rebuild.
    test::passTime(1);
    EXPECT_EQ(screen->rebuildCount(), rebuilds);

    // The clear button brings the barcode button back at once; the list follows after the pause.
    click(screen, "drug-search-clear");
    EXPECT_TRUE(findByKey(screen, "drug-search-barcode")->isVisibleTo(screen));
    // shownQuery is what the list was built from, not what the field holds, so it lags behind the
    // cleared field until the pause ends.
    EXPECT_EQ(screen->shownQuery(), "ürün 0001");
    test::passTime(PaidDrugsScreen::kDebounceMs - 1);
    EXPECT_EQ(screen->shownQuery(), "ürün 0001");
    test::passTime(1);
    EXPECT_TRUE(screen->shownQuery().isEmpty());
    EXPECT_TRUE(findByKey(screen, "drug-intro"));

    click(screen, "drug-search-barcode");
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<BarcodeScanScreen*>(harness.navigator()->top()));
}

// A scanner types faster than the pause, so Enter must search for the text in the field and not
// for the last shown query.
TEST_F(DrugListTest, BarcodeEnterOpensTheOnlyMatch) {
    addMany(3);
    auto* screen = open();
    auto* field = findByKey<QLineEdit>(screen, "drug-search");
    // The field has the keyboard as the screen opens; a scanner types the code and Enter at once.
    ASSERT_TRUE(test::waitFor([&] { return screen->window()->focusWidget() == field; }));
    // No wait stands between the digits and Enter. If Enter used the old, empty query, there would
    // be no single match to open.
    QTest::keyClicks(field, barcode(1));
    QTest::keyClick(field, Qt::Key_Return);
    ScreenHarness::settle();
    auto* card = qobject_cast<PaidDrugDetailScreen*>(harness.navigator()->top());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->drug().barcode, barcode(1));

    // Enter over several products shows them at once and opens none.
    harness.navigator()->pop();
    // Back on the same screen object, which stayed below the card, so `field` and `screen` can
    // still be used.
    ScreenHarness::settle();
    typeInto(screen, "drug-search", "ürün");
    QTest::keyClick(field, Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_EQ(harness.navigator()->top(), screen);
    EXPECT_EQ(screen->listedDrugs().size(), 3);
}

// Tests both sides of the limit: 300 matches are listed without a remark, and at 301 the list is
// cut and says so.
TEST_F(DrugListTest, AtMostThreeHundredRows) {
    addMany(300);
    auto* all = open("ürün");
    EXPECT_EQ(text(all, "drug-list-count"), "300 sonuç");
    EXPECT_EQ(all->listedDrugs().size(), 300);
    addMany(1, {}, 300);
    auto* more = open("ürün");
    // The text gives the full number of matches, while listedDrugs holds only the rows shown.
    EXPECT_EQ(text(more, "drug-list-count"), "301 sonuç — ilk 300 gösteriliyor, aramayı daraltın");
    EXPECT_EQ(more->listedDrugs().size(), 300);
    EXPECT_EQ(more->listedDrugs().first().name, "ÜRÜN 0000");
    EXPECT_TRUE(findByKey(more, "drug-tile-0"));

    auto* none = open("yok böyle");
    EXPECT_EQ(text(none, "drug-list-none"), "Eşleşen ilaç bulunamadı.");
}

// Four chips with menus and one on/off button. Each filter is cleared before the next is set, so
// every count belongs to one filter alone.
TEST_F(DrugListTest, TheFiveFiltersAndTheirLabels) {
    addDrug(barcode(1), "KIRMIZI", {{"prescriptionType", "Kırmızı"}, {"category", "A"}});
    addDrug(barcode(2), "PASİF", {{"paymentActive", false}, {"category", "A"}});
    // Unpaid and outside EK-4/A, which lets the last step tell the two conditions apart.
    addDrug(barcode(3), "DIŞ PASİF", {{"paymentActive", false}, {"inEk4a", false}});
    addDrug(barcode(4), "KODLU",
            {{"sgkCodes", QVariantList{QVariantMap{{"code", "SGKA"}, {"name", "A"}}}}, {"category", "B"}});
    auto* screen = open();
    const QStringList unset{"Kategori", "Reçete türü", "SGK kodu", "Liste"};
    const QStringList keys{"drug-filter-category", "drug-filter-rx", "drug-filter-sgk", "drug-filter-ek4a"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chipLabel(screen, keys[i]), unset[i]);
        // The clear button exists only while its filter is set.
        EXPECT_FALSE(findByKey(screen, keys[i] + "-clear"));
    }

    pick(screen, "drug-filter-rx", "Kırmızı");
    // The chip adds "reçete" to the option's bare "Kırmızı", since it has to make sense without
    // the menu around it.
    EXPECT_EQ(chipLabel(screen, "drug-filter-rx"), "Kırmızı reçete");
    EXPECT_EQ(screen->listedDrugs().size(), 1);
    click(screen, "drug-filter-rx-clear");
    EXPECT_EQ(chipLabel(screen, "drug-filter-rx"), "Reçete türü");

    pick(screen, "drug-filter-sgk", "SGK kodu var");
    EXPECT_EQ(chipLabel(screen, "drug-filter-sgk"), "SGK kodu var");
    EXPECT_EQ(screen->listedDrugs().first().name, "KODLU");
    pick(screen, "drug-filter-sgk", "SGK kodu yok");
    EXPECT_EQ(chipLabel(screen, "drug-filter-sgk"), "SGK kodu yok");
    // The other half of the split: the four products without KODLU.
    EXPECT_EQ(screen->listedDrugs().size(), 3);
    click(screen, "drug-filter-sgk-clear");

    pick(screen, "drug-filter-ek4a", "Yalnızca EK-4/A (ödenen)");
    EXPECT_EQ(chipLabel(screen, "drug-filter-ek4a"), "Yalnızca EK-4/A");
    // Products count as on EK-4/A unless stored otherwise, so only DIŞ PASİF drops out.
    EXPECT_EQ(screen->listedDrugs().size(), 3);
    // Picked without clearing first: the new choice takes the place of the old one.
    pick(screen, "drug-filter-ek4a", "EK-4/A dışı");
    EXPECT_EQ(chipLabel(screen, "drug-filter-ek4a"), "EK-4/A dışı");
    click(screen, "drug-filter-ek4a-clear");

    pick(screen, "drug-filter-category", "B");
    EXPECT_EQ(chipLabel(screen, "drug-filter-category"), "B");
    click(screen, "drug-filter-category-clear");
    EXPECT_TRUE(findByKey(screen, "drug-intro"));

    // "Ödenmeyen (pasif)" alone: the unpaid products on EK-4/A only; off again, the overview.
    click(screen, "drug-filter-inactive");
    // DIŞ PASİF is unpaid as well, but does not count here because it is not on EK-4/A.
    ASSERT_EQ(screen->listedDrugs().size(), 1);
    EXPECT_EQ(screen->listedDrugs().first().name, "PASİF");
    EXPECT_TRUE(findByKey<QPushButton>(screen, "drug-filter-inactive")->isChecked());
    click(screen, "drug-filter-inactive");
    EXPECT_TRUE(findByKey(screen, "drug-intro"));
}

// Each of the three products falls into a different part of the sentence, so a count that takes
// the wrong one changes the text.
TEST_F(DrugListTest, TheOverviewCountsAndItsChipsFilter) {
    // Outside EK-4/A: one passive, one active on e-prescription; the sentence counts every product.
    addDrug(barcode(1), "A1", {{"category", "A"}, {"inEk4a", false}, {"eRxStatus", "Pasif"}});
    addDrug(barcode(2), "A2",
            {{"category", "A"}, {"sgkCodes", QVariantList{QVariantMap{{"code", "S"}, {"name", "N"}}}}});
    addDrug(barcode(3), "KATEGORİSİZ", {{"inEk4a", false}, {"eRxStatus", "Aktif"}});
    setMeta({{"builtAt", "2026-10-02"},
             {"sources",
              QVariantList{QVariantMap{{"name", "EK-4A"}, {"info", "SGK"}}, QVariantMap{{"name", "SKRS"}}}}});
    auto* screen = open();
    EXPECT_EQ(text(screen, "drug-intro-count"), "3 ilaç");
    // A2 is the one on EK-4/A, KATEGORİSİZ the active e-prescription product and A1 the passive
    // one.
    EXPECT_EQ(text(screen, "drug-intro-text"),
              "SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi'nde 1 ürün; EK-4/A dışında 1 aktif e-reçete ürünü "
              "ve 1 pasif "
              "e-reçete ürünü. Yukarıdan arayın ya da süzgeç seçin.");
    EXPECT_EQ(text(screen, "drug-intro-sgk"), "SGK etken madde kodu bağlanan ilaç: 1 / 3");
    // A source without "info" is listed by name alone, with no dash after it, and the stored date
    // 2026-10-02 is turned to day, month, year.
    EXPECT_EQ(text(screen, "drug-intro-sources"),
              "• EK-4A — SGK\n• SKRS\nListe hazırlanma tarihi: 02.10.2026");
    EXPECT_EQ(findByKey<QPushButton>(screen, "drug-cat-0")->text(), "A: 2");
    // Products without a category get a chip of their own, after the named one.
    EXPECT_EQ(findByKey<QPushButton>(screen, "drug-cat-1")->text(), "Kategorisiz: 1");

    click(screen, "drug-cat-1");
    // An empty category is a filter in its own right here: it selects the products without one, as
    // the single row below shows, instead of switching the filter off.
    EXPECT_EQ(screen->filter().category, QString());
    ASSERT_EQ(screen->listedDrugs().size(), 1);
    EXPECT_EQ(screen->listedDrugs().first().name, "KATEGORİSİZ");
}

// What is lacking in the whole store gets a sentence, and its part of the overview is left out. A2
// never has the fields, so the last two cases also show that one product with a value is enough.
TEST_F(DrugListTest, TheOverviewSaysInWordsWhatTheListsLack) {
    const struct {
        QVariantMap fields;
        const char* missing;  // "" for no line
        bool chips, sgk;
    } cases[] = {
        {{},
         "Yüklü ilaç listelerinde ilaç kategorileri ve SGK etken madde kodları yer almıyor.",
         false,
         false},
        {{{"category", "A"}}, "Yüklü ilaç listelerinde SGK etken madde kodları yer almıyor.", true, false},
        {{{"sgkCodes", QVariantList{QVariantMap{{"code", "S"}, {"name", "N"}}}}},
         "Yüklü ilaç listelerinde ilaç kategorileri yer almıyor.",
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Each round starts from an empty store, so no field of the round before can count.
        BoxStore::box("paid_drugs").clear();
        addDrug(barcode(1), "A1", c.fields);
        addDrug(barcode(2), "A2");
        auto* screen = open();
        EXPECT_EQ(text(screen, "drug-intro-missing"), QString::fromUtf8(c.missing));
        EXPECT_EQ(findByKey<QPushButton>(screen, "drug-cat-0") != nullptr, c.chips);
        EXPECT_EQ(findByKey(screen, "drug-intro-sgk") != nullptr, c.sgk);
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
    }
}

// A note can act as a link: instead of its text, opening it shows the product list with a preset
// filter.
TEST_F(DrugListTest, ALinkNoteOpensTheListWithItsTypeAndDescription) {
    addDrug(barcode(1), "KIRMIZI", {{"prescriptionType", "Kırmızı"}});
    addDrug(barcode(2), "NORMAL", {{"prescriptionType", "Normal"}});
    ContentItem item;
    item.id = "link";
    item.title = "Kırmızı reçeteliler";
    // After the marker line comes "recete=" with the type, where the space before the value does
    // not matter. The text below becomes the description, while the words beside the marker do not
    // show up in it.
    item.noteText = "§§ILACDB§§ başlık metni\nrecete= Kırmızı\n\nKırmızı reçeteyle verilen ürünler.";
    openContentItem(harness.navigator()->top(), item);
    ScreenHarness::settle();
    auto* screen = qobject_cast<PaidDrugsScreen*>(harness.navigator()->top());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->findChild<AppBar*>()->title(), "Kırmızı reçeteliler");
    EXPECT_EQ(chipLabel(screen, "drug-filter-rx"), "Kırmızı reçete");
    EXPECT_EQ(text(screen, "drug-list-description"), "Kırmızı reçeteyle verilen ürünler.");
    EXPECT_EQ(screen->listedDrugs().size(), 1);
    harness.navigator()->pop();
    ScreenHarness::settle();

    // Only "recete=": no type, no description, the overview.
    item.noteText = "§§ILACDB§§\nrecete=";
    openContentItem(harness.navigator()->top(), item);
    ScreenHarness::settle();
    screen = qobject_cast<PaidDrugsScreen*>(harness.navigator()->top());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(findByKey(screen, "drug-list-description"));
    EXPECT_TRUE(findByKey(screen, "drug-intro"));
    harness.navigator()->pop();
    ScreenHarness::settle();

    // Without a builder the list cannot open.
    KbScreens::drugList() = {};
    openContentItem(harness.navigator()->top(), item);
    ScreenHarness::settle();
    // Only the first page is left, and a message tells the user why nothing opened.
    EXPECT_EQ(harness.navigator()->depth(), 1);
    EXPECT_EQ(harness.snackTexts().last(), "İlaç Veritabanı açılamadı.");
}
