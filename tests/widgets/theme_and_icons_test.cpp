/*
 * Checks that icon names resolve to drawable glyphs with a fallback, and that the light and dark
 * themes take their bar, button and window colours from the expected scheme roles.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/app_theme.h"
#include "widgets/material_icons.h"

using namespace davo;

TEST(MaterialIcons, LooksUpByNameWithFallback) {
    ASSERT_FALSE(MaterialIcons::family().isEmpty());
    EXPECT_EQ(MaterialIcons::glyph("search"), QString(QChar(0xe8b6)));
    EXPECT_EQ(MaterialIcons::glyph("add"), QString(QChar(0xe145)));
    EXPECT_FALSE(MaterialIcons::contains("no_such_icon"));
    EXPECT_EQ(MaterialIcons::glyph("no_such_icon"), MaterialIcons::glyph("help_outline"));
    // The glyph really draws something.
    const QImage img = MaterialIcons::pixmap("search", Qt::black, 24).toImage();
    bool inked = false;
    // Stops at the first pixel with any opacity. An empty image has no rows to visit, so inked
    // stays false and the test fails.
    for (int y = 0; y < img.height() && !inked; ++y)
        for (int x = 0; x < img.width() && !inked; ++x) inked = qAlpha(img.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

TEST(AppTheme, LightAndDarkBars) {
    const AppTheme light = buildAppTheme(Brightness::Light);
    const AppTheme dark = buildAppTheme(Brightness::Dark);
    EXPECT_EQ(light.appBarBackground, light.scheme.primary);
    EXPECT_EQ(light.appBarForeground, QColor(Qt::white));
    EXPECT_EQ(dark.appBarBackground, dark.scheme.surfaceContainerHigh);
    EXPECT_EQ(dark.appBarForeground, dark.scheme.onSurface);
    EXPECT_EQ(light.fabForeground, QColor(Qt::white));
    EXPECT_EQ(dark.fabBackground, dark.scheme.primaryContainer);
    EXPECT_EQ(light.palette.color(QPalette::Window), light.scheme.surface);
    EXPECT_NE(light.scheme.surface, dark.scheme.surface);
    applyAppTheme(Brightness::Dark);
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    // Leaves Light as the current theme, because the applied theme outlives this test and later
    // tests in the same process would otherwise see Dark.
    applyAppTheme(Brightness::Light);
}
