/*
 * Runs the pharmacy analysis screen against a box store in a temporary folder, filled from fixture
 * exports. The fixture's store() reads, parses and saves one export through the repository, open()
 * pushes a new screen, and the tests then read its widgets by key or compare them with an analysis
 * worked out from the same repository. Small stores show their body at once; lowering the
 * staged-load limit to 1 forces the worker path, where the body arrives later and has to be waited
 * for. The clock, the PDF output and the asset root are global, so SetUp and TearDown set them and
 * put them back around each test.
 */
#include "pharmacy/ui/pharmacy_analysis_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>

#include "accounts/user_access.h"
#include "business/expense.h"
#include "core/box_store.h"
#include "pharmacy/pharmacy_analysis_load.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "pharmacy/pharmacy_import_job.h"
#include "pharmacy/ui/pharmacy_analysis_list_screen.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "support/davo_test.h"
#include "support/recording_pdf_output.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/tr_date.h"

using namespace davo;
using namespace davo::test;

namespace {

// The folder comes in as a macro from the build; names given to store() are relative to it.
const QString kFixtures = QStringLiteral(DAVO_PHARMACY_FIXTURES);

// Midnight at the start of the day. Periods are compared and keyed by these values, so a test must
// name a period with the same function it was stored with.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct AnalysisScreenTest : DavoTest {
    // Members are destroyed in reverse order, so the folder under the box store outlives the
    // repository and the harness.
    QTemporaryDir dir;
    PharmacyDataRepository repo;
    std::unique_ptr<ScreenHarness> harness;
    // Shared with PdfOutput, so a test can read what was printed, or set failWith, after the
    // screen has used it.
    std::shared_ptr<davo::testing::RecordingPdfOutput> pdf =
        std::make_shared<davo::testing::RecordingPdfOutput>();

    void SetUp() override {
        DavoTest::SetUp();
        // The store needs its folder before a box can be opened, and the repository's box has to
        // be open before store() or a screen uses it.
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyDataRepository::kBox);
        BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
        PdfOutput::setInstance(pdf);
        // A fixed time keeps the tests independent of the day they run on. Tests that save a
        // second time move it on to the next day first, so the two saves have different times.
        Clock::setNow(QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
    }
    void TearDown() override {
        // The screen goes first, while the PDF output and the boxes it may use are still in place.
        harness.reset();
        PdfOutput::setInstance(nullptr);
        // Needed even though the report test restores the root itself: a failed ASSERT there
        // returns early and would leave the root at an empty folder for the tests that follow.
        AssetBundle::setRoot(QString());
        DavoTest::TearDown();
    }
    void store(const QString& name, const std::optional<QDateTime>& from = std::nullopt,
               const std::optional<QDateTime>& to = std::nullopt) {
        QFile f(kFixtures + u'/' + name);
        // An ASSERT in a helper returns from the helper only. The test is marked as failed but
        // carries on without this file's rows.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        // The reader gets the name with its folder, the repository only the last part:
        // "reports/stok_listesi.xlsx" is saved as "stok_listesi.xlsx". The dates are given for the
        // sales reports, which are stored under their period.
        repo.save(parseBotanikRows(readPharmacyTable(f.readAll(), name)), name.section('/', -1), from, to);
    }
    // Stock, two sales periods, purchases and the backup's fact files.
    void storeEverything() {
        store("reports/stok_listesi.xlsx");
        store("reports/satis_tumu.xlsx", day(2023, 1, 1), day(2023, 12, 31));
        store("reports/satis_receteli.xlsx", day(2023, 1, 1), day(2023, 12, 31));
        store("reports/satis_perakende.xlsx", day(2023, 1, 1), day(2023, 12, 31));
        // The same file again under a shorter period. Sales are keyed by kind, start and end, so
        // this adds a second period instead of replacing the full year.
        store("reports/satis_tumu.xlsx", day(2023, 3, 1), day(2023, 5, 31));
        store("backup/alim.csv");
        for (const char* f : {"backup/urunler.csv", "backup/satis_aylik.csv", "backup/satis_gunluk.csv",
                              "backup/takas.csv", "backup/veresiye.csv", "backup/miad.csv"})
            store(QString::fromLatin1(f));
    }
    PharmacyAnalysisScreen* open(QSize size = QSize(1000, 900)) {
        // A second call in one test drops the earlier window, so older screen pointers end here.
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(new PharmacyAnalysisScreen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    static QString labelText(const QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        // A label that is not there gives an empty string, so a comparison with real text fails
        // instead of crashing.
        return l ? l->text() : QString();
    }
    static QList<QWidget*> cards(const QWidget* screen) {
        QList<QWidget*> out;
        // Cards are numbered from 0 without gaps; the search ends at the first number that is not
        // found, and the list keeps that order.
        for (int i = 0;; ++i) {
            QWidget* c = findByKey(screen, QStringLiteral("pharmacy-card-%1").arg(i));
            if (!c) return out;
            out << c;
        }
    }
    static QStringList tileTitles(const QWidget* screen) {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>("pharmacy-tile-title")) out << l->text();
        return out;
    }
    // The texts of the rows of the list screen on top, first tab, first sort.
    QStringList listRows() const {
        auto* list = qobject_cast<PharmacyAnalysisListScreen*>(top());
        if (!list) return {};
        AnalysisRowModel* model = list->page(0)->model();
        QStringList out;
        // Titles keep their leading blanks, so an indented detail row reads "    Kira = 1.000 TL".
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->data(model->index(r), Qt::DisplayRole).toString() + " = " +
                       model->data(model->index(r), AnalysisRowModel::ValueRole).toString();
        return out;
    }
};

}  // namespace

