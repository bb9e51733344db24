/*
 * Checks which features guests and members may use, based on defaults that switches in the
 * be_access box can override, and the move of old switches out of be_settings. The fixture
 * prepares a temporary store but opens no box, so each test opens just those it needs. While
 * be_access is closed, the defaults apply.
 */
#include "accounts/user_access.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "support/davo_test.h"

using namespace davo;

namespace {
struct UserAccessTest : DavoTest {
    QTemporaryDir dir;
    UserAccess& access = UserAccess::instance();
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
    }
    void TearDown() override {
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
};
}  // namespace

TEST_F(UserAccessTest, DefaultsOpenAllButPersonalModulesForGuests) {
    // The closed case has to come first, since the box stays open once opened. An empty open box
    // must give the same answers as a closed one.
    for (bool boxOpen : {false, true}) {
        if (boxOpen) BoxStore::openBox("be_access");
        for (const auto& f : appFeatures()) {
            const bool closedByDefault =
                f.feature == AppFeature::personal || f.feature == AppFeature::patientTracking;
            EXPECT_EQ(access.isEnabledFor(f.feature, false), !closedByDefault) << f.key.toStdString();
            EXPECT_TRUE(access.isEnabledFor(f.feature, true));
        }
        EXPECT_FALSE(access.requireMembership());
    }
    EXPECT_EQ(appFeatures().size(), 14);
    EXPECT_EQ(UserAccess::featureKey(AppFeature::drugDb), "access_feature_drugdb");
    EXPECT_EQ(UserAccess::featureKey(AppFeature::patientTracking), "access_feature_patienttracking");
}

TEST_F(UserAccessTest, OnlyStoredBooleansCount) {
    auto& box = BoxStore::openBox("be_access");
    box.put("access_feature_market", false);
    box.put("access_feature_personal", true);
    // A string and a number are not booleans, so news and events keep their default, which is
    // open. If 0 were converted, events would close for guests.
    box.put("access_feature_news", "false");
    box.put("access_feature_events", 0);
    box.put("access_require_membership", true);
    EXPECT_FALSE(access.isEnabledFor(AppFeature::market, false));
    EXPECT_TRUE(access.isEnabledFor(AppFeature::market, true));
    EXPECT_TRUE(access.isEnabledFor(AppFeature::personal, false));
    EXPECT_TRUE(access.isEnabledFor(AppFeature::news, false));
    EXPECT_TRUE(access.isEnabledFor(AppFeature::events, false));
    EXPECT_TRUE(access.requireMembership());
    // Closing the box brings the defaults back: market opens to guests again and membership is no
    // longer required.
    box.close();
    EXPECT_TRUE(access.isEnabledFor(AppFeature::market, false));
    EXPECT_FALSE(access.requireMembership());
}

TEST_F(UserAccessTest, MigrationMovesOldSwitchesOutOfTheSettings) {
    auto& settings = BoxStore::openBox("be_settings");
    auto& box = BoxStore::openBox("be_access");
    settings.put("access_feature_news", false);
    settings.put("access_require_membership", false);
    settings.put("Access_other", 1);
    settings.put("theme", "dark");
    box.put("access_require_membership", true);

    // A value already in be_access wins over the old one, yet the old key is still removed from
    // the settings. Access_other, with its capital, and theme stay behind. Naming some other box
    // as stand-by doesn't hold up the move.
    access.migrateFromSettings({"be_other"});
    EXPECT_EQ(box.get("access_feature_news"), QVariant(false));
    EXPECT_EQ(box.get("access_require_membership"), QVariant(true));
    EXPECT_EQ(settings.keys(), (QVariantList{"Access_other", "theme"}));
    EXPECT_FALSE(access.isEnabledFor(AppFeature::news, false));
}

TEST_F(UserAccessTest, MigrationLeavesAStandByBoxAndClosedBoxesAlone) {
    auto& settings = BoxStore::openBox("be_settings");
    settings.put("access_feature_news", false);
    // The switch must survive this call, because deleting it with no target open would lose it.
    // The second call has an open target, but be_access is named as stand-by, so nothing moves
    // then either.
    access.migrateFromSettings({});  // "be_access" not open
    auto& box = BoxStore::openBox("be_access");
    access.migrateFromSettings({"be_access"});
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(settings.containsKey("access_feature_news"));
}
