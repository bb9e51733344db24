/*
 * Checks how user actions are counted per day in the activity box and how points map to ranks. A
 * recorded action passes a daily cap and, where it carries a key, a once-per-key rule before it is
 * added under the current day; the same write drops days that have grown too old. Damaged stored
 * values are treated as absent rather than reported. Rank thresholds come from the settings box
 * only if the whole list is valid, otherwise the built-in ones apply.
 */
#include "accounts/badge_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {
// Fixes the clock at 10 March 2026, because the current day is the key under which actions are
// stored and the tests look them up by that date. The clock is reset and the boxes closed
// afterwards, so nothing leaks into the next test.
struct BadgeServiceTest : DavoTest {
    QTemporaryDir dir;
    BadgeService& badges = BadgeService::instance();
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("user_activity");
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    }
    void TearDown() override {
        Clock::reset();
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    QVariantMap record(const QString& user = "u1") {
        return BoxStore::box("user_activity").get(user).toMap();
    }
    // Returns 0 when the user, day or action is missing, since each lookup falls back to an empty
    // map.
    int counted(const QString& day, const QString& action, const QString& user = "u1") {
        return record(user).value("days").toMap().value(day).toMap().value(action).toInt();
    }
};
}  // namespace

TEST_F(BadgeServiceTest, DailyCapsAndOncePerKey) {
    badges.record("u1", BadgeAction::login);
    badges.record("u1", BadgeAction::login);
    EXPECT_EQ(counted("2026-03-10", "login"), 1);

    badges.record("u1", BadgeAction::openContent, QString("item-1"));
    badges.record("u1", BadgeAction::openContent, QString("item-1"));
    EXPECT_EQ(counted("2026-03-10", "openContent"), 1);
    // These are eleven new keys on top of item-1, twelve in all; the cap of ten lets items 2 to 10
    // in and ignores 11 and 12.
    for (int i = 2; i <= 12; ++i) badges.record("u1", BadgeAction::openContent, QString("item-%1").arg(i));
    EXPECT_EQ(counted("2026-03-10", "openContent"), 10);

    for (const char* tool : {"barkod", "barkod", "doz-ayari"})
        badges.record("u1", BadgeAction::useTool, QString(tool));
    EXPECT_EQ(counted("2026-03-10", "useTool"), 2);
    // Keys are kept in the order they came, as action and key joined by a colon. Skipping the
    // first ten passes over the openContent entries; login has no key and leaves none.
    EXPECT_EQ(record().value("keys").toMap().value("2026-03-10").toStringList().mid(10),
              (QStringList{"useTool:barkod", "useTool:doz-ayari"}));
    // Recording counts actions but does not touch the stored points.
    EXPECT_EQ(record().value("points").toInt(), 0);

    // A new day counts afresh; another user has a record of their own.
    Clock::advance(24LL * 3600 * 1000);
    badges.record("u1", BadgeAction::login);
    badges.record("u2", BadgeAction::login);
    EXPECT_EQ(counted("2026-03-11", "login"), 1);
    EXPECT_EQ(counted("2026-03-11", "login", "u2"), 1);
}

TEST_F(BadgeServiceTest, DaysOlderThan45AreDroppedAtTheNextAction) {
    auto& box = BoxStore::box("user_activity");
    // Counting back 45 days from 10 March gives 24 January, which is kept; 23 January is 46 days
    // old and goes, together with its keys.
    box.put("u1", QVariantMap{{"points", 700.0},
                              {"days", QVariantMap{{"2026-01-23", QVariantMap{{"login", 1.0}}},
                                                   {"2026-01-24", QVariantMap{{"login", 1.0}}}}},
                              {"keys", QVariantMap{{"2026-01-23", QVariantList{"openContent:x"}}}}});
    badges.record("u1", BadgeAction::login);
    EXPECT_EQ(record().value("days").toMap().keys(), (QStringList{"2026-01-24", "2026-03-10"}));
    EXPECT_TRUE(record().value("keys").toMap().isEmpty());
    EXPECT_EQ(record().value("points").toInt(), 700);  // points restored from a backup are kept
}

