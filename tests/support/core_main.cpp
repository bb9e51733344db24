// Test entry for the core layer: a GUI application without widgets, offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QThreadPool>
#include <cstdio>

#include "app/area_logic.h"
#include "catalogue/tool_catalogue.h"
#include "reminders/reminder_sources.h"
#include "utils/pdf_text.h"

int main(int argc, char** argv) {
    // PDFs are read in a child started from this program, as the application does.
    if (davo::isPdfReaderMode(argc, argv)) return davo::runPdfReader(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Idle pool threads never end: a thread ending runs the crypto library's thread clean-up
    // under a global lock, and a test that forks at that moment leaves its child that lock held.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    davo::registerAllAreaLogic();
    // A catalogue file that cannot be read, or a reminder source without its catalogue row (or the
    // other way round), stops the tests before they start.
    const QStringList unmatched = davo::ToolCatalogue::errors() + davo::ReminderSources::unmatched();
    if (!unmatched.isEmpty()) {
        std::fprintf(stderr, "Araç kataloğu: %s\n", qPrintable(unmatched.join(QStringLiteral(", "))));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
