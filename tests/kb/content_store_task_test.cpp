#include "kb/content_store_task.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <chrono>
#include <stdexcept>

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

}  // namespace
}  // namespace davo
