#include "kb/menu_search_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "core/box_store.h"
#include "core/document_store.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "kb/search_warmup.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/knowledge_fixture.h"
#include "support/pinned_clock.h"
#include "support/run_task.h"
#include "support/search_fixture.h"

using namespace davo;
using namespace davo::testing;

namespace {

// The sample knowledge base, searched with stand-in drug products.
struct MenuSearchControllerTest : KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        DocumentStore::reset();
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        openBoxes();
        samplepack::loadSamplePack();
        resetSearchCaches();
        test::pinClock();
    }
    void TearDown() override {
        DocumentStore::reset();
        resetSearchCaches();
        KnowledgeFixture::TearDown();
    }
    static void waitPastDelay() { test::passTime(MenuSearchController::kDelayMs); }
    static QStringList toolTitles(const MenuSearchController& c) {
        QStringList out;
        for (const ToolSearchEntry& e : c.toolHits()) out << (e.loginNeeded ? "🔒 " + e.title : e.title);
        return out;
    }
};

}  // namespace

TEST_F(MenuSearchControllerTest, SearchesOnceAfterThePauseForTheLastText) {
    MenuSearchController::Sources s = sourcesWithDrugs({});
    s.loadDocumentTexts = [] { return QHash<QString, QString>(); };  // no second search for documents
    MenuSearchController c(s, nullptr);
    QSignalSpy changed(&c, &MenuSearchController::changed);
    // Ten keystrokes well within 250 ms of each other start exactly one search.
    const QString word = QStringLiteral("kredi hesa");
    for (int i = 1; i <= word.size(); ++i) {
        c.setText(word.left(i));
        test::passTime(MenuSearchController::kDelayMs - 1);
    }
    EXPECT_TRUE(c.isWaiting());
    EXPECT_TRUE(c.toolHits().isEmpty());
    EXPECT_FALSE(c.active());
    EXPECT_EQ(changed.count(), 0);
    test::passTime(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(c.query(), word);
    EXPECT_TRUE(c.active());
    // A guest finds the card register too, as needing a login.
    EXPECT_EQ(toolTitles(c), QStringList({"Kredi Hesaplama", "🔒 Kredi Kartı Takibim"}));

    // Clearing the box empties every result one pause later.
    c.setText(QString());
    EXPECT_FALSE(c.toolHits().isEmpty());
    waitPastDelay();
    EXPECT_FALSE(c.active());
    EXPECT_TRUE(c.toolHits().isEmpty());
    EXPECT_TRUE(c.result().isEmpty());
    EXPECT_TRUE(c.drugHits().isEmpty());
}

TEST_F(MenuSearchControllerTest, LengthsDecideWhatIsSearched) {
    MenuSearchController c(sourcesWithDrugs(fakeDrugs(30, "MAJOR")), nullptr);
    struct Case {
        QString text;
        bool active;
        bool tools;
        bool knowledge;
        int drugs;
    };
    // One letter finds nothing; two letters tools and knowledge but no drugs; three add drugs.
    // Blanks around two letters still count as two.
    const QList<Case> cases{{"m", false, false, false, 0},
                            {"ma", true, true, true, 0},
                            {"  ma  ", true, true, true, 0},
                            {"maj", true, true, true, 30}};
    for (const Case& k : cases) {
        c.setText(k.text);
        runTask(c.run());
        SCOPED_TRACE(k.text.toStdString());
        EXPECT_EQ(c.query(), k.text);
        EXPECT_EQ(c.active(), k.active);
        EXPECT_EQ(!c.toolHits().isEmpty(), k.tools);
        EXPECT_EQ(!c.result().isEmpty(), k.knowledge);
        EXPECT_EQ(c.drugTotal(), k.drugs);
    }
    // The best 8 of 30 are kept; the count is all of them.
    EXPECT_EQ(c.drugHits().size(), 8);
    EXPECT_EQ(c.drugHits().first().name, "MAJOR 10 MG TABLET");
    // The knowledge search found the sample menu.
    ASSERT_FALSE(c.result().menus.isEmpty());
    EXPECT_EQ(c.result().menus.first().id, "smp-majistral");
}

TEST_F(MenuSearchControllerTest, WaitsForTheIndexBuildAndSearchesTheTextOfThatMoment) {
    PendingBuild build;
    int asked = 0;
    MenuSearchController::Sources s = sourcesWithDrugs({});
    s.prepareIndexes = [&](const auto&, const auto&, const auto&) -> std::optional<QFuture<void>> {
        ++asked;
        if (build.future().isFinished()) return std::nullopt;
        return build.future();
    };
    MenuSearchController c(s, nullptr);
    QSignalSpy changed(&c, &MenuSearchController::changed);
    // The first non-blank keystroke already starts the build.
    c.setText("ö");
    EXPECT_EQ(asked, 1);
    c.setText("örn");
    waitPastDelay();
    EXPECT_TRUE(c.busy());
    EXPECT_EQ(c.query(), "örn");
    EXPECT_EQ(changed.count(), 1);
    // Typing on while the build runs: the search ends with the text current when it is done.
    c.setText("örnek");
    build.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.busy() && c.query() == "örnek"; }));
    EXPECT_FALSE(c.result().noteHits.isEmpty());
}

