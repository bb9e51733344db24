/*
 * Checks a card that joins a work list text with the open design notes and copies chosen items to
 * the clipboard. Each test builds the strip with make(), hands it a text through setFileText() and
 * reads back the merged list, the selection or the clipboard. The asset root points to a temporary
 * folder, so the strip starts without a list file.
 */
#include "feedback/ui/work_list_strip.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/box_store.h"
#include "feedback/tasarim_notu.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using test::ScreenHarness;

namespace {

struct WorkListStripTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("tasarim_notlari");
        AssetBundle::setRoot(dir.path());  // no "assets/is_listesi.md" there
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        harness.reset();
        // The root is shared by the whole process, so it is put back before the temporary folder
        // goes away.
        AssetBundle::setRoot({});
        DavoTest::TearDown();
    }
    WorkListStrip* make() {
        auto* host = harness->push(new QWidget);
        auto* strip = new WorkListStrip(host);
        (new QVBoxLayout(host))->addWidget(strip);
        ScreenHarness::settle();
        return strip;
    }
};

}  // namespace

TEST_F(WorkListStripTest, WithoutTheFileTheCardStaysEmptyEvenWithOpenNotes) {
    TasarimNotuRepository::Yeni y;
    y.metin = "Açık bir tasarım notu";
    y.tur = "hata";
    // Stored before make(), so the strip could already see the note when it is built.
    TasarimNotuRepository::instance().ekle(y);
    WorkListStrip* strip = make();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->merged().open(), 0);

    // This text has no open work section, so the one merged section comes from the design note.
    // Having a text at all is what lets the notes appear.
    strip->setFileText("# yok\n");
    ASSERT_EQ(strip->merged().sections.size(), 1);
    EXPECT_EQ(strip->merged().sections[0].title, "0 · Programdan gelen tasarım notları");
    EXPECT_TRUE(strip->isVisible());
}

TEST_F(WorkListStripTest, CopiesTheSelectedItemsAsBullets) {
    WorkListStrip* strip = make();
    strip->setFileText("## AÇIK İŞLER\n### Veri\n- [ ] **Paket** yayımlanacak\n- [ ] Adres\n- [ ] Üçüncü\n");
    strip->toggle();
    // Items are selected by their plain text: the file has "**Paket**", but the key and the copied
    // line have no asterisks.
    strip->setSelected("Paket yayımlanacak", true);
    strip->setSelected("Adres", true);
    strip->copySelected();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "• Paket yayımlanacak\n• Adres");
    EXPECT_EQ(harness->snackTexts().value(0), "2 madde kopyalandı.");
    // Adds the third item to the two already selected, giving 3 without counting any twice.
    strip->selectAll();
    EXPECT_EQ(strip->selection().size(), 3);
}