// The screen does not watch the store. It loads when it opens and again when the import screen
// above it closes, whichever way the rows were saved in between.
TEST_F(AnalysisScreenTest, EmptyStoreOffersOnlyTheImportAndReloadsWhenItCloses) {
    auto* screen = open();
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-empty"));
    EXPECT_EQ(labelText(screen, "pharmacy-analysis-empty-title"), "Henüz veri yüklenmedi");
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-pdf")->isHidden());
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-settings")->isHidden());
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-upload")->isHidden());
    EXPECT_EQ(findByKey<QToolButton>(screen, "pharmacy-analysis-upload")->toolTip(), "Veri yükle");

    click(screen, "pharmacy-analysis-load");
    ScreenHarness::settle();
    ASSERT_TRUE(qobject_cast<PharmacyDataImportScreen*>(top()));
    store("reports/stok_listesi.xlsx");                         // as the import would
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-empty"));  // no reload while it is open
    // The reload happens in the same screen object: the empty state is swapped for cards, and the
    // PDF and settings buttons come back.
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-empty"));
    EXPECT_TRUE(findByKey(screen, "pharmacy-card-0"));
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-pdf")->isHidden());
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-settings")->isHidden());
}

TEST_F(AnalysisScreenTest, StockAloneShowsItsCardItsTileAndWhatIsMissing) {
    store("reports/stok_listesi.xlsx");
    auto* screen = open();
    // The period line belongs to sales, and there are none here.
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-period-line"));
    const QList<QWidget*> shown = cards(screen);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(labelText(shown[0], "pharmacy-card-label"), "Stok değeri");
    EXPECT_EQ(labelText(shown[0], "pharmacy-card-caption"), "Etiket fiyatıyla");
    EXPECT_EQ(tileTitles(screen), QStringList({"Stok"}));
    const QString hint = labelText(screen, "pharmacy-analysis-missing");
    // Only the end of the hint is compared; whatever stands before it may change without breaking
    // this test.
    EXPECT_TRUE(
        hint.endsWith("Yüklenmemiş raporlar: satış toplamları, giriş faturası ürün ayrıntıları; ilgili "
                      "tablolar bunlar gelince açılır."))
        << hint.toStdString();

    click(screen, "pharmacy-tile-stock");
    ScreenHarness::settle();
    auto* list = qobject_cast<PharmacyAnalysisListScreen*>(top());
    ASSERT_TRUE(list);
    EXPECT_GE(list->pageCount(), 1);
    harness->navigator()->pop();
    ScreenHarness::settle();

    // The checklist leads to the import screen, just as the button of the empty state does.
    click(screen, "pharmacy-analysis-checklist");
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<PharmacyDataImportScreen*>(top()));
}

