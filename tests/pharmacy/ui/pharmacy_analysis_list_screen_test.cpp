/*
 * Feeds hand-built tabs, sorts and rows to PharmacyAnalysisListScreen and checks what its pages
 * show: row numbers, the count line, the empty text, the sort chips and the bars. A test builds
 * its data with row() and tab(), pushes the screen with open(), then reads a page's model or finds
 * its widgets by key. The harness holds the window, so a second open() in one test replaces the
 * first and pointers taken from the earlier screen must not be used again. Typing and tab switches
 * are followed by a settle() before the result is read.
 */
#include "pharmacy/ui/pharmacy_analysis_list_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <cmath>

#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/navigator.h"

using namespace davo;
using namespace davo::test;

namespace {

// The value text is the same "1 TL" in each row built here, which lets the search test show that
// values are not searched: typing it must find nothing.
AnalysisRow row(const QString& title, const QString& subtitle = {},
                std::optional<double> bar = std::nullopt) {
    return AnalysisRow{title, subtitle, QStringLiteral("1 TL"), bar, false};
}

AnalysisTab tab(const QString& title, QList<AnalysisSort> sorts, std::optional<QString> note = std::nullopt) {
    return AnalysisTab{title, std::move(note), std::move(sorts)};
}

struct AnalysisListScreenTest : DavoTest {
    std::unique_ptr<ScreenHarness> harness;

    void TearDown() override {
        // The widgets go before the base class takes down the environment they were built in.
        harness.reset();
        DavoTest::TearDown();
    }
    PharmacyAnalysisListScreen* open(const QList<AnalysisTab>& tabs,
                                     const QString& title = QStringLiteral("Stok")) {
        harness = std::make_unique<ScreenHarness>(QSize(900, 800));
        return harness->push(new PharmacyAnalysisListScreen(title, tabs));
    }
    static QString count(AnalysisTabPage* page) {
        return findByKey<QLabel>(page, QStringLiteral("analysis-count"))->text();
    }
    // Joins the number and the title of each row as the model gives them, so "2 KREM" means that
    // KREM stands second among the rows left by the search and the sort.
    static QStringList shown(AnalysisTabPage* page) {
        QStringList out;
        const QAbstractItemModel* m = page->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data(AnalysisRowModel::NumberRole).toString() + QLatin1Char(' ') +
                       m->index(i, 0).data().toString();
        return out;
    }
    static void type(PharmacyAnalysisListScreen* screen, const QString& text) {
        // setText replaces the former query rather than adding to it, so each call is a fresh
        // search.
        screen->searchField()->setText(text);
        ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(AnalysisListScreenTest, OneTabHasNoTabBarAndNoTabShowsAnEmptyPage) {
    PharmacyAnalysisListScreen* screen = open(
        {tab("Mutabakat", {{"Hareket", {row("Dönem başı stok", "sayım"), row("+ Alımlar")}}}, "Bir not.")});
    EXPECT_EQ(screen->tabBar(), nullptr);
    EXPECT_EQ(findByKey<QTabBar>(screen, "analysis-tabs"), nullptr);
    AnalysisTabPage* page = screen->page(0);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(findByKey<QLabel>(page, "analysis-note")->text(), "Bir not.");
    // One sort: no chips, the count line all the same.
    EXPECT_EQ(findByKey<QWidget>(page, "analysis-sorts"), nullptr);
    EXPECT_EQ(count(page), "2 satır");
    EXPECT_EQ(screen->searchField()->placeholderText(), "Ürün adı, barkod ya da firma ara");

    screen = open({}, QStringLiteral("Takas ve çıkış faturaları"));
    EXPECT_EQ(screen->tabBar(), nullptr);
    EXPECT_EQ(screen->pageCount(), 0);
    EXPECT_TRUE(screen->searchField()->isVisible());
    EXPECT_EQ(screen->findChild<AppBar*>()->title(), "Takas ve çıkış faturaları");
}

// 247 filler rows and three inserted ones make 250. The three hold the searched word in a title in
// capitals, in a subtitle and in a title in mixed case, and sit at indexes 10, 100 and 200. The
// expected numbers 1, 2 and 3 therefore count the rows found, not their places in the full list.
TEST_F(AnalysisListScreenTest, SearchFoldsTurkishLettersCountsAndNumbersTheShownRows) {
    QList<AnalysisRow> rows;
    for (int i = 0; i < 247; ++i)
        rows << row(QStringLiteral("ÜRÜN %1").arg(i), QStringLiteral("FİRMA · İLAÇ"));
    rows.insert(10, row("AĞRI KESİCİ", "ÖRNEK · İLAÇ"));
    rows.insert(100, row("KREM", "AĞRI FİRMA · DERMO · 8690001"));
    rows.insert(200, row("Ağrı bandı"));
    ASSERT_EQ(rows.size(), 250);
    PharmacyAnalysisListScreen* screen = open({tab("Ürünler", {{"Değere göre", rows}})});
    AnalysisTabPage* page = screen->page(0);
    EXPECT_EQ(count(page), "250 satır");

    // The blanks around the query are ignored, and plain "agri" has to match both "AĞRI" and
    // "Ağrı".
    type(screen, "  agri ");
    EXPECT_EQ(count(page), "3 / 250 satır");
    EXPECT_EQ(shown(page), QStringList({"1 AĞRI KESİCİ", "2 KREM", "3 Ağrı bandı"}));
    // The value is not searched; the barcode in the subtitle is.
    type(screen, "1 TL");
    EXPECT_EQ(count(page), "0 / 250 satır");
    EXPECT_TRUE(findByKey<QLabel>(page, "analysis-empty")->isVisible());
    EXPECT_EQ(findByKey<QLabel>(page, "analysis-empty")->text(), "Gösterilecek satır yok.");
    EXPECT_FALSE(page->list()->isVisible());
    type(screen, "8690001");
    EXPECT_EQ(shown(page), QStringList({"1 KREM"}));
    // Punctuation only folds to nothing: every row.
    type(screen, "-.,");
    EXPECT_EQ(count(page), "250 satır");
    EXPECT_TRUE(page->list()->isVisible());
}

// The two sorts of a tab hold different rows on purpose, so the rows shown tell which sort is
// active: "Ciroya göre" has A and B, "Adede göre" only B.
TEST_F(AnalysisListScreenTest, EachTabKeepsItsSortAcrossSwitches) {
    PharmacyAnalysisListScreen* screen =
        open({tab("Tümü", {{"Ciroya göre", {row("A"), row("B")}}, {"Adede göre", {row("B")}}}),
              tab("Türe göre", {{"Ciro", {row("İLAÇ")}}, {"Kutu", {row("DERMO")}}})});
    ASSERT_NE(screen->tabBar(), nullptr);
    EXPECT_EQ(screen->tabBar()->count(), 2);
    EXPECT_EQ(screen->tabBar()->tabText(1), "Türe göre");
    AnalysisTabPage* first = screen->page(0);
    auto* chip = findByKey<QPushButton>(first, "analysis-sort-1");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), "Adede göre");
    chip->click();
    EXPECT_EQ(shown(first), QStringList({"1 B"}));
    EXPECT_EQ(count(first), "1 satır");
    chip->click();  // the selected chip again keeps it
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(first->selectedSort(), 1);

