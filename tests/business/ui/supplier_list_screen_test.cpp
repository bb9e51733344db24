/*
 * Checks the supplier list in its two modes, managing and picking, together with the dialog that
 * adds or edits a supplier. Tests store suppliers through the repository, act on the list through
 * row actions and scripted dialog steps, and then compare the repository with what the screen
 * holds. Dialog steps are queued before the action that opens the dialog.
 */
#include "business/ui/supplier_list_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "business/supplier.h"
#include "core/box_store.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"

using namespace davo;
using namespace davo::test;

namespace {

// Opens only the supplier box; the harness is built later, by open() or by the test itself.
struct SupplierListScreenTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    SupplierRepository repo;
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(SupplierRepository::kBox);
    }
    void TearDown() override {
        // Destroys the widgets before the base class takes down the storage they read from.
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    SupplierListScreen* open(bool pick) {
        harness = std::make_unique<ScreenHarness>(QSize(700, 800));
        return harness->push(new SupplierListScreen(pick));
    }
    // Several rounds, because closing a dialog can queue further work such as a list reload.
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(SupplierListScreenTest, RowsShowTheSubtitleAndEditWritesThrough) {
    const Supplier ali = repo.add("Ali Depo", QString("0212"), 1250.0, QString("Cuma"));
    repo.add("Beta", std::nullopt, std::nullopt, std::nullopt);
    auto* screen = open(false);
    EXPECT_EQ(screen->list()->appBar()->title(), "Depo/Firma Listesi");
    ASSERT_EQ(screen->list()->rows().size(), 2);
    auto* line = findByKey<QLabel>(screen->list()->rows()[0], "tedarikci-alt");
    ASSERT_NE(line, nullptr);
    // The filled-in optional fields are joined with a middle dot. With none of them, as for the
    // second supplier, there is no label at all.
    EXPECT_EQ(line->text(), "0212 · Cari: 1.250,00 TL · Cuma");
    EXPECT_EQ(findByKey<QLabel>(screen->list()->rows()[1], "tedarikci-alt"), nullptr);

    // The edit dialog starts from the record; a blank name is refused and the dialog stays.
    DialogScript script;
    script.then([](QDialog& d) {
        EXPECT_EQ(DialogScript::textOf(d, "f-tedarikci-bakiye"), "1.250,00");
        // Spaces alone count as blank, so the name is trimmed before it is checked as well as
        // before it is stored.
        DialogScript::fill(d, "f-tedarikci-ad", "   ");
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_TRUE(d.isVisible());
        DialogScript::fill(d, "f-tedarikci-ad", " Ali Ecza Deposu ");
        // An emptied balance is stored as no value, which is not the same as a balance of zero.
        DialogScript::fill(d, "f-tedarikci-bakiye", "");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    screen->list()->rows()[0]->findChild<EntityRowActions*>()->choose("Düzenle");
    settleAll();
    // value(0) yields a default supplier on an empty list, so a lost record shows up as failed
    // checks and not as a crash.
    const Supplier edited = repo.all().value(0);
    // The same id shows that the edit changed the record in place.
    EXPECT_EQ(edited.id, ali.id);
    EXPECT_EQ(edited.name, "Ali Ecza Deposu");
    EXPECT_FALSE(edited.runningBalance.has_value());
    EXPECT_EQ(screen->suppliers().value(0).name, "Ali Ecza Deposu");
}

TEST_F(SupplierListScreenTest, PickModeReturnsANewSupplierAtOnce) {
    repo.add("Beta", std::nullopt, std::nullopt, std::nullopt);
    harness = std::make_unique<ScreenHarness>(QSize(700, 800));
    auto* screen = new SupplierListScreen(true);
    // Pushed directly, as open() would drop the future that carries the chosen id.
    QFuture<QVariant> result = harness->navigator()->push(screen);
    ScreenHarness::settle();
    EXPECT_EQ(screen->list()->appBar()->title(), "Depo/Firma Seç");
    // No row menu in pick mode: a chevron instead.
    const auto* rowMenu = screen->list()->rows()[0]->findChild<EntityRowActions*>();
    // Either no menu object or a hidden one will do.
    EXPECT_TRUE(!rowMenu || !rowMenu->isVisibleTo(screen->list()->rows()[0]));
    EXPECT_NE(findByKey<QLabel>(screen->list()->rows()[0], "tedarikci-sec"), nullptr);

    DialogScript script;
    script.then([](QDialog& d) {
        DialogScript::fill(d, "f-tedarikci-ad", "Yeni Depo");
        // A phone number of spaces only is stored as no value.
        DialogScript::fill(d, "f-tedarikci-telefon", "  ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen->list(), "liste-ekle");
    settleAll();
    // Reading the result of an unfinished future would block, so the test stops here first.
    ASSERT_TRUE(result.isFinished());
    const QString id = result.result().toString();
    const QList<Supplier> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    const Supplier added = all[1];
    EXPECT_EQ(added.name, "Yeni Depo");
    EXPECT_EQ(id, added.id);
    EXPECT_FALSE(added.phone.has_value());
}

TEST_F(SupplierListScreenTest, AFailedWriteKeepsTheDialogAndItsInput) {
    auto* screen = open(false);
    QString shownAfterFailure;
    DialogScript script;
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "f-tedarikci-ad", "Gama");
        // Closing the box makes the save fail while the dialog is open; the text is read inside
        // the step, before the dialog goes away.
        BoxStore::box(SupplierRepository::kBox).close();
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_TRUE(d.isVisible());
        shownAfterFailure = DialogScript::textOf(d, "f-tedarikci-ad");
    });
    click(screen->list(), "liste-ekle");
    settleAll();
    EXPECT_EQ(shownAfterFailure, "Gama");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().first().startsWith("Kaydedilemedi: "));
}
