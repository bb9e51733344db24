/*
 * Runs the box store on real files in a temporary folder and checks key order, reopening, error
 * texts and key limits. The fixture points the static store at a fresh folder before a test and
 * closes all boxes afterwards, so no open box reaches the next test.
 */
#include "data/box_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "murv/util/murv_error.h"

using namespace davo;

namespace {
struct BoxStoreTest : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override { BoxStore::init(dir.path()); }
    void TearDown() override { BoxStore::closeAll(); }
};
}  // namespace

TEST_F(BoxStoreTest, NamesAreCaseInsensitiveAndValuesSurviveReopen) {
    auto& box = BoxStore::openBox("Stock");
    box.put("b", QVariantMap{{"n", 2}});
    box.put(7, "seven");
    box.put("a", "first");
    EXPECT_EQ(&BoxStore::box("STOCK"), &box);
    EXPECT_TRUE(BoxStore::isBoxOpen("stock"));
    // Keys come back sorted, not in insertion order: b, 7, a were put, and the integer precedes
    // the strings.
    EXPECT_EQ(box.keys(), (QVariantList{7, "a", "b"}));
    box.close();
    EXPECT_FALSE(BoxStore::isBoxOpen("stock"));

    auto& again = BoxStore::openBox("stock");
    EXPECT_EQ(again.get("b").toMap().value("n").toInt(), 2);
    EXPECT_EQ(again.length(), 3);
}

TEST_F(BoxStoreTest, LookupErrorsCarryTheEngineTexts) {
    try {
        BoxStore::box("missing");
        FAIL();
    } catch (const murv::MurvError& e) {
        EXPECT_EQ(e.message(), "Box not found. Did you forget to call Murv.openBox()?");
    }
    BoxStore::openBox("plain");
    try {
        BoxStore::openLazyBox("plain");
        FAIL();
    } catch (const murv::MurvError& e) {
        // rfind with position 0 only tests the prefix, so the type name after "Box<" stays open.
        EXPECT_EQ(std::string(e.message()).rfind("The box \"plain\" is already open and of type Box<", 0),
                  0u);
    }
}

TEST_F(BoxStoreTest, KeysOutsideTheFormatAreRefusedBeforeAnyChange) {
    auto& box = BoxStore::openBox("limits");
    // 4294967296 is 2^32, one more than an unsigned 32-bit integer holds.
    EXPECT_THROW(box.put(QVariant(qlonglong(4294967296LL)), 1), murv::MurvError);
    EXPECT_THROW(box.put(QString(256, 'x'), 1), murv::MurvError);
    EXPECT_TRUE(box.isEmpty());
}