    screen->tabBar()->setCurrentIndex(1);
    ScreenHarness::settle();
    EXPECT_EQ(screen->currentTab(), 1);
    EXPECT_EQ(screen->page(1)->selectedSort(), 0);
    EXPECT_EQ(shown(screen->page(1)), QStringList({"1 İLAÇ"}));
    // The query reaches the page shown next.
    type(screen, "dermo");
    // "DERMO" exists in this tab, but under its other sort. The search covers the selected sort
    // alone, hence 0 of 1.
    EXPECT_EQ(count(screen->page(1)), "0 / 1 satır");
    screen->tabBar()->setCurrentIndex(0);
    ScreenHarness::settle();
    EXPECT_EQ(first->selectedSort(), 1);
    EXPECT_TRUE(findByKey<QPushButton>(first, "analysis-sort-1")->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(first, "analysis-sort-0")->isChecked());
    // The first page was hidden while the query was typed. On return it still has its second sort,
    // whose single row B does not match.
    EXPECT_EQ(count(first), "0 / 1 satır");
}

TEST_F(AnalysisListScreenTest, BarsAreClampedAndAbsentBarsDrawNothing) {
    EXPECT_EQ(AnalysisRowDelegate::drawnFraction(1.7), 1.0);
    EXPECT_EQ(AnalysisRowDelegate::drawnFraction(-0.2), 0.0);
    EXPECT_EQ(AnalysisRowDelegate::drawnFraction(0.25), 0.25);
    EXPECT_EQ(AnalysisRowDelegate::drawnFraction(QVariant()), std::nullopt);
    EXPECT_EQ(AnalysisRowDelegate::drawnFraction(std::nan("")), std::nullopt);

    PharmacyAnalysisListScreen* screen =
        open({tab("Ürünler", {{"Değer", {row("A", {}, 1.7), row("B", {}, -0.2), row("C")}}})});
    const QAbstractItemModel* m = screen->page(0)->model();
    // The model hands out the bar value as it was given; the limit to 0..1 is applied in the
    // delegate's drawnFraction, so 1.7 is still 1.7 here.
    EXPECT_EQ(m->index(0, 0).data(AnalysisRowModel::BarRole).toDouble(), 1.7);
    EXPECT_FALSE(m->index(2, 0).data(AnalysisRowModel::BarRole).isValid());
    // A row without bar is lower than one with a bar.
    QListView* list = screen->page(0)->list();
    EXPECT_LT(list->sizeHintForIndex(m->index(2, 0)).height() - 24,
              list->sizeHintForIndex(m->index(0, 0)).height());
}

TEST_F(AnalysisListScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    QList<AnalysisRow> rows;
    rows << AnalysisRow{"2024  +%12,5",
                        "reçeteli 1.200.000 TL +%10,0 · perakende 300.000 TL +%20,0\n"
                        "42.000 kutu +%3,0 · 18.000 işlem −%1,0 · brüt kâr 400.000 TL (%26,7)",
                        "1.500.000 TL", 1.0, false};
    // The value falls by 20 a row, from 1000 TL to 220 TL, and the bar is that value over 1000, so
    // the bars shrink from 1.0 to 0.22. The last field is true for rows 3, 10, 17 and so on.
    for (int i = 0; i < 40; ++i)
        rows << AnalysisRow{QStringLiteral("ÖRNEK ÜRÜN %1").arg(i),
                            QStringLiteral("ÖRNEK FİRMA · İLAÇ · 86900000%1").arg(i),
                            QStringLiteral("%1 TL").arg(1000 - i * 20), (1000 - i * 20) / 1000.0, i % 7 == 3};
    // The second sort leaves out the year row at the top, and the second tab has a sort without
    // rows.
    open({tab("Ürünler", {{"Değere göre", rows}, {"Adede göre", rows.mid(1)}},
              QStringLiteral(
                  "Stok değeri son alış fiyatıyla; alışı bilinmeyen ürünlerde etiket fiyatıyla hesaplanır.")),
          tab("Türe göre", {{"Değer", {}}})});
    saveScreenshots(harness->window(), "eczane-analiz-listesi", 700);
}
