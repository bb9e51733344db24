/*
 * Checks the calculators hub, the sheet that reports which calculators cite a source, and the
 * entries registered for the tool list and the search. Sheets are built straight from a list of
 * entries, real or made up, and groupsOf() reads them back as plain titles and lines. For the real
 * list the expected titles and counts come from calculatorCatalog() and move with it, while the
 * made-up lists pin the arithmetic. The usage service, clock, boxes and tool registrations are
 * shared by the whole process, so a test that changes them puts them back.
 */
#include "calculators/ui/hesaplamalar_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "accounts/usage_service.h"
#include "app/ui/area_registrations.h"
#include "calculators/ui/calculator_tools.h"
#include "calculators/ui/kreatinin_klirensi_screen.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"
#include "core/box_store.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Works on a copy with ready forced to true, so the sheet can be checked whatever the real flags
// are.
QList<CalculatorEntry> allReady() {
    QList<CalculatorEntry> list = HesaplamalarScreen::entries();
    for (CalculatorEntry& e : list) e.ready = true;
    return list;
}

// The made-up entries share one id and differ in title, sources and reason. No reason means that a
// source is required, so an empty source list then counts as missing.
CalculatorEntry entry(const QString& title, QStringList sources,
                      std::optional<QString> reason = std::nullopt) {
    return {CalculatorInfo{CalculatorId::kredi, title, "calculate", std::move(sources), std::move(reason)},
            true, [] { return new QWidget; }};
}

QString textOf(const QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    // A missing label yields a text that contains its key, so the failed comparison names the key
    // and no null pointer is read.
    return label ? label->text() : QString("<yok: %1>").arg(key);
}

// Title and entry count of each group shown, with each entry's title and second line.
struct ShownGroup {
    QString title;
    QStringList entries;
    // Runs parallel to entries: an item without a second line adds an empty string, so an index
    // found in one list fits the other.
    QStringList lines;
};

QList<ShownGroup> groupsOf(const SourceCoverageSheet& sheet) {
    QList<ShownGroup> groups;
    // In the order shown.
    for (QWidget* group : sheet.findChildren<QWidget*>(QRegularExpression("^sources-group-\\d$"))) {
        ShownGroup g;
        g.title = group->findChild<QLabel*>("sources-group-title")->text();
        for (QWidget* item : group->findChildren<QWidget*>("sources-entry")) {
            g.entries << item->findChild<QLabel*>("sources-entry-title")->text();
            auto* second = item->findChild<QLabel*>("sources-entry-line");
            g.lines << (second ? second->text() : QString());
        }
        groups << g;
    }
    return groups;
}

// The catalogue's titles, those that need sources and those that do not, in hub order.
struct CatalogTitles {
    QStringList cited;
    QStringList exempt;
};

CatalogTitles catalogTitles() {
    CatalogTitles t;
    // A reason alone decides: a calculator that gives one counts as exempt even if it also has
    // sources.
    for (const CalculatorInfo& info : calculatorCatalog())
        (info.noSourceReason ? t.exempt : t.cited) << info.title;
    return t;
}

// One arg() call fills both places of %1, so this text fits a list in which every calculator that
// needs a source has one.
QString summaryOf(qsizetype cited) {
    return QString("Kaynak gerektiren %1 hesaplayıcının %1 tanesinde ekranda kaynak belirtilmiş.").arg(cited);
}

}  // namespace