// A large store is loaded on a worker: a progress line first, then the body as a small store
// shows it at once.
TEST_F(AnalysisScreenTest, LargeStoreLoadsBehindAProgressLine) {
    storeEverything();
    QStringList whole;
    {
        // The reference texts are taken before the limit is lowered, while this store still loads
        // at once.
        auto* at_once = open();
        for (QLabel* l : at_once->findChildren<QLabel*>()) whole << l->text();
        harness.reset();
    }
    // With a limit of one row, any store that holds rows counts as large.
    PharmacyAnalysisScreen::setStagedLoadRowsForTests(1);
    auto* screen = open();
    // No wait comes between opening and these checks: they describe the screen while the load is
    // still running.
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-progress"));
    EXPECT_TRUE(cards(screen).isEmpty());
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-pdf")->isVisible());
    // The checklist is part of the finished body, so its appearance marks the end of the load.
    // Waiting for cards would not do, because cards can show earlier from kept figures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return findByKey(screen, "pharmacy-analysis-checklist") != nullptr; }));
    ScreenHarness::settle();
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-progress"));
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-pdf")->isVisible());
    QStringList staged;
    for (QLabel* l : screen->findChildren<QLabel*>()) staged << l->text();
    // Compares order as well as text, so the staged body has to build its labels in the same
    // sequence.
    EXPECT_EQ(staged, whole);
}

// The back arrow answers while the rows load; the load that ends after the screen has gone is
// dropped.
TEST_F(AnalysisScreenTest, BackArrowAnswersWhileTheRowsLoad) {
    storeEverything();
    PharmacyAnalysisScreen::setStagedLoadRowsForTests(1);
    // The worker's analysis waits until the test lets it go.
    QSemaphore go;
    // Atomic because the worker counts while the test's own thread polls.
    std::atomic<int> started = 0, ended = 0;
    // The hook refers to locals of this test, so the worker must be let go and the hook cleared
    // before the function returns.
    setPharmacyLoadHookForTests([&] {
        ++started;
        go.acquire();
        ++ended;
    });
    harness = std::make_unique<ScreenHarness>(QSize(1000, 900));
    // A plain page underneath gives the back arrow somewhere to go.
    auto* below = harness->push(new QWidget);
    // A QPointer turns null when the screen is deleted, which is how the test sees that it has
    // really gone and not just been hidden.
    QPointer<PharmacyAnalysisScreen> screen = harness->push(new PharmacyAnalysisScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started > 0; }));
    EXPECT_TRUE(findByKey(screen, "pharmacy-analysis-progress"));
    auto* back = findByKey<QToolButton>(screen, "app-bar-back");
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == below; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
    // The worker is still held at this point, so the screen was destroyed without waiting for it.
    EXPECT_EQ(ended, 0);
    go.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended > 0; }));
    // Gives a late result the chance to arrive. With the screen gone it must change nothing, and
    // the page below stays on top.
    ScreenHarness::settle();
    EXPECT_EQ(top(), below);
    setPharmacyLoadHookForTests(nullptr);
}

