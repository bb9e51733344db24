// Test entry for the core layer: a GUI application without widgets, offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/area_logic.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    davo::registerAllAreaLogic();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
