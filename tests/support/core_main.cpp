// Test entry for the core layer: a GUI application without widgets, offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/area_logic.h"
#include "utils/pdf_text.h"

int main(int argc, char** argv) {
    // PDFs are read in a child started from this program, as the application does.
    if (davo::isPdfReaderMode(argc, argv)) return davo::runPdfReader(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    davo::registerAllAreaLogic();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
