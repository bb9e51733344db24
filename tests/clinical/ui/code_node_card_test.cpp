/*
 * Checks the card of one classification code, first from a hand-built CodeNodeInfo and then along
 * the two roads that lead to it from stored content: an entry opened with openContentItem and a
 * menu handed to the codeNodeCard hook. Taps are observed by putting recording callbacks in place
 * of the real screens, and a recording link opener in place of the browser, so a callback must be
 * installed before the click. The screen hooks are static and are therefore reset around each
 * test.
 */
#include "clinical/ui/code_node_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "clinical/icd11_uri.h"
#include "clinical/ui/clinical_ui.h"
#include "clinical/ui/code_item_screen.h"
#include "kb/code_list_store.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/kb_openers.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using namespace davo::test;

namespace {

struct CodeNodeCardTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingLinkOpener> links = std::make_shared<RecordingLinkOpener>();

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        KbScreens::resetForTests();
        SearchDrugScreens::resetForTests();
        LinkOpener::setInstance(links);
        // This one row is all the address table holds, so "1A00" is a known code and "ZZ99" an
        // unknown one.
        Icd11UriRepository::instance().setTableForTests({{"1A00", "257068234"}});
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The pages are destroyed before the hooks are reset, so no live widget can still call a
        // callback that refers to a test's locals.
        harness.reset();
        KbScreens::resetForTests();
        SearchDrugScreens::resetForTests();
        ShellFixture::TearDown();
    }
    static CodeNodeInfo info(CodeTree tree, const QString& code, int drugs = 0, int notes = 0) {
        CodeNodeInfo i;
        i.tree = tree;
        i.code = code;
        i.title = "Kolera";
        i.path = {"Bölüm 1", "Bağırsak enfeksiyonları"};
        for (int n = 0; n < drugs; ++n) {
            PaidDrug d;
            // The number completes a 13-digit barcode, so n = 1 gives 8690000000001; it has to
            // stay below 10 to keep that length.
            d.barcode = QString("869000000000%1").arg(n);
            d.name = QString("ÖRNEK İLAÇ %1").arg(n);
            // The product sits one step below the node: for "C09AA" its ATC code is "C09AA01".
            d.atc = code + "01";
            d.activeSubstance = "örnek etken";
            i.drugs << d;
        }
        for (int n = 0; n < notes; ++n) {
            ContentItem c;
            c.id = QString("not-%1").arg(n);
            c.title = QString("Kolera notu %1").arg(n);
            c.noteText = "Kolera hakkında.";
            i.notes << c;
        }
        return i;
    }
    // Puts the card on a page of its own and pushes that page on top of the earlier ones. The page
    // owns the card, so the returned pointer is good only as long as the page lives.
    CodeNodeCard* show(const CodeNodeInfo& i) {
        auto* page = new QWidget;
        auto* card = new CodeNodeCard(i, page);
        auto* column = new QVBoxLayout(page);
        column->addWidget(card);
        harness->push(page);
        return card;
    }
};

}  // namespace

TEST_F(CodeNodeCardTest, AtcCardListsDrugsBeforeNotesAndOpensBoth) {
    CodeNodeCard* card = show(info(CodeTree::atc, "C09AA", 2, 2));
    EXPECT_EQ(findByKey<QLabel>(card, "code-node-name")->text(), "Kolera");
    EXPECT_EQ(findByKey<QLabel>(card, "code-node-code")->text(), "C09AA");
    EXPECT_EQ(findByKey<QLabel>(card, "code-node-tree")->text(), "ATC");
    EXPECT_EQ(findByKey<QLabel>(card, "code-node-path")->text(), "Bölüm 1 › Bağırsak enfeksiyonları");
    EXPECT_EQ(findByKey(card, "code-node-uri"), nullptr);
    EXPECT_EQ(findByKey(card, "code-node-empty"), nullptr);
    QWidget* drug = findByKey(card, "code-node-drug-8690000000001");
    QWidget* note = findByKey(card, "code-node-note-not-0");
    ASSERT_TRUE(drug && note);
    // Both positions are mapped into the card's coordinates, because rows may have different
    // parents; the smaller y is the higher row.
    EXPECT_LT(drug->mapTo(card, QPoint()).y(), note->mapTo(card, QPoint()).y());

    QString openedDrug;
    // The hook must return a widget to show, and an empty one is enough. The lambda writes to a
    // local, which is valid because the click happens in this test.
    SearchDrugScreens::card() = [&](const SearchDrug& d) {
        openedDrug = d.barcode;
        return new QWidget;
    };
    QTest::mouseClick(drug, Qt::LeftButton);
    EXPECT_EQ(openedDrug, "8690000000001");

    std::optional<QString> highlighted;
    KbScreens::noteView() = [&](const ContentItem&, bool, const std::optional<QString>& h) {
        highlighted = h;
        return new QWidget;
    };
    QTest::mouseClick(note, Qt::LeftButton);
    // The drug's callback has run by the time its click returns, but the note's is waited for; an
    // empty optional means that it has not been called yet.
    ASSERT_TRUE(waitFor([&] { return highlighted.has_value(); }));
    EXPECT_EQ(*highlighted, "C09AA");  // the code first, then the title
}

