/*
 * Exercises the button that looks up notes for a phrase and the screen it opens, over the sample
 * pack. Each test puts a button on the harness's navigator, clicks it and inspects the screen that
 * lands on top. Index building is steered through a static preparer hook, whose PendingBuild
 * future stays open until the test finishes it. The hook and the search caches outlive a single
 * test, so the fixture clears them on the way out.
 */
#include "kb/ui/related_notes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "core/document_store.h"
#include "kb/search_warmup.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/search_fixture.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"

using namespace davo;
using namespace davo::test;
using davo::testing::PendingBuild;

namespace {

struct RelatedNotesTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        ShellFixture::SetUp();
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        resetSearchCaches();
        KbScreens::resetForTests();
        harness = std::make_unique<ScreenHarness>(QSize(900, 700));
    }
    // The harness goes first, so the screens are destroyed while the stores, caches and opener
    // hooks they were built on still stand. The empty preparer removes a lambda that refers to a
    // local of the test body.
    void TearDown() override {
        harness.reset();
        RelatedNotesScreen::setPreparerForTests({});
        KbScreens::resetForTests();
        resetSearchCaches();
        DocumentStore::reset();
        ShellFixture::TearDown();
    }
    RelatedNotesScreen* openFrom(RelatedNotesButton* button) {
        // The button itself is pushed as the bottom screen, and the click is looked up by key
        // below whatever is on top. The cast gives null when the click opened something else,
        // hence the null checks in the callers.
        harness->push(button);
        click(harness->navigator()->top(), "related-notes");
        return qobject_cast<RelatedNotesScreen*>(harness->navigator()->top());
    }
};

}  // namespace

TEST_F(RelatedNotesTest, TheButtonOpensTheScreenTitledRelatedNotesWhateverItsLabel) {
    auto* button = new RelatedNotesButton("majistral", "Bu konuda", false);
    EXPECT_EQ(button->text(), "Bu konuda: \"majistral\"");
    RelatedNotesScreen* screen = openFrom(button);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "İlgili notlar");
    EXPECT_EQ(screen->findChild<AppBar*>()->title(), "İlgili notlar");
    EXPECT_EQ(findByKey<QLineEdit>(screen, "related-notes-search")->text(), "majistral");
    // The plain search over the knowledge base: the sample's compounding notes.
    EXPECT_FALSE(screen->result().isEmpty());
    EXPECT_NE(findByKey(screen, "arama-sonuclari"), nullptr);

    // A compact button shows no text; its tooltip carries the label and the phrase.
    RelatedNotesButton compact("alkol", "İlgili notlar", true);
    EXPECT_TRUE(compact.text().isEmpty());
    EXPECT_EQ(compact.toolTip(), "İlgili notlar: \"alkol\"");
}

TEST_F(RelatedNotesTest, ShowsProgressWhileTheIndexesAreBuiltThenTheResults) {
    PendingBuild build;
    RelatedNotesScreen::setPreparerForTests([&]() -> std::optional<QFuture<void>> {
        // No future means there is nothing to wait for; a future means a build is under way.
        if (build.future().isFinished()) return std::nullopt;
        return build.future();
    });
    RelatedNotesScreen* screen = openFrom(new RelatedNotesButton("örnek", "İlgili notlar", false));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->busy());
    EXPECT_NE(findByKey(screen, "related-notes-busy"), nullptr);
    EXPECT_EQ(findByKey(screen, "arama-sonuclari"), nullptr);
    build.finish();
    ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
    ScreenHarness::settle();
    EXPECT_EQ(findByKey(screen, "related-notes-busy"), nullptr);
    EXPECT_FALSE(screen->result().noteHits.isEmpty());
}

TEST_F(RelatedNotesTest, ClearingTheFieldShowsTheEmptyText) {
    RelatedNotesScreen* screen = openFrom(new RelatedNotesButton("örnek", "İlgili notlar", false));
    // One letter is enough to get an empty result, shown with this screen's own wording.
    typeInto(screen, "related-notes-search", "x");
    ScreenHarness::settle();
    EXPECT_TRUE(screen->result().isEmpty());
    EXPECT_EQ(findByKey<QLabel>(screen, "arama-bos")->text(),
              "Bu konuda not bulunamadı. Arama kutusundaki kelimeleri değiştirmeyi deneyin.");
}

TEST_F(RelatedNotesTest, AScreenClosedDuringTheBuildSearchesNoMore) {
    PendingBuild build;
    RelatedNotesScreen::setPreparerForTests([&]() -> std::optional<QFuture<void>> { return build.future(); });
    RelatedNotesScreen* screen = openFrom(new RelatedNotesButton("örnek", "İlgili notlar", false));
    ASSERT_NE(screen, nullptr);
    // The pop is settled before the build finishes, so the completion arrives when the screen has
    // already left the navigator; the second settle lets that completion be delivered.
    harness->navigator()->pop();
    ScreenHarness::settle();
    build.finish();
    ScreenHarness::settle();
    SUCCEED();  // no crash: the finished build found no screen to fill
}
