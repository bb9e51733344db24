#include "kb/content_store_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QTest>
#include <chrono>
#include <stdexcept>

#include "kb/content_repository.h"
#include "support/knowledge_fixture.h"
#include "support/run_task.h"

namespace davo {
namespace {

using davo::testing::runTask;

struct ContentStoreTaskTest : davo::testing::KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        putNode(node("a"));
        ContentStore::releaseAll();
    }
};

TEST_F(ContentStoreTaskTest, AsynchronousJobRunsOnFullBoxesAndMemoryFollows) {
    bool inSection = false;
    const int result = runTask(withFullBoxTask<int>([&]() -> QCoro::Task<int> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));  // the UI thread runs meanwhile
        inSection = !MenuStore::servesFromMemory() && !ContentStore::servesFromMemory();
        BoxStore::box("menu_nodes").put("b", node("b").toMap());
        BoxStore::box("content_items").put("i", note("i", "b").toMap());
        co_return 7;
    }));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(inSection);
    EXPECT_TRUE(MenuStore::servesFromMemory());
    EXPECT_TRUE(ContentStore::servesFromMemory());
    EXPECT_TRUE(MenuRepository::findById("b"));
    EXPECT_EQ(ContentRepository::itemsOf("b").size(), 1);
}

TEST_F(ContentStoreTaskTest, FailedJobStillReloadsAndPassesItsErrorOn) {
    auto failing = [&]() -> QCoro::Task<void> {
        BoxStore::box("menu_nodes").put("c", node("c").toMap());
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::runtime_error("yarıda kaldı");
    };
    EXPECT_THROW(runTask(withFullBoxTask<void>(failing)), std::runtime_error);
    EXPECT_TRUE(MenuStore::servesFromMemory());
    EXPECT_TRUE(MenuRepository::findById("c"));  // what was written before the failure is served
}

// Start-up releases the content store only after the first window: a bulk job that began on the
// box start-up opened keeps that box until it ends, and the release then takes in what it wrote.
struct ContentStoreLateReleaseTest : davo::testing::KnowledgeFixture {};

TEST_F(ContentStoreLateReleaseTest, ReleaseAskedForDuringAJobOnTheOpenBoxWaitsForItsEnd) {
    openBoxes();
    putNode(node("a"));
    bool boxKept = false;
    runTask(withFullBoxTask<void>([&]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        ContentStore::release();
        boxKept = BoxStore::isBoxOpen("content_items") && !ContentStore::isReleased();
        putItem(note("i", "a"));
    }));
    EXPECT_TRUE(boxKept);
    EXPECT_TRUE(ContentStore::servesFromMemory());
    EXPECT_EQ(ContentRepository::itemsOf("a").size(), 1);
    // A release without a job running takes place at once.
    MenuStore::release();
    EXPECT_TRUE(MenuStore::servesFromMemory());
}

// After the first window the store is released a little at a time from the event loop, over a
// box whose values stayed in its file when it opened. What it then serves is what the box holds,
// a write made while it runs included; the lists asked for meanwhile wait for it.
TEST_F(ContentStoreLateReleaseTest, ReleaseInStepsServesWhatTheBoxHolds) {
    openBoxes();
    putNode(node("a"));
    for (int i = 0; i < 300; ++i)
        putItem(note(QStringLiteral("i%1").arg(i, 3, 10, QLatin1Char('0')), "a", i,
                     QString(1200, QLatin1Char('x'))));
    BoxStore::box("content_items").close();
    BoxOpenOptions sealed;
    sealed.sealValues = true;
    BoxStore::openBox("content_items", sealed);

    bool done = false;
    ContentStore::releaseInSteps([&] { done = true; });
    QFuture<void> lists = ContentRepository::prepareAll();
    QCoreApplication::processEvents();
    // Commonly the release is still under way here; on a fast turn it may have ended already, and
    // the write then opens the store's own box for writing.
    const bool releasedBeforeWrite = ContentStore::servesFromMemory();
    ContentStore::write("i999", note("i999", "a", 999).toMap());
    QTRY_VERIFY(done);
    EXPECT_TRUE(ContentStore::servesFromMemory());
    if (!releasedBeforeWrite) {
        EXPECT_FALSE(BoxStore::isBoxOpen("content_items"));
    }
    QTRY_VERIFY(lists.isFinished());
    const QList<ContentItem> items = ContentRepository::itemsOf("a");
    ASSERT_EQ(items.size(), 301);
    EXPECT_EQ(items.front().noteText, QString(1200, QLatin1Char('x')));
    EXPECT_EQ(items.back().id, "i999");
    EXPECT_FALSE(ContentStore::releaseUnderWay());
}

}  // namespace
}  // namespace davo
