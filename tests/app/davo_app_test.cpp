/*
 * Shows the application window, waits until it is exposed, then checks its title and that the
 * placeholder label is visible.
 */
#include "app/davo_app.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

TEST(DavoApp, ShowsTitledWindowWithShellPlace) {
    davo::DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "DAVO");
    auto* title = window.findChild<QLabel*>("shell-placeholder-title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
}
