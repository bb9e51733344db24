/*
 * Drives the related notes panel through loading, done and failed by replacing the two hooks it
 * depends on. The preparer hands over a future for the search indexes, or nothing if there is no
 * wait, and only then does the link gather the notes. Both hooks are shared by the whole process,
 * so a test sets them before show() and TearDown puts them back.
 */
#include "drugs/ui/drug_related_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPromise>

#include "kb/ui/related_notes.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using davo::test::click;
using davo::test::findByKey;
using davo::test::ScreenHarness;
using davo::test::waitFor;

namespace {

PaidDrug drug() {
    PaidDrug d;
    d.barcode = "8690000000001";
    d.name = "ÖRNEK";
    d.activeSubstance = QStringLiteral("Demir");
    return d;
}

// total and shown differ on purpose: the heading counts the matches found, while only some of them
// are listed as hits.
DrugRelatedNotes::Section section(const QString& id, const QString& title, int total, int shown) {
    DrugRelatedNotes::Section s{id, title, total, {}};
    for (int i = 0; i < shown; ++i) {
        ContentItem item;
        item.id = id + QString::number(i);
        item.title = QStringLiteral("Not %1").arg(i);
        s.hits.append({item, QStringLiteral("MEVZUAT › SGK SUT")});
    }
    return s;
}

struct DrugRelatedPanelTest : DavoTest {
    ScreenHarness harness;
    // The other links were wired once at start and other tests rely on them: only this one goes back.
    DrugCardLinks::RelatedNotes wiredRelatedNotes = DrugCardLinks::relatedNotes();
    void TearDown() override {
        // The panels go first, while the hooks they were built with are still in place.
        harness.navigator()->popToFirst();
        ScreenHarness::settle();
        RelatedNotesScreen::setPreparerForTests({});
        DrugCardLinks::relatedNotes() = wiredRelatedNotes;
        DavoTest::TearDown();
    }
    DrugRelatedPanel* show() { return harness.push(new DrugRelatedPanel(drug())); }
};

}  // namespace

TEST_F(DrugRelatedPanelTest, LoadsAfterTheIndexesThenShowsSectionsAndButtons) {
    // QPromise can only be moved, so a shared pointer lets the test finish the same promise whose
    // future the preparer hands out.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    RelatedNotesScreen::setPreparerForTests([promise] { return std::optional(promise->future()); });
    int gathered = 0;
    DrugCardLinks::relatedNotes() = [&gathered](const PaidDrug&) {
        ++gathered;
        return DrugRelatedNotes{{section("sut", "SUT maddeleri", 7, 5)}, {"demir"}};
    };
    auto* panel = show();
    EXPECT_TRUE(findByKey(panel, "drug-related-loading"));
    EXPECT_EQ(gathered, 0);
    promise->finish();
    // The end of the future reaches the panel through the event loop, so the state has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return panel->state() == DrugRelatedPanel::State::Done; }));
    EXPECT_EQ(gathered, 1);
    EXPECT_FALSE(findByKey(panel, "drug-related-loading"));
    const QWidget* sut = findByKey(panel, "drug-section-sut");
    ASSERT_TRUE(sut);
    // The heading shows the total of 7, although only 5 hits were supplied.
    EXPECT_EQ(sut->findChildren<QLabel*>().first()->text(), "SUT maddeleri (7)");
    // Hit keys use the section's id and the index from 0, so the fifth and last hit is number 4.
    EXPECT_TRUE(findByKey(panel, "drug-hit-sut-4"));
    EXPECT_TRUE(findByKey(panel, "drug-related-search"));

    click(panel, "drug-related-check");
    ScreenHarness::settle();
    EXPECT_EQ(harness.navigator()->top()->objectName(), "prescription-check-screen");  // wired at start
}

TEST_F(DrugRelatedPanelTest, EmptyAndFailedStates) {
    // An empty optional means there is nothing to wait for, so the panel is already done when
    // show() returns.
    RelatedNotesScreen::setPreparerForTests([] { return std::optional<QFuture<void>>(); });
    // A three-letter substance gives no keyword: no search button, the check stays.
    DrugCardLinks::relatedNotes() = [](const PaidDrug&) { return DrugRelatedNotes{}; };
    auto* empty = show();
    ASSERT_EQ(empty->state(), DrugRelatedPanel::State::Done);
    EXPECT_EQ(findByKey<QLabel>(empty, "drug-related-empty")->text(),
              "Bu ilaç/etken madde için başka bölümlerde ilgili not bulunamadı.");
    // The search button depends on the keywords in the gathered result, and an empty result brings
    // none.
    EXPECT_FALSE(findByKey(empty, "drug-related-search"));
    EXPECT_TRUE(findByKey(empty, "drug-related-check"));

    DrugCardLinks::relatedNotes() = [](const PaidDrug&) -> DrugRelatedNotes {
        throw std::runtime_error("arama");
    };
    auto* failed = show();
    // An exception from the link ends in a message inside the panel and must not leave it.
    EXPECT_EQ(findByKey<QLabel>(failed, "drug-related-error")->text(), "İlgili bilgiler şu an yüklenemedi.");
    EXPECT_FALSE(findByKey(failed, "drug-related-check"));
}