// The sheet lists the catalogue as it stands: a new calculator adds its line and its count.
TEST(HesaplamalarHub, SheetOfTheRealListWithEveryCalculatorReady) {
    const CatalogTitles catalog = catalogTitles();
    SourceCoverageSheet sheet(allReady());
    EXPECT_EQ(textOf(&sheet, "sources-percent"), "%100");
    EXPECT_EQ(textOf(&sheet, "sources-summary"), summaryOf(catalog.cited.size()));
    // The bar counts in hundredths of a percent, so 10000 stands for 100 %.
    EXPECT_EQ(findByKey<QProgressBar>(&sheet, "sources-bar")->value(), 10000);
    const QList<ShownGroup> groups = groupsOf(sheet);
    // A group without entries is left out. Nothing is missing a source here, so two groups remain.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].title, QString("Kaynak belirtilmiş (%1)").arg(catalog.cited.size()));
    EXPECT_EQ(groups[0].entries, catalog.cited);
    EXPECT_EQ(groups[1].title, QString("Kaynak gerekmez (%1)").arg(catalog.exempt.size()));
    EXPECT_EQ(groups[1].entries, catalog.exempt);
    // The line is found through its title, so a calculator added to the catalogue does not shift
    // the check. An exempt calculator shows its reason here, a cited one its first source.
    EXPECT_EQ(groups[1].lines[groups[1].entries.indexOf("Yaş Hesaplama")],
              "Saf takvim hesabı (yıl/ay/gün farkı).");
    EXPECT_EQ(groups[1].lines[groups[1].entries.indexOf("Pediatrik doz hesaplayıcı")],
              "Aritmetik: doz değeri kullanıcıdan gelir (ilacın KÜB/prospektüsü esastır).");
    const int calcium = groups[0].entries.indexOf("Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama");
    EXPECT_EQ(groups[0].lines[calcium], calculatorInfo(CalculatorId::duzeltilmisKalsiyum).sources.first());
    const int retirement = groups[0].entries.indexOf("Emeklilik Yaşı ve Şartları");
    // Nine sources: the first is printed and the other eight are counted.
    EXPECT_TRUE(groups[0].lines[retirement].endsWith(" (+8 kaynak daha)"));
}

TEST(HesaplamalarHub, SheetOfTodaysListClaimsNothingForCalculatorsNotReady) {
    const CatalogTitles catalog = catalogTitles();
    // The real ready flags are used here, and the result must equal that of the forced list above.
    SourceCoverageSheet sheet(HesaplamalarScreen::entries());
    EXPECT_EQ(textOf(&sheet, "sources-percent"), "%100");
    EXPECT_EQ(textOf(&sheet, "sources-summary"), summaryOf(catalog.cited.size()));
    const QList<ShownGroup> groups = groupsOf(sheet);
    // Every calculator is built: no group of calculators that are not ready.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].entries, catalog.cited);
    EXPECT_EQ(groups[1].entries, catalog.exempt);
}

TEST(HesaplamalarHub, SheetOfInjectedLists) {
    QList<CalculatorEntry> list;
    // Of the 15 entries that need a source 14 have one: 93.33 %, shown as 93, with the bar at
    // 9333. The last entry has two sources, but its reason takes it out of the count and is
    // printed as its line.
    for (int i = 0; i < 14; ++i) list << entry(QString("C%1").arg(i), {"kaynak"});
    list << entry("Eksik", {});
    list << entry("Gerekmez ama kaynaklı", {"k1", "k2"}, QString("saf aritmetik"));
    SourceCoverageSheet sheet(list);
    EXPECT_EQ(textOf(&sheet, "sources-percent"), "%93");
    EXPECT_EQ(findByKey<QProgressBar>(&sheet, "sources-bar")->value(), qRound(1400.0 / 15 * 100));
    QList<ShownGroup> groups = groupsOf(sheet);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[1].title, "Kaynak eksik (1)");
    EXPECT_EQ(groups[1].lines, QStringList{QString()});
    EXPECT_EQ(groups[2].title, "Kaynak gerekmez (1)");
    EXPECT_EQ(groups[2].lines, QStringList{"saf aritmetik"});

    QList<CalculatorEntry> few{entry("A", {"a1", "a2", "a3"})};
    // 1 of 8 is 12.5 %, which is rounded up to 13. The cited entry shows its first source and
    // counts the other two.
    for (int i = 0; i < 7; ++i) few << entry(QString("M%1").arg(i), {});
    SourceCoverageSheet fewSheet(few);
    EXPECT_EQ(textOf(&fewSheet, "sources-percent"), "%13");
    EXPECT_EQ(groupsOf(fewSheet)[0].lines, QStringList{"a1 (+2 kaynak daha)"});

    // No entry needs a source, so the share would be 0 of 0. It is reported as 100 %, and just the
    // exempt group is shown.
    SourceCoverageSheet none({entry("Yaş", {}, QString("takvim"))});
    EXPECT_EQ(textOf(&none, "sources-percent"), "%100");
    EXPECT_EQ(textOf(&none, "sources-summary"),
              "Kaynak gerektiren 0 hesaplayıcının 0 tanesinde ekranda kaynak belirtilmiş.");
    EXPECT_EQ(groupsOf(none).size(), 1);
}

