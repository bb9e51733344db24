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

// A long list: the first rows at once, the others after the first frame a few per turn of the
// loop, each row once and in order; a list whose owner goes stops where it was.
TEST(FirstFrame, BuildsALongListInTurnsAfterTheFirstFrame) {
    resetFirstFrameForTests();
    QObject owner;
    std::vector<int> built;
    buildInTurns(&owner, 25, 4, 10, [&](int i) { built.push_back(i); });
    EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 3}));
    auto gone = std::make_unique<QObject>();
    int goneBuilt = 0;
    buildInTurns(gone.get(), 25, 0, 10, [&](int) { ++goneBuilt; });
    buildInTurns(&owner, 3, 5, 10, [&](int i) { built.push_back(100 + i); });  // all at once
    EXPECT_EQ(built.size(), 7u);

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    gone.reset();
    QTRY_COMPARE(built.size(), 28u);
    std::vector<int> expected{0, 1, 2, 3, 100, 101, 102};
    for (int i = 4; i < 25; ++i) expected.push_back(i);
    EXPECT_EQ(built, expected);
    EXPECT_EQ(goneBuilt, 0);
    resetFirstFrameForTests();
}
