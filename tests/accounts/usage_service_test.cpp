/*
 * Checks how usage statistics are written into the usage_stats box: daily counters under a key
 * made of "d:" and the date, plus capped lists of errors and promotions. Each test runs on a
 * temporary store with the clock fixed, so the day key is known in advance. The tests call the
 * service and then read the stored maps directly, so the short field names are part of what they
 * pin down.
 */
#include "accounts/usage_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {
struct UsageServiceTest : DavoTest {
    // Lives until the fixture is destroyed, which is after TearDown, so the directory still exists
    // while the boxes are closed.
    QTemporaryDir dir;
    UsageService& usage = UsageService::instance();
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("usage_stats");
        usage.resetForTests();
        Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    }
    void TearDown() override {
        usage.resetForTests();
        Clock::reset();
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    DataBox& box() { return BoxStore::box("usage_stats"); }
    // The date in this key must match the one SetUp gives to the clock.
    QVariantMap today() { return box().get("d:2026-03-01").toMap(); }
    QVariantList errors() { return box().get("errors").toList(); }
    void logIn(const QString& id) {
        usage.setCurrentUserProvider([id] { return std::optional<QString>(id); });
    }
};
}  // namespace

TEST_F(UsageServiceTest, CountsLoginsSecondsAndModulesPerDayAndUser) {
    usage.recordLogin("u1");
    usage.recordLogin("u1");
    usage.addActiveSeconds("u1", 30);
    usage.addActiveSeconds("u1", 0);
    usage.addActiveSeconds("u1", -4);
    usage.recordModule("modul:x");  // nobody logged in
    logIn("u1");
    usage.recordModule("modul:x");
    usage.recordBadgeAction(BadgeAction::useTool, QString("barkod"));
    usage.recordBadgeAction(BadgeAction::openContent, QString("item"));
    usage.recordBadgeAction(BadgeAction::login, std::nullopt);
    // Zero and negative seconds add nothing, so the total stays at 30. The module recorded before
    // the login is not counted, which leaves modul:x at 1 after two calls.
    const QVariantMap u1 = today().value("u").toMap().value("u1").toMap();
    EXPECT_EQ(u1.value("n").toInt(), 2);
    EXPECT_EQ(u1.value("s").toInt(), 30);
    EXPECT_EQ(u1.value("a").toInt(), 3);
    EXPECT_EQ(today().value("m").toMap(),
              (QVariantMap{{"modul:x", 1LL}, {"arac:barkod", 1LL}, {"olay:icerik", 1LL}}));

    BoxStore::box("usage_stats").close();
    usage.recordLogin("u1");  // closed box: nothing, no throw
    EXPECT_EQ(usage.prune(), 0);
}

TEST_F(UsageServiceTest, ErrorListDeduplicatesCutsAndCaps) {
    const QString home = qEnvironmentVariable("HOME");
    usage.recordError("boom", QString("stack"), "platform");
    usage.recordError("boom", QString("other stack"), "platform");
    usage.recordError("boom", std::nullopt, "platform");
    ASSERT_EQ(errors().size(), 1);
    // Three calls with the same message make one entry with a count of 3. It keeps the first
    // stack, while the day's error counter rises with each call.
    QVariantMap e = errors().first().toMap();
    EXPECT_EQ(e.value("c").toInt(), 3);
    EXPECT_EQ(e.value("s").toString(), "stack");
    EXPECT_TRUE(e.value("u").isNull());
    EXPECT_EQ(today().value("e").toInt(), 3);

    logIn("user-id");
    // The message is cut to 300 characters and the stack to 500. The home directory is replaced by
    // ~, which the short location shows.
    usage.recordError(QString(1000, 'x') + home, QString(2000, 's'), home + "/w");
    usage.recordError("boom", std::nullopt, "platform");  // not the last entry: a new one
    ASSERT_EQ(errors().size(), 3);
    e = errors().at(1).toMap();
    EXPECT_EQ(e.value("m").toString(), QString(300, 'x'));
    EXPECT_EQ(e.value("s").toString(), QString(500, 's'));
    EXPECT_EQ(e.value("w").toString(), "~/w");
    EXPECT_EQ(e.value("u").toString(), *UsageService::userDigest("user-id"));
    EXPECT_FALSE(errors().at(2).toMap().contains("s"));

    // The 3 entries above plus 200 exceed the cap of 200, so the three oldest go and e0 becomes
    // the first. Differing texts keep these entries from merging.
    for (int i = 0; i < 200; ++i) usage.recordError(QString("e%1").arg(i), std::nullopt, "w");
    ASSERT_EQ(errors().size(), 200);
    EXPECT_EQ(errors().first().toMap().value("m").toString(), "e0");
}