TEST_F(CodeNodeCardTest, OnlyAKnownIcd11CodeShowsItsAddress) {
    // The code is given in lower case while the table has "1A00", so the lookup has to ignore
    // case.
    CodeNodeCard* icd11 = show(info(CodeTree::icd11, "1a00"));
    auto* uri = findByKey<QLabel>(icd11, "code-node-uri");
    ASSERT_NE(uri, nullptr);
    EXPECT_EQ(uri->text(), "http://id.who.int/icd/release/11/mms/257068234");
    // The label shows the identifier and the button opens a page for people to read; both
    // addresses end in the number from the table.
    click(icd11, "code-node-uri-open");
    ASSERT_EQ(links->openedUrls.size(), 1);
    EXPECT_EQ(links->openedUrls[0].toString(), "https://icd.who.int/browse/latestrelease/mms/en#257068234");
    // Without drugs or notes the card says so.
    EXPECT_NE(findByKey(icd11, "code-node-empty"), nullptr);

    // One ICD-11 code that is not in the table, then the known "1A00" under two other trees: the
    // tree has to match as well as the code.
    for (const CodeNodeInfo& i :
         {info(CodeTree::icd11, "ZZ99"), info(CodeTree::icd10, "1A00"), info(CodeTree::atc, "1A00")}) {
        CodeNodeCard* card = show(i);
        EXPECT_EQ(findByKey(card, "code-node-uri"), nullptr);
        EXPECT_EQ(findByKey(card, "code-node-uri-open"), nullptr);
    }
}

TEST_F(CodeNodeCardTest, CodeEntriesAndEmptyCodeMenusOpenTheirCards) {
    samplepack::loadSamplePack();
    // Fills the hooks that SetUp has emptied; the entry and the menu below are opened through
    // them.
    registerClinicalUi();
    const std::optional<ContentItem> entry = CodeListStore::byId("smp-atc-b01aa03");
    ASSERT_TRUE(entry);
    openContentItem(harness->navigator()->currentWidget(), *entry);
    auto* screen = qobject_cast<CodeItemScreen*>(harness->navigator()->currentWidget());
    ASSERT_NE(screen, nullptr);
    // The screen finds its node after it has been opened, so info() is read only once it is ready.
    ASSERT_TRUE(waitFor([&] { return screen->isReady(); }));
    ASSERT_TRUE(screen->info());
    EXPECT_EQ(screen->info()->code, "B01AA03");
    EXPECT_EQ(screen->findChild<AppBar*>()->title(), "B01AA03");
    EXPECT_NE(findByKey(screen, "code-node-card"), nullptr);

    // An entry that the classification does not cover shows its title alone.
    ContentItem stray = *entry;
    // Only the menu of the copy changes, so it is the place in the menu tree, not the title, that
    // ties an entry to its code.
    stray.menuNodeId = "smp-kod-listeleri";
    auto* alone = harness->push(new CodeItemScreen(stray));
    ASSERT_TRUE(waitFor([&] { return alone->isReady(); }));
    EXPECT_EQ(findByKey<QLabel>(alone, "code-item-title")->text(), entry->title);

    // This card is never put on a page, so the test itself has to own and delete it.
    std::unique_ptr<QWidget> menuCard(KbScreens::codeNodeCard()("smp-atc-b01"));
    ASSERT_NE(qobject_cast<CodeNodeCard*>(menuCard.get()), nullptr);
    EXPECT_EQ(static_cast<CodeNodeCard*>(menuCard.get())->info().code, "B01A");
    // For a menu that is no code node the hook returns null and not an empty card, so a caller has
    // to test the result.
    EXPECT_EQ(KbScreens::codeNodeCard()("smp-bilimsel"), nullptr);
}