// The import works the headline figures out as it saves (beside the window): they are those of
// the analysis of the stored rows, and the first opening after it shows them before the rows.
TEST_F(AnalysisScreenTest, FiguresWorkedOutAtTheSaveAreThoseOfTheOpening) {
    // Everything is stored through the repository first; the stock file is then imported once more
    // through the job, since it is the job that works the figures out after its save.
    storeEverything();
    PharmacyAnalysisScreen::setStagedLoadRowsForTests(1);
    QFile f(kFixtures + "/reports/stok_listesi.xlsx");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ParsedPharmacyFile stock = parseBotanikRows(readPharmacyTable(f.readAll(), "stok_listesi.xlsx"));
    Clock::setNow(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
    bool kept = false;
    // The job is a singleton that outlives this test. Tying the connection to a local object ends
    // it before the captured flag goes out of scope.
    QObject context;
    QObject::connect(&PharmacyImportJob::instance(), &PharmacyImportJob::figuresKept, &context,
                     [&] { kept = true; });
    ASSERT_TRUE(
        PharmacyImportJob::instance().start({{stock, "stok_listesi.xlsx"}}, std::nullopt, std::nullopt));
    // start() only says that the job was accepted; the figures are ready when figuresKept arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept; }));

    // The first period is the one a new screen shows by default, so its figures are the ones the
    // opening will look for.
    const SalesPeriod shown = repo.salesPeriods().first();
    const std::optional<QVariantMap> atSave = repo.storedFigures(shown);
    ASSERT_TRUE(atSave);
    const PharmacyAnalysis analysis(repo.load(shown), repo.settings());
    // The stored side has been through a map, so this also checks that no headline field is lost
    // or changed on the way there and back.
    EXPECT_EQ(PharmacyHeadline::fromMap(*atSave), PharmacyHeadline::of(analysis));

    auto* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cards(screen).isEmpty(); }));
    // The progress line is still there when the cards appear, so the cards came from the kept
    // figures and not from the loaded rows.
    EXPECT_EQ(labelText(screen, "pharmacy-analysis-progress-text"), "Eczane verileri yükleniyor…");
    QStringList shownCards;
    for (QWidget* c : cards(screen))
        for (QLabel* l : c->findChildren<QLabel*>()) shownCards << l->text();
    QStringList expected;
    // Follows the order in which a card creates its labels: label, value, then caption. A card
    // without a caption has no label for it, so nothing is expected there.
    for (const SummaryCard& c : pharmacySummaryCards(analysis)) {
        expected << c.label << c.value;
        if (!c.caption.isEmpty()) expected << c.caption;
    }
    EXPECT_EQ(shownCards, expected);
    // Lets the load finish, so the test does not end with a worker still busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return findByKey(screen, "pharmacy-analysis-checklist") != nullptr; }));
}

// A large store's headline figures are kept after each full load: the next visit to the same data
// shows them before the rows are read, then the same body. Kept figures the rows do not bear out
// give way to the right ones, and an import since leaves none to show.
TEST_F(AnalysisScreenTest, KeptFiguresShowBeforeTheRowsOfTheSameData) {
    storeEverything();
    PharmacyAnalysisScreen::setStagedLoadRowsForTests(1);
    // Opens the screen, notes the card texts the moment they appear, waits for the full body and
    // notes all its texts, then closes the window. With keptFirst the progress line must still be
    // showing at the first point, which proves that the cards came before the rows.
    const auto visit = [&](bool keptFirst) {
        auto* screen = open();
        // Even kept figures are not there in the same instant; the cards always have to be waited
        // for.
        EXPECT_TRUE(cards(screen).isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cards(screen).isEmpty(); }));
        if (keptFirst) {
            EXPECT_EQ(labelText(screen, "pharmacy-analysis-progress-text"), "Eczane verileri yükleniyor…");
        }
        QStringList first;
        for (QWidget* c : cards(screen))
            for (QLabel* l : c->findChildren<QLabel*>()) first << l->text();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return findByKey(screen, "pharmacy-analysis-checklist") != nullptr; }));
        ScreenHarness::settle();
        QStringList all;
        for (QLabel* l : screen->findChildren<QLabel*>()) all << l->text();
        harness.reset();
        return std::pair(first, all);
    };
    // The repository's own save keeps no figures, so the first visit has to compute them. It
    // leaves them behind for the second.
    const auto [computed, whole] = visit(false);
    const auto [kept, again] = visit(true);
    EXPECT_EQ(kept, computed);
    EXPECT_EQ(again, whole);

    // Figures kept for this very data that say otherwise: shown first, then put right.
    const SalesPeriod shown = repo.salesPeriods().first();
    // Only one figure is changed, and the map is stored for the same period without a new save, so
    // the screen has no reason to reject it before the rows are in.
    QVariantMap wrong = *repo.storedFigures(shown);
    wrong.insert("netSales", 1.0);
    repo.storeFigures(shown, wrong);
    const auto [wrongFirst, corrected] = visit(true);
    EXPECT_NE(wrongFirst, computed);
    // The new cards are the body's youngest widgets: the same texts, found in another order.
    const auto sorted = [](QStringList texts) {
        texts.sort();
        return texts;
    };
    EXPECT_EQ(sorted(corrected), sorted(whole));
    // The full load has also replaced the wrong map in the store, so the next visit would not show
    // it again.
    EXPECT_NE(repo.storedFigures(shown), wrong);

    // A save at a later time makes the kept figures stale, even though it is the same file as
    // before. The last visit then has to load without them.
    Clock::setNow(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
    store("backup/alim.csv");
    EXPECT_FALSE(repo.storedFigures(shown));
    visit(false);
}

