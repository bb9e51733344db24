#include "ui/kit/navigator.h"

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <QSignalSpy>

#include "support/ui_test_helpers.h"

using namespace davo;

TEST(Navigator, PushAndPopCarryNamesAndResults) {
    Navigator nav;
    QSignalSpy names(&nav, &Navigator::currentRouteNameChanged);
    nav.push(new QWidget, "/");
    auto* tool = new QWidget;
    QFuture<QVariant> toolResult = nav.push(tool, "arac:kredi");
    QFuture<QVariant> sub = nav.push(new QWidget, "arac:kredi/Tablo");

    EXPECT_EQ(nav.depth(), 3);
    EXPECT_EQ(nav.currentRouteName(), "arac:kredi/Tablo");
    EXPECT_TRUE(nav.pop(42));
    ASSERT_TRUE(sub.isFinished());
    EXPECT_EQ(sub.result().toInt(), 42);
    EXPECT_EQ(nav.currentWidget(), tool);
    EXPECT_EQ(nav.currentRouteName(), "arac:kredi");

    EXPECT_FALSE(nav.popScreen(new QWidget(&nav)));  // not on top: nothing happens
    EXPECT_TRUE(nav.popScreen(tool));
    EXPECT_FALSE(toolResult.result().isValid());

    // The first route stays.
    EXPECT_FALSE(nav.pop());
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(names.count(), 5);
    EXPECT_EQ(names.last().first().toString(), "/");
}

TEST(Navigator, PopUntilAndUnnamedRoutes) {
    Navigator nav;
    nav.push(new QWidget, "/");
    nav.push(new QWidget, "menu:1");
    nav.push(new QWidget);
    EXPECT_TRUE(nav.currentRouteName().isNull());
    nav.push(new QWidget, "menu:2");
    nav.popUntil([](const QString& name, QWidget*) { return name == "menu:1"; });
    EXPECT_EQ(nav.routeNames(), QStringList({"/", "menu:1"}));
    nav.popToFirst();
    EXPECT_EQ(nav.routeNames(), QStringList({"/"}));
}

TEST(Navigator, AwaitedRouteEndsWhenNavigatorGoes) {
    auto nav = std::make_unique<Navigator>();
    nav->push(new QWidget, "/");
    QFuture<QVariant> open = nav->push(new QWidget, "x");
    nav.reset();
    ASSERT_TRUE(open.isFinished());
    EXPECT_FALSE(open.result().isValid());
}

TEST(Navigator, OfFindsTheNavigatorAboveAScreen) {
    test::ScreenHarness h;
    auto* screen = h.push(new QWidget);
    auto* inner = new QWidget(screen);
    EXPECT_EQ(Navigator::of(inner), h.navigator());
    QWidget loose;
    EXPECT_EQ(Navigator::of(&loose), nullptr);
}
