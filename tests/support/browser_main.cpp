// Test entry for the real embedded browser: a widget application on the X display that
// xvfb-run gives; without a display the tests skip themselves.
#include <gtest/gtest.h>

#include <QApplication>

#include "utils/platform/webengine/web_engine_browser.h"

int main(int argc, char** argv) {
    davo::WebEngineBrowser::install();
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