TEST_F(AnalysisScreenTest, OnePeriodIsTextTwoAreADropDown) {
    store("reports/satis_tumu.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    auto* screen = open();
    // A single period leaves nothing to choose, so it is written out as a label.
    EXPECT_EQ(labelText(screen, "pharmacy-analysis-period-text"),
              "Satış dönemi: 01.01.2024 \u2013 31.12.2024");
    EXPECT_FALSE(findByKey(screen, "pharmacy-analysis-period"));

    store("reports/satis_tumu.xlsx", day(2024, 3, 1), day(2024, 5, 31));
    store("reports/satis_tumu.xlsx", day(2024, 7, 1), day(2025, 6, 30));
    screen = open();
    auto* combo = findByKey<QComboBox>(screen, "pharmacy-analysis-period");
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    // The wording depends on the span: a calendar year gets its number, the twelve months from
    // July 2024 to June 2025 get "Son 12 ay", and the three months from March get their dates
    // alone.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_TRUE(items.contains("2024  (01.01.2024 \u2013 31.12.2024)"));
    EXPECT_TRUE(items.contains("01.03.2024 \u2013 31.05.2024"));
    EXPECT_TRUE(items.contains("Son 12 ay  (01.07.2024 \u2013 30.06.2025)"));
    // Without a choice by the user the first entry is shown, and the analysis has to be that of
    // the same period.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(screen->analysis().data().periodStart, screen->periods()[0].start);

    const int other = items.indexOf("01.03.2024 \u2013 31.05.2024");
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand.
    Q_EMIT combo->activated(other);
    ScreenHarness::settle();
    EXPECT_EQ(screen->period(), screen->periods()[other]);
    EXPECT_EQ(screen->analysis().data().periodStart, day(2024, 3, 1));
    // Looked up again because the change of period reloads the body, and the old pointer may
    // belong to a widget that has been replaced.
    combo = findByKey<QComboBox>(screen, "pharmacy-analysis-period");
    EXPECT_EQ(combo->currentIndex(), other);

    // The picked period disappears: the next load falls back to the default.
    repo.deleteKey(
        PharmacyDataRepository::salesKey(PharmacyDataKind::SalesAll, day(2024, 3, 1), day(2024, 5, 31)));
    // Deleting from the repository does not reach the open screen. Opening and closing the import
    // is what makes it load again.
    screen->openImport();
    ScreenHarness::settle();
    harness->navigator()->pop();
    ScreenHarness::settle();
    // Empty means that no period is picked. Three were stored and one deleted, so two remain and
    // the first is shown again.
    EXPECT_EQ(screen->period(), std::nullopt);
    EXPECT_EQ(screen->periods().size(), 2);
    EXPECT_EQ(findByKey<QComboBox>(screen, "pharmacy-analysis-period")->currentIndex(), 0);
}

TEST_F(AnalysisScreenTest, CardsFlowByTheWidthTheyGet) {
    // The limits are 420 and 720; a width exactly on a limit already gets the larger number of
    // cards.
    EXPECT_EQ(PharmacyAnalysisScreen::cardsPerRow(419), 1);
    EXPECT_EQ(PharmacyAnalysisScreen::cardsPerRow(420), 2);
    EXPECT_EQ(PharmacyAnalysisScreen::cardsPerRow(719), 2);
    EXPECT_EQ(PharmacyAnalysisScreen::cardsPerRow(720), 3);

    storeEverything();
    auto* screen = open();
    const QList<QWidget*> shown = cards(screen);
    // Six cards fill at least two rows at each width tried, so the first card of the second row
    // can be checked below.
    ASSERT_EQ(shown.size(), 6);
    QWidget* grid = findByKey(screen, "pharmacy-analysis-cards");
    for (const auto& [width, perRow] :
         {std::pair{419, 1}, std::pair{420, 2}, std::pair{719, 2}, std::pair{720, 3}}) {
        // The layout is given its width directly, because the window would otherwise decide it and
        // the exact limits could not be hit.
        grid->resize(width, grid->heightForWidth(width));
        grid->layout()->activate();
        grid->layout()->setGeometry(QRect(0, 0, width, grid->heightForWidth(width)));
        int inFirstRow = 0;
        for (QWidget* c : shown) inFirstRow += c->y() == shown[0]->y() ? 1 : 0;
        EXPECT_EQ(inFirstRow, perRow) << width;
        // Gaps of 8 are taken off before the division, and the remainder is dropped: 720 with
        // three cards gives (720 - 16) / 3 = 234, and 420 with two gives (420 - 8) / 2 = 206.
        EXPECT_EQ(shown[0]->width(), (width - (perRow - 1) * 8) / perRow) << width;
        if (perRow > 1) {
            EXPECT_EQ(shown[1]->x() - shown[0]->x(), shown[0]->width() + 8) << width;
        }
        EXPECT_EQ(shown[perRow]->y(), shown[0]->y() + shown[0]->height() + 8) << width;
    }
}

TEST_F(AnalysisScreenTest, EveryTileOpensItsTables) {
    storeEverything();
    auto* screen = open();
    const QStringList titles = tileTitles(screen);
    for (const char* t : {"Yıllar ve aylar", "Net kâr ve başabaş", "Ürün eğilimi ve sınıflama",
                          "Nakit, kart ve veresiye", "Stok", "Satışlar", "Alımlar", "Depolar ve vade",
                          "Alım–satım dengesi", "Takas ve çıkış faturaları", "Miad"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
    // The tiles are collected once, so the loop relies on them surviving the opening and closing
    // of a list screen.
    for (QWidget* tile : screen->findChildren<QWidget*>()) {
        // A tile's own name has exactly two dashes, as in "pharmacy-tile-stock". The title and
        // subtitle labels inside it match that pattern too and are left out by name.
        if (!tile->objectName().startsWith("pharmacy-tile-") || tile->objectName().count('-') != 2 ||
            tile->objectName() == "pharmacy-tile-title" || tile->objectName() == "pharmacy-tile-subtitle")
            continue;
        click(screen, tile->objectName());
        ScreenHarness::settle();
        auto* list = qobject_cast<PharmacyAnalysisListScreen*>(top());
        ASSERT_TRUE(list) << tile->objectName().toStdString();
        EXPECT_GE(list->pageCount(), 1) << tile->objectName().toStdString();
        harness->navigator()->pop();
        ScreenHarness::settle();
    }
}

TEST_F(AnalysisScreenTest, NetProfitTileReadsTheExpensesAtEveryTap) {
    store("reports/satis_tumu.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    // SetUp does not open the expense box, so it is opened here before the first expense is added.
    BoxStore::openBox(ExpenseRepository::kBox);
    ExpenseRepository expenses;
    expenses.add(std::nullopt, "Kira", "", 1000, day(2024, 2, 1), false, false, {});
    auto* screen = open();
    click(screen, "pharmacy-tile-profit");
    ScreenHarness::settle();
    QStringList rows = listRows();
    EXPECT_TRUE(rows.contains("    Kira = 1.000 TL")) << rows.join('\n').toStdString();
    EXPECT_FALSE(rows.contains("    Elektrik = 250 TL"));
    harness->navigator()->pop();
    ScreenHarness::settle();

    // Added while the analysis screen stays open and without a reload, so it can only turn up if
    // the tap reads the expenses afresh.
    expenses.add(std::nullopt, "Elektrik", "", 250, day(2024, 3, 1), false, false, {});
    click(screen, "pharmacy-tile-profit");
    ScreenHarness::settle();
    rows = listRows();
    EXPECT_TRUE(rows.contains("    Elektrik = 250 TL")) << rows.join('\n').toStdString();
    // 1000 for Kira and 250 for Elektrik.
    EXPECT_EQ(screen->profit().expenses, 1250);
    EXPECT_EQ(screen->profit().sgkReceivable, std::nullopt);  // SGK boxes closed
}

TEST_F(AnalysisScreenTest, ThresholdsDialogSavesWhatItReads) {
    store("reports/satis_tumu.xlsx", day(2024, 1, 1), day(2024, 12, 31));
    auto* screen = open();
    {
        DialogScript script;
        // The answer is queued before the click that opens the dialog.
        script.then([](QDialog& d) {
            EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Uyarı eşikleri");
            EXPECT_EQ(d.findChild<QLineEdit*>("f-dueSpikeFactor")->text(), "1,5");
            EXPECT_EQ(d.findChild<QLineEdit*>("f-overStockMonths")->text(), "6");
            EXPECT_EQ(
                DialogScript::textOf(d, "f-dataReminderDays-ipucu"),
                "Son veri yüklemesi bu kadar günden eskiyse yeni Botanik yedeği hatırlatılır. 0 yazarsanız "
                "kapanır.");
            // Covers several kinds of input at once: text that is no number, a decimal comma, a
            // zero that switches something off, and two limits that are equal.
            DialogScript::fill(d, "f-overStockMonths", "abc");
            DialogScript::fill(d, "f-dueSpikeFactor", "1,2");
            DialogScript::fill(d, "f-dataReminderDays", "0");
            DialogScript::fill(d, "f-abcA", "90");
            DialogScript::fill(d, "f-abcB", "90");
            DialogScript::pressButton(d, "dialog-confirm");
        });
        click(screen, "pharmacy-analysis-settings");
        ScreenHarness::settle();
        EXPECT_EQ(script.answered(), 1);
    }
    const PharmacySettings saved = repo.settings();
    // "abc" is not taken and the former 6 stays, while the other fields are saved all the same.
    EXPECT_EQ(saved.overStockMonths, 6);
    EXPECT_DOUBLE_EQ(saved.dueSpikeFactor, 1.2);
    EXPECT_EQ(saved.dataReminderDays, 0);
    EXPECT_EQ(saved.abcA, 90);
    // The second limit has to lie above the first: 90 typed into both is saved as 90 and 95.
    EXPECT_EQ(saved.abcB, 95);
    EXPECT_EQ(screen->settings(), saved);
    // The analysis on screen must use the new thresholds too, not just the store.
    EXPECT_EQ(screen->analysis().settings(), saved);
    // 0 days silences the stale-data reminder, however old the import.
    EXPECT_EQ(PharmacyDataReminder::current(QDateTime(QDate(2030, 1, 1), QTime(9, 0))), std::nullopt);

    // "Vazgeç" and a dismissed dialog change nothing, whatever was typed.
    for (const bool cancel : {true, false}) {
        DialogScript script;
        script.then([cancel](QDialog& d) {
            DialogScript::fill(d, "f-dueSpikeFactor", "3");
            // In the second round no button is pressed at all.
            if (cancel) DialogScript::pressButton(d, "dialog-cancel");
        });
        click(screen, "pharmacy-analysis-settings");
        ScreenHarness::settle();
        EXPECT_EQ(repo.settings(), saved);
        EXPECT_EQ(screen->settings(), saved);
    }

    // A store that refuses the write says so and keeps the thresholds in force.
    BoxStore::closeAll();
    // The same box is opened again as read-only, so the screen keeps running and only its next
    // write fails.
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("Kutu salt okunur.");
    BoxStore::openBox(PharmacyDataRepository::kBox, readOnly);
    DialogScript script;
    script.then([](QDialog& d) {
        DialogScript::fill(d, "f-expiryMonths", "12");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen, "pharmacy-analysis-settings");
    ScreenHarness::settle();
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    // The rest of the message comes from the failure itself, so only the beginning is fixed.
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "))
        << harness->snackTexts().last().toStdString();
    EXPECT_EQ(screen->settings(), saved);
}

TEST_F(AnalysisScreenTest, ReportGoesToThePrintDialogOrSaysWhyNot) {
    storeEverything();
    auto* screen = open();
    click(screen, "pharmacy-analysis-pdf");
    // The report is not ready when the click returns, hence the wait of up to 20 seconds.
    ASSERT_TRUE(waitFor([this] { return !pdf->printed.isEmpty(); }, 20000));
    EXPECT_EQ(pdf->printed[0].name, "Eczane Yönetim Raporu.pdf");
    // Reads the text back out of the finished PDF, so the title and the period are checked as they
    // were printed.
    const QString text = extractPdfPages(pdf->printed[0].pdf).join('\n');
    EXPECT_TRUE(text.contains("Eczane Yönetim Raporu"));
    const PharmacyData& data = screen->analysis().data();
    EXPECT_TRUE(text.contains("Dönem: " + formatDateShort(*data.periodStart) + " \u2013 " +
                              formatDateShort(*data.periodEnd)))
        << text.toStdString();

    // A missing font.
    QTemporaryDir empty;
    // An empty asset folder has no fonts, so the report fails before it gets as far as printing.
    AssetBundle::setRoot(empty.path());
    click(screen, "pharmacy-analysis-pdf");
    ASSERT_TRUE(waitFor([this] { return !harness->snackTexts().isEmpty(); }));
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Rapor hazırlanamadı: "))
        << harness->snackTexts().last().toStdString();
    // Put back before the next case, which would otherwise fail for the font again and never reach
    // the printer.
    AssetBundle::setRoot(QString());

    // The print itself fails.
    pdf->failWith = "Yazıcı bulunamadı";
    click(screen, "pharmacy-analysis-pdf");
    // The message about the font is still in the list, so the one about the printer is the second.
    ASSERT_TRUE(waitFor([this] { return harness->snackTexts().size() == 2; }, 20000));
    EXPECT_EQ(harness->snackTexts().last(), "Rapor hazırlanamadı: Yazıcı bulunamadı");
    // Still the one from the first click: neither of the failed attempts was recorded as printed.
    EXPECT_EQ(pdf->printed.size(), 1);
    EXPECT_EQ(top(), screen);
}

// Pictures for looking at the screen by eye (runs only with DAVO_SCREENSHOTS set to a folder).
TEST_F(AnalysisScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    // A fixed theme keeps the pictures comparable from one run to the next.
    applyAppTheme(Brightness::Light);
    auto* screen = open();
    harness->window()->resize(900, 700);
    ScreenHarness::settle();
    harness->window()->grab().save(folder + "/pharmacy-analysis-empty.png");
    // The empty state is captured first; the window is then dropped and a new one opened on the
    // filled store.
    harness.reset();
    storeEverything();
    screen = open();
    saveScreenshots(harness->window(), "pharmacy-analysis", 2400);
    DialogScript script;
    // The picture is taken inside the script because the dialog is only there while it is being
    // answered.
    script.then([&](QDialog& d) {
        d.adjustSize();
        d.grab().save(folder + "/pharmacy-thresholds.png");
    });
    click(screen, "pharmacy-analysis-settings");
    ScreenHarness::settle();
    click(screen, "pharmacy-analysis-pdf");
    ASSERT_TRUE(waitFor([this] { return !pdf->printed.isEmpty(); }, 20000));
    QFile out(folder + "/pharmacy-report.pdf");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // These are the bytes handed to the recording output, so the file shows the report just as it
    // would have gone to the printer.
    out.write(pdf->printed[0].pdf);
}