TEST_F(MenuSearchControllerTest, ALongDrugListsBrandMapIsMadeOnAWorkerWhileTheSearchWaits) {
    // Over a list as long as the shipped one the brand map takes a noticeable time: the search
    // waits for a worker to make it instead of making it on the caller's thread, and finds what
    // the map made at once finds ("ZZYZX" is a brand of parasetamol here).
    const QList<PaidDrug> drugs = fakeDrugs(2500, "ZZYZX");
    MenuSearchController c(sourcesWithDrugs(drugs), nullptr);
    c.setText("zzyzx");
    waitPastDelay();
    EXPECT_TRUE(c.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.busy() && c.query() == "zzyzx"; }));

    MenuSearchController::Sources atOnce = sourcesWithDrugs(drugs);
    atOnce.drugs.prepare = nullptr;
    MenuSearchController plain(atOnce, nullptr);
    plain.setText("zzyzx");
    waitPastDelay();
    ASSERT_FALSE(plain.busy());
    ASSERT_TRUE(plain.result().hint);
    EXPECT_TRUE(plain.result().hint->contains("parasetamol"));
    EXPECT_EQ(c.result().hint, plain.result().hint);
    const auto ids = [](const MenuSearchController& m) {
        QStringList out;
        for (const auto& hit : m.result().noteHits) out << hit.item.id;
        for (const ContentItem& item : m.result().items) out << item.id;
        return out;
    };
    EXPECT_EQ(ids(c), ids(plain));
    EXPECT_EQ(c.drugTotal(), 2500);
}

TEST_F(MenuSearchControllerTest, ADrugSearchTypedBeforeTheListIsLoadedWaitsForAWorkerToLoadIt) {
    // The program's drug store with a long list still in its box, as just after start.
    DataBox& box = BoxStore::openBox("paid_drugs");
    for (const PaidDrug& d : fakeDrugs(2500, "ZZYZX"))
        box.put(
            d.barcode,
            QVariantMap{{"barcode", d.barcode}, {"name", d.name}, {"activeSubstance", *d.activeSubstance}});
    PaidDrugRepository& repo = PaidDrugRepository::instance();
    ASSERT_FALSE(repo.isLoaded());
    const auto found = [](const MenuSearchController& m) {
        QStringList out;
        for (const SearchDrug& d : m.drugHits()) out << d.barcode;
        out << QString::number(m.drugTotal()) << m.result().hint.value_or("-");
        for (const auto& hit : m.result().noteHits) out << hit.item.id;
        for (const ContentItem& item : m.result().items) out << item.id;
        return out;
    };

    MenuSearchController c(MenuSearchController::appSources(), nullptr);
    c.setText("zzyzx");
    // The first keystroke started the load on a worker; this thread decodes and indexes nothing,
    // and the search waits for the worker.
    EXPECT_FALSE(repo.isLoaded());
    waitPastDelay();
    EXPECT_TRUE(c.busy());
    EXPECT_FALSE(repo.isLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.busy() && c.query() == "zzyzx"; }));
    EXPECT_TRUE(repo.isLoaded());

    // The same as a search over the list loaded in place.
    repo.load();
    MenuSearchController inPlace(MenuSearchController::appSources(), nullptr);
    inPlace.setText("zzyzx");
    waitPastDelay();
    ASSERT_FALSE(inPlace.busy());
    EXPECT_EQ(found(c), found(inPlace));
    EXPECT_EQ(c.drugTotal(), 2500);
    ASSERT_TRUE(c.result().hint);
    EXPECT_TRUE(c.result().hint->contains("parasetamol"));
}