TEST(HesaplamalarHub, CardsMarkTheirSourceStatus) {
    ScreenHarness harness;
    // The three entries have the same id, so the numbers in the card keys used below are positions
    // in the list.
    auto* hub = harness.push(new HesaplamalarScreen(
        {entry("Kaynaklı", {"k"}), entry("Kaynaksız", {}), entry("Gerekmez", {}, QString("takvim"))}));
    auto* cited = findByKey(hub, "calc-hub-0")->findChild<QLabel*>("calc-hub-cited");
    ASSERT_TRUE(cited);
    EXPECT_EQ(cited->toolTip(), "Kaynak belirtilmiş");
    auto* missing = findByKey(hub, "calc-hub-1")->findChild<QLabel*>("calc-hub-missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->toolTip(), "Kaynak belirtilmemiş");
    auto* none = findByKey(hub, "calc-hub-2");
    EXPECT_FALSE(none->findChild<QLabel*>("calc-hub-cited"));
    EXPECT_FALSE(none->findChild<QLabel*>("calc-hub-missing"));
}

TEST(HesaplamalarHub, InfoButtonOpensTheSheet) {
    ScreenHarness harness;
    auto* hub = harness.push(new HesaplamalarScreen);
    QString percent;
    DialogScript script;
    // The text is read inside the script, while the sheet is open. answered() then confirms that
    // the dialog really appeared.
    script.then([&](QDialog& d) { percent = DialogScript::textOf(d, "sources-percent"); });
    click(hub, "sources-info");
    EXPECT_EQ(script.answered(), 1);
    EXPECT_EQ(percent, "%100");
}

TEST(HesaplamalarHub, TapRecordsTheVisitAndPushesTheCalculator) {
    // Declared before the harness, so the folder is removed only after the screens have been
    // destroyed.
    QTemporaryDir dir;
    // The box is opened before a tap can record a visit. The fixed clock gives the day key
    // "d:2026-03-01" that is read below.
    BoxStore::init(dir.path());
    BoxStore::openBox("usage_stats");
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    UsageService::instance().resetForTests();
    UsageService::instance().setCurrentUserProvider([] { return std::optional<QString>("u1"); });

    ScreenHarness harness;
    auto* hub = harness.push(new HesaplamalarScreen);
    // Card keys are positions in the list, so the number of the id works here as long as the
    // catalogue follows the order of the enum.
    const int alcohol = static_cast<int>(CalculatorId::alkolHesabi);
    click(hub, QString("calc-hub-%1").arg(alcohol));
    ScreenHarness::settle();
    const QVariantMap day = BoxStore::box("usage_stats").get("d:2026-03-01").toMap();
    // The visit is counted under the tool and the calculator's title, and one tap must give
    // exactly 1.
    EXPECT_EQ(day.value("m").toMap().value("arac:hesaplama/Alkol Hesabı").toLongLong(), 1);
    // The harness's own first page, the hub and the calculator make three.
    ASSERT_EQ(harness.navigator()->depth(), 3);
    EXPECT_EQ(harness.navigator()->top()->objectName(), "alkol-hesabi-screen");

    // The hub stayed on the stack below the calculator, so the same pointer takes the second tap.
    harness.navigator()->pop();
    ScreenHarness::settle();
    click(hub, QString("calc-hub-%1").arg(static_cast<int>(CalculatorId::kreatininKlirensi)));
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<KreatininKlirensiScreen*>(harness.navigator()->top()));

    // Undone in the reverse order of the setup: the service first, then the clock, and the boxes
    // last.
    UsageService::instance().resetForTests();
    Clock::reset();
    BoxStore::closeAll();
}

