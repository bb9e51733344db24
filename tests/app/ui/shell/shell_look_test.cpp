/*
 * Builds the shell at three widths in both themes, unfolds a tool in its side menu and checks that
 * no visible row reaches past the right edge of the scroll area. The same shell then runs a menu
 * search, and both states can be saved as pictures. The fixture loads the sample pack and sets the
 * tool counts and sub-entries before a shell is made. A pass builds its own harness and drops it
 * at the end, so two shells are not alive together.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>

#include "app/ui/shell/kabuk.h"
#include "app/ui/shell/yan_menu.h"
#include "core/document_store.h"
#include "kb/menu_search_controller.h"
#include "kb/search_warmup.h"
#include "kb/ui/kb_openers.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/pinned_clock.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// The shell over the sample knowledge base at the widths and themes the pharmacist meets. With
// DAVO_SCREENSHOTS set to a folder, each state is also saved there as a picture.
struct ShellLookTest : ShellFixture {
    // Reset at the end of a pass and again in TearDown, which covers a pass that an ASSERT left
    // early.
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        resetSearchCaches();
        KbScreens::resetForTests();
        ToolScreens::setCount("HASTA TAKİP ASİSTANI", [] { return 3; });
        ToolScreens::setSubEntries("HESAPLAMALAR", [] {
            return QList<AracMaddesi>{{"Kreatinin Klirensi (Cockcroft-Gault) Hesaplama", {}},
                                      {"Kredi Hesaplama", {}}};
        });
    }
    void TearDown() override {
        // The window goes first, while the boxes and the theme its widgets were built from are
        // still in place.
        harness.reset();
        applyAppTheme(Brightness::Light);
        KbScreens::resetForTests();
        resetSearchCaches();
        DocumentStore::reset();
        ShellFixture::TearDown();
    }
    static void save(QWidget* w, const QString& name) {
        if (pictureFolder().isEmpty()) return;
        w->grab().save(pictureFolder() + "/" + name + ".png");
    }
};

}  // namespace

TEST_F(ShellLookTest, SideMenuRowsFitTheirColumnAtEveryWidthAndTheme) {
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        for (const int width : {1280, 1000, 700}) {
            const QString name =
                QString("shell-%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(width);
            SCOPED_TRACE(name.toStdString());
            harness = std::make_unique<ScreenHarness>(QSize(width, 820));
            Kabuk* shell = harness->push(new Kabuk);
            ScreenHarness::settle();
            // A narrow shell needs its menu button pressed first; with the menu closed its rows
            // would be invisible and the loop below would skip them.
            if (!shell->isWide()) {
                click(shell, "kabuk-menu-dugmesi");
                ScreenHarness::settle();
            }
            // Selecting the tool unfolds its entries, so the long creatinine title from SetUp is
            // among the measured rows.
            shell->sideMenu()->setSelection(std::nullopt, QString("HESAPLAMALAR"));
            ScreenHarness::settle();
            auto* area = shell->sideMenu()->findChild<QScrollArea*>("yan-menu-kaydirma");
            ASSERT_NE(area, nullptr);
            const int room = area->viewport()->width();
            int rows = 0;
            for (YanMenuRow* row : shell->sideMenu()->findChildren<YanMenuRow*>()) {
                if (!row->isVisible()) continue;
                ++rows;
                // The row's right edge is mapped into the viewport: a row starting at 8 and 240
                // wide ends at 248, which fits only if room is at least 248.
                EXPECT_LE(row->mapTo(area->viewport(), QPoint(row->width(), 0)).x(), room)
                    << row->objectName().toStdString();
            }
            // Without this count a menu with no visible rows would pass, since the loop would have
            // measured nothing.
            EXPECT_GT(rows, 10);
            save(harness->window(), name);

            // The results of a search, in the same frame.
            shell->cekmeceyiKapat();
            pinClock();
            typeInto(shell, "home-search", "majistral");
            test::passTime(MenuSearchController::kDelayMs);
            save(harness->window(), name + "-arama");
            harness.reset();
        }
    }
}
