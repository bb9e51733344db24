#include "ui/kit/first_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace davo;

// Work behind the first frame waits for a window's first paint, then runs on the event loop;
// work whose owner is gone by then never runs, and later work only waits for the loop.
TEST(FirstFrame, WaitsForTheFirstPaintedWindow) {
    resetFirstFrameForTests();
    QObject owner;
    int ran = 0;
    int orphanRan = 0;
    afterFirstFrame(&owner, [&] { ++ran; });
    auto orphan = std::make_unique<QObject>();
    afterFirstFrame(orphan.get(), [&] { ++orphanRan; });
    orphan.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(firstFramePainted());

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(ran, 1);
    EXPECT_TRUE(firstFramePainted());
    EXPECT_EQ(orphanRan, 0);

    afterFirstFrame(&owner, [&] { ++ran; });
    EXPECT_EQ(ran, 1);  // not inside the call: on the next turn of the loop
    QTRY_COMPARE(ran, 2);
    resetFirstFrameForTests();
}