TEST(HesaplamalarHub, SubItemsAndToolRegistration) {
    const QList<HesaplamaMaddesi> items = HesaplamalarScreen::maddeler();
    ASSERT_EQ(items.size(), calculatorCatalog().size());
    // The loop reads both lists by one index, which is why their sizes are asserted first.
    for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].title, calculatorCatalog()[i].title);

    ToolScreens::clear();
    registerCalculatorTools();
    // The second registration must not add a second set: the number of sub-entries below stays
    // that of the catalogue.
    registerCalculatorTools();
    const auto sub = ToolScreens::subEntries("HESAPLAMALAR");
    ASSERT_TRUE(sub.has_value());
    ASSERT_EQ(sub->size(), calculatorCatalog().size());
    // A fixed place in the catalogue: a calculator inserted before it moves this check, and the
    // same goes for the numbered search entries further down.
    EXPECT_EQ((*sub)[8].title, "Kreatinin Klirensi (Cockcroft-Gault) Hesaplama");
    std::unique_ptr<QWidget> renal((*sub)[8].builder());
    EXPECT_TRUE(qobject_cast<KreatininKlirensiScreen*>(renal.get()));
    std::unique_ptr<QWidget> hub(ToolScreens::screen("HESAPLAMALAR")());
    EXPECT_TRUE(qobject_cast<HesaplamalarScreen*>(hub.get()));
    std::unique_ptr<QWidget> price(ToolScreens::titleScreen("Majistral fiyat hesabı (satış fiyatı)")());
    EXPECT_EQ(price->objectName(), "majistral-hesap-screen");
    registerAreas();  // back to every area's registrations

    const auto& search = calculatorSearchEntries();
    ASSERT_EQ(search.size(), calculatorCatalog().size() + 1);  // the hub itself first
    EXPECT_EQ(search[0].title, "Hesaplamalar");
    // The hub takes place 0 in this list, so the calculators start at 1.
    EXPECT_EQ(search[5].title, "VKİ/BMI Hesabı (yetişkin)");
    // Each opener has its row in the tool search, under the calculators module.
    for (const auto& e : search) {
        const auto& rows = toolSearchEntries();
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&e](const auto& r) { return r.title == e.title; });
        // Ends the test when no row matches, because the end iterator must not be dereferenced
        // below.
        ASSERT_NE(row, rows.end()) << e.title.toStdString();
        EXPECT_EQ(row->feature, AppFeature::calculators);
    }
    std::unique_ptr<QWidget> calcium(search[7].opener());
    EXPECT_EQ(calcium->objectName(), "duzeltilmis-kalsiyum-screen");
}

// Pictures of the hub and its sheet for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(HesaplamalarShots, LightDarkNarrowWide) {
    SKIP_UNLESS_PICTURES();
    const QString dir = pictureFolder();
    forEachPictureLook([&](const QString& tag, QSize size) {
        ScreenHarness h(size);
        h.window()->show();
        auto* hub = h.push(new HesaplamalarScreen);
        h.window()->grab().save(dir + "/hub-" + tag + ".png");
        DialogScript script;
        // Queued before the click, since the sheet is open only during it; it is laid out and
        // grabbed in here.
        script.then([&](QDialog& d) {
            ScreenHarness::settle();
            d.grab().save(dir + "/hub-sheet-" + tag + ".png");
        });
        click(hub, "sources-info");
        // The same sheet once more without a dialog, with all ready flags forced. Its width
        // follows the window: 380 below 600 pixels, 640 otherwise.
        SourceCoverageSheet ready(allReady());
        const int width = size.width() < 600 ? 380 : 640;
        // heightForWidth() returns −1 when the layout has no height that depends on the width, and
        // 1600 is used then.
        ready.resize(width, ready.heightForWidth(width) > 0 ? ready.heightForWidth(width) : 1600);
        ready.grab().save(dir + "/hub-sheet-allready-" + tag + ".png");
    });
}
