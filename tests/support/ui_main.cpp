// Test entry for screens and widgets: a widget application, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>

#include "app/area_logic.h"
#include "ui/shell/area_registrations.h"
#include "utils/pdf_fonts.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    davo::registerAreas();
    davo::registerAllAreaLogic();
    // As the program does at start, before any window draws.
    davo::registerPdfFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