TEST_F(MenuSearchControllerTest, AKeystrokeBeforeALongItemListIsBuiltWaitsForAWorkerToBuildIt) {
    const QString menu = ContentRepository::all()->first().menuNodeId;
    for (int i = 0; i < 2500; ++i)
        putItem(note(QStringLiteral("uzun-%1").arg(i, 4, 10, QLatin1Char('0')), menu, i,
                     QStringLiteral("zebrafil notu %1").arg(i)));
    ContentRepository::invalidateCache();
    const auto found = [](const MenuSearchController& m) {
        QStringList out;
        for (const auto& hit : m.result().noteHits) out << hit.item.id;
        for (const ContentItem& item : m.result().items) out << item.id;
        return out;
    };

    MenuSearchController c(sourcesWithDrugs({}), nullptr);
    c.setText("zebrafil");
    waitPastDelay();
    // The box is decoded and listed on a worker; the search waits for it.
    EXPECT_TRUE(c.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.busy() && c.query() == "zebrafil"; }));

    // The same as a search over the list built at once.
    ContentRepository::invalidateCache();
    ContentRepository::all();
    MenuSearchController inPlace(sourcesWithDrugs({}), nullptr);
    inPlace.setText("zebrafil");
    waitPastDelay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inPlace.busy() && inPlace.query() == "zebrafil"; }));
    EXPECT_FALSE(found(c).isEmpty());
    EXPECT_EQ(found(c), found(inPlace));
}

TEST_F(MenuSearchControllerTest, AControllerGoneDuringTheBuildEndsItsSearchQuietly) {
    PendingBuild build;
    MenuSearchController::Sources s = sourcesWithDrugs({});
    s.prepareIndexes = [&](const auto&, const auto&, const auto&) -> std::optional<QFuture<void>> {
        return build.future();
    };
    auto* c = new MenuSearchController(s, nullptr);
    int notified = 0;
    QObject::connect(c, &MenuSearchController::changed, [&] { ++notified; });
    c->setText("örnek");
    waitPastDelay();
    ASSERT_TRUE(c->busy());
    delete c;
    build.finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(notified, 1);
}

TEST_F(MenuSearchControllerTest, DocumentTextsLoadedAfterTheFirstSearchRunItAgain) {
    for (const bool withTexts : {true, false}) {
        SCOPED_TRACE(withTexts);
        QHash<QString, QString> loaded;
        MenuSearchController::Sources s = sourcesWithDrugs({});
        int loads = 0;
        s.documentTexts = [&] { return loaded; };
        s.loadDocumentTexts = [&] {
            ++loads;
            if (withTexts) loaded.insert("doc-1", "örnek belge metni");
            return loaded;
        };
        MenuSearchController c(s, nullptr);
        QSignalSpy changed(&c, &MenuSearchController::changed);
        c.setText("örnek");
        waitPastDelay();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }));
        EXPECT_EQ(changed.count(), withTexts ? 2 : 1);
        EXPECT_EQ(c.documentTexts().size(), withTexts ? 1 : 0);
        // A later search loads nothing again.
        c.setText("örnek ");
        waitPastDelay();
        EXPECT_EQ(loads, 1);
    }
}