TEST_F(UsageServiceTest, UserDigestIsTheHashPrefix) {
    // SHA-256("abc") = ba7816bf...
    EXPECT_EQ(UsageService::userDigest("abc"), "ba7816bf");
    EXPECT_EQ(UsageService::userDigest(""), std::nullopt);
}

TEST_F(UsageServiceTest, PruneKeeps400Days) {
    // With the clock on 2026-03-01, 400 days back is 2025-01-25. That day is still kept and the
    // one before it goes; keys without a date are left alone.
    for (const char* k : {"d:2025-01-24", "d:2025-01-25", "d:2026-02-01", "errors", "promos"})
        box().put(k, 1);
    EXPECT_EQ(usage.prune(), 1);
    EXPECT_EQ(box().keys(), (QVariantList{"d:2025-01-25", "d:2026-02-01", "errors", "promos"}));
}

TEST_F(UsageServiceTest, PromotionsAreCapped) {
    for (int i = 0; i < 502; ++i) usage.recordPromotion("Çaylak Er", i, "Uzman Çavuş", "u1");
    const QVariantList promos = box().get("promos").toList();
    ASSERT_EQ(promos.size(), 500);
    // Of 502 entries the cap keeps 500, so the oldest two, numbers 0 and 1, are gone.
    EXPECT_EQ(promos.first().toMap().value("p").toInt(), 2);
    EXPECT_EQ(promos.last().toMap().value("f").toString(), "Çaylak Er");
    EXPECT_EQ(promos.last().toMap().value("t").toString(), "2026-03-01T10:00:00.000");
}

TEST_F(UsageServiceTest, NavVisitCountsTheTopMenu) {
    logIn("u1");
    auto& menu = BoxStore::openBox("menu_nodes");
    auto& content = BoxStore::openBox("content_items");
    menu.put("root", QVariantMap{{"title", "Mevzuat"}});
    menu.put("a", QVariantMap{{"title", "A"}, {"parentId", "root"}});
    menu.put("b", QVariantMap{{"title", "B"}, {"parentId", "a"}});
    menu.put("c", QVariantMap{{"title", "C"}, {"parentId", "b"}});
    content.put("item", QVariantMap{{"menuNodeId", "c"}});
    content.put("orphan", QVariantMap{{"title", "x"}});
    // The item hangs under c, and the walk up through b and a ends at root, so this visit counts
    // for Mevzuat. The direct visit to root makes it 2. An item without a menu node, an item that
    // doesn't exist and an unknown prefix add nothing.
    usage.recordNavVisit("i:item");
    usage.recordNavVisit("m:root");
    usage.recordNavVisit("i:orphan");
    usage.recordNavVisit("i:missing");
    usage.recordNavVisit("x:whatever");
    EXPECT_EQ(today().value("m").toMap(), (QVariantMap{{"menu:Mevzuat", 2LL}}));

    usage.setMenuNodeReader(
        [](const QString&) -> std::optional<QVariantMap> { throw std::runtime_error("x"); });
    usage.recordNavVisit("m:root");  // swallowed
    EXPECT_EQ(today().value("m").toMap(), (QVariantMap{{"menu:Mevzuat", 2LL}}));
}
