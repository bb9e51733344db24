// Test entry for screens and widgets: a widget application, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <QThreadPool>
#include <cstdio>

#include "app/area_logic.h"
#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"
#include "kb/ui/kb_openers.h"
#include "reminders/reminder_sources.h"
#include "ui/kit/material_icons.h"
#include "utils/pdf_fonts.h"
#include "utils/pdf_text.h"

namespace {

// Screens, tools, settings rows and the links between areas are wired once at start; a test may
// replace or clear some of them. Wiring them again after each test keeps every test's start the
// program's, whatever ran before it.
struct RewireAreasAfterEachTest : ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { davo::registerAreas(); }
};

}  // namespace

int main(int argc, char** argv) {
    // PDFs are read in a child started from this program, as the application does.
    if (davo::isPdfReaderMode(argc, argv)) return davo::runPdfReader(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Idle pool threads never end: a thread ending runs the crypto library's thread clean-up
    // under a global lock, and a test that forks at that moment leaves its child that lock held.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    davo::registerAreas();
    davo::registerAllAreaLogic();
    // As the program has it, every slot of the tool catalogue is filled: a tool, search row, tile
    // or reminder prefix left without its screen, or a reminder source without its row, stops the
    // tests before they start.
    QStringList empty = davo::ToolScreens::unfilled() + davo::toolSearchRowsWithoutScreen() +
                        davo::ReminderSources::unmatched();
    if (!davo::KbAreaHooks::packDownload()) empty << QStringLiteral("belge indirme");
    if (!empty.isEmpty()) {
        std::fprintf(stderr, "Ekransız bırakılanlar: %s\n", qPrintable(empty.join(QStringLiteral(", "))));
        return 1;
    }
    // As the program does at start, before any window draws.
    davo::registerPdfFonts();
    // The icon font is read once per process, as the program does at start; read later, it could
    // meet a test that points the assets at an empty folder and stay missing for every test after.
    davo::MaterialIcons::family();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RewireAreasAfterEachTest);
    return RUN_ALL_TESTS();
}