TEST_F(BadgeServiceTest, BadStoredShapesCountAsMissing) {
    auto& box = BoxStore::box("user_activity");
    box.put("u1", QVariantMap{{"days", QVariantMap{{"2026-03-10", QVariantMap{{"login", "1"}}}}}});
    badges.record("u1", BadgeAction::login);
    EXPECT_EQ(counted("2026-03-10", "login"), 1);
    // A record that is no map at all is replaced by a fresh one.
    box.put("u2", "not a map");
    badges.record("u2", BadgeAction::login);
    EXPECT_EQ(counted("2026-03-10", "login", "u2"), 1);
    // Counts and points that are no whole number in range count as missing.
    for (const double bad : {std::nan(""), 1e300, 0.5}) {
        box.put("u3", QVariantMap{{"points", bad},
                                  {"days", QVariantMap{{"2026-03-10", QVariantMap{{"openContent", bad}}}}}});
        badges.record("u3", BadgeAction::openContent, QString("a"));
        EXPECT_EQ(counted("2026-03-10", "openContent", "u3"), 1) << bad;
        EXPECT_EQ(record("u3").value("points").toLongLong(), 0) << bad;
    }
    BoxStore::box("user_activity").close();
    // With the box closed the call returns 0 instead of throwing.
    EXPECT_EQ(badges.record("u1", BadgeAction::login), 0);
}

TEST(BadgeRanks, DefaultThresholds) {
    const QList<int>& t = defaultRankThresholds();
    // A threshold belongs to the rank it opens: 19 points are still the lowest rank, 20 the next.
    // Negative points stay at the bottom, and points beyond the last threshold stay at the top.
    const std::pair<qint64, const char*> cases[] = {
        {-5, "Çaylak Er"}, {0, "Çaylak Er"}, {19, "Çaylak Er"}, {20, "Uzman Çavuş"}, {699, "Yüzbaşı"},
        {700, "Binbaşı"},  {999, "Binbaşı"}, {1000, "Yarbay"},  {5000, "Mareşal"},   {99999, "Mareşal"}};
    for (const auto& [points, name] : cases)
        EXPECT_EQ(rankForPoints(points, t).name, QString(name)) << points;
    // Levels count from 0, so the last of the fifteen ranks is 14.
    EXPECT_EQ(rankForPoints(5000, t).level, 14);
}

TEST_F(BadgeServiceTest, StoredThresholdsAreUsedOnlyWhenValid) {
    auto& settings = BoxStore::openBox("be_settings");
    EXPECT_EQ(badges.thresholds(), defaultRankThresholds());

    QVariantList shifted;
    // Fifteen rising values from 5 to 145, refused because the list does not start at 0.
    for (int i = 0; i < 15; ++i) shifted.append(5 + i * 10);
    settings.put("badge_thresholds", shifted);
    EXPECT_EQ(badges.thresholds(), defaultRankThresholds());

    QVariantList changed;
    // Fractions are cut, not rounded: 20.7 is read as 20.
    for (int v : defaultRankThresholds()) changed.append(double(v) + 0.7);
    changed[0] = 0.0;
    // With the top raised to 10000, 5000 points reach only the rank below it.
    changed[14] = 10000.0;
    settings.put("badge_thresholds", changed);
    const QList<int> t = badges.thresholds();
    EXPECT_EQ(t.at(1), 20);
    EXPECT_EQ(rankForPoints(5000, t).name, "Orgeneral");

    // A single unusable entry, be it a text, a number too large for int or a non-finite one,
    // discards the whole list.
    for (const QVariant& bad :
         {QVariant("120"), QVariant(1e12), QVariant(std::nan("")), QVariant(INFINITY)}) {
        changed[14] = bad;
        settings.put("badge_thresholds", changed);
        EXPECT_EQ(badges.thresholds(), defaultRankThresholds()) << bad.toString().toStdString();
    }
    // The right length, but two equal neighbours: thresholds must rise strictly.
    EXPECT_FALSE(isValidRankThresholds({0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_FALSE(isValidRankThresholds({0, 1, 2}));
}
