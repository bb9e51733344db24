/*
 * Pins down two things: how a backup destination is read from a map and judged to be cloud-synced,
 * and how the repository keeps destinations, frequency, times and errors in one box. The
 * destination tests work on plain values, while the repository tests share a box opened afresh in
 * a temporary folder. They write either through the repository or straight into the box, the
 * second way to imitate older or damaged data. Reads are expected to fill in defaults for what is
 * missing, but to fail on a value of the wrong type.
 */
#include "backup/auto_backup_settings_repository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backup/backup_destination.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

namespace davo {
namespace {

struct CloudPathCase {
    const char* path;
    bool cloud;
};

TEST(BackupDestinationTest, CloudFoldersAreToldByTheirPathComponents) {
    // OneDrive counts as the beginning of a path component, so "OneDriveYedek" matches.
    // "MyDriveBackups", "mydropbox" and "NextcloudX" show that a name merely contained in a longer
    // component does not. A bare "Drive" or "Cloud" is too general to count, whereas "Drive'ım"
    // matches with the straight and with the curly apostrophe.
    const CloudPathCase cases[] = {
        {R"(C:\Users\a\OneDrive - Eczane\Yedek)", true},
        {"/Users/a/Library/Mobile Documents/x", true},
        {R"(C:\Users\a\Drive'ım\Yedek)", true},
        {"C:\\Users\\a\\Drive\u2019ım\\Yedek", true},
        {R"(G:\My Drive\Yedek)", true},
        {R"(E:\dropbox)", true},
        {R"(C:\OneDriveYedek\x)", true},
        {"OneDrive", true},
        {R"(D:\MyDriveBackups)", false},
        {R"(C:\x\mydropbox)", false},
        {R"(C:\x\NextcloudX)", false},
        {R"(D:\Drive\x)", false},
        {R"(C:\Yedekler\Cloud)", false},
    };
    for (const CloudPathCase& c : cases)
        EXPECT_EQ(looksLikeCloudSyncPath(QString::fromUtf8(c.path)), c.cloud) << c.path;
}

TEST(BackupDestinationTest, MapDefaultsKindsAndWrongTypes) {
    // An unknown kind falls back to computer instead of failing, so one unfamiliar word does not
    // make the whole destination unreadable.
    const BackupDestination bare = BackupDestination::fromMap({{"kind", "bulut"}});
    EXPECT_EQ(bare.kind, BackupDestinationKind::computer);
    EXPECT_TRUE(bare.manualEnabled);
    EXPECT_FALSE(bare.autoEnabled);
    EXPECT_EQ(bare.id, "");
    EXPECT_EQ(bare.path, "");

    BackupDestination usb{"u1", "USB", BackupDestinationKind::external, "/media/usb", false, true};
    EXPECT_EQ(BackupDestination::fromMap(usb.toMap()), usb);
    EXPECT_EQ(usb.toMap().value("kind"), "external");
    EXPECT_FALSE(usb.isCloudSynced());

    // A folder the cloud application syncs is one whatever kind was chosen.
    const BackupDestination inDropbox{"c1", "PC", BackupDestinationKind::computer, "/home/a/Dropbox/yedek"};
    EXPECT_TRUE(inDropbox.isCloudSynced());

    // Unlike an unknown kind, a value of the wrong type is an error: neither 5 nor "evet" is
    // converted.
    EXPECT_THROW(BackupDestination::fromMap({{"label", 5}}), RecordFormatError);
    EXPECT_THROW(BackupDestination::fromMap({{"manualEnabled", "evet"}}), RecordFormatError);
}

struct AutoBackupSettingsTest : DavoTest {
    QTemporaryDir dir;
    AutoBackupSettingsRepository repo;

    // The repository member already exists when SetUp runs, but the box does not; it has to be
    // opened here before a test calls the repository.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(AutoBackupSettingsRepository::kBoxName);
    }
    static DataBox& box() { return BoxStore::box(AutoBackupSettingsRepository::kBoxName); }
    // The label is the id in capitals and only manual backup is on, so two results of this helper
    // are equal exactly when id and path are.
    static BackupDestination dest(const QString& id, const QString& path = "/yedek") {
        return {id, id.toUpper(), BackupDestinationKind::computer, path, true, false};
    }
};

TEST_F(AutoBackupSettingsTest, AnEmptyBoxHasNothingAndSevenDays) {
    EXPECT_TRUE(repo.destinations().isEmpty());
    EXPECT_EQ(repo.frequencyDays(), 7);
    EXPECT_FALSE(repo.lastBackupAt());
    EXPECT_FALSE(repo.lastAutoError());
    EXPECT_FALSE(repo.lastAutoErrorAt());
    EXPECT_FALSE(box().containsKey("destinations"));  // a read writes nothing
}

TEST_F(AutoBackupSettingsTest, TheOlderSingleFolderBecomesOneStoredDestination) {
    box().put("folderPath", "/home/a/Yedekler");
    box().put("enabled", true);
    const QList<BackupDestination> first = repo.destinations();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].label, "Bilgisayar");
    EXPECT_EQ(first[0].kind, BackupDestinationKind::computer);
    EXPECT_EQ(first[0].path, "/home/a/Yedekler");
    EXPECT_TRUE(first[0].manualEnabled);
    EXPECT_TRUE(first[0].autoEnabled);
    EXPECT_FALSE(first[0].id.isEmpty());
    EXPECT_TRUE(box().containsKey("destinations"));
    // Were the id made anew on each read, an id taken from one read would no longer be found by a
    // later update or removal.
    EXPECT_EQ(repo.destinations(), first);  // the same id again: migrated once

    // A stored list, even an empty one, is never migrated over.
    box().put("destinations", QVariantList());
    EXPECT_TRUE(repo.destinations().isEmpty());
}

TEST_F(AutoBackupSettingsTest, ListChangesKeepOrderAndIgnoreUnknownIds) {
    repo.addDestination(dest("a"));
    repo.addDestination(dest("b"));
    repo.addDestination(dest("c"));
    // The update finds its target by id and replaces it in place: "b" stays between "a" and "c"
    // although its path and automatic flag change.
    BackupDestination moved = dest("b", "/baska");
    moved.autoEnabled = true;
    repo.updateDestination(moved);
    EXPECT_EQ(repo.destinations(), (QList<BackupDestination>{dest("a"), moved, dest("c")}));

    const QList<BackupDestination> before = repo.destinations();
    // An update with an unknown id must not turn into an addition, and removing one is no error.
    repo.updateDestination(dest("yok"));
    repo.removeDestination("yok");
    EXPECT_EQ(repo.destinations(), before);

    repo.removeDestination("a");
    EXPECT_EQ(repo.destinations(), (QList<BackupDestination>{moved, dest("c")}));
}

TEST_F(AutoBackupSettingsTest, TimesAndErrorsReadLenientlyAndClearTogether) {
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 15));
    // The error time is not passed in by the caller; setLastAutoError takes it from the clock,
    // which is fixed here so that it can be compared exactly.
    ScopedClock clock(at);
    repo.setLastBackupAt(at);
    EXPECT_EQ(box().get("lastBackupAt"), "2026-03-10T09:15:00.000");
    EXPECT_EQ(repo.lastBackupAt(), at);
    // Text that is no date reads as no time at all instead of throwing, unlike the wrong types in
    // the next test.
    box().put("lastBackupAt", "dün");
    EXPECT_FALSE(repo.lastBackupAt());

    repo.setFrequencyDays(30);
    EXPECT_EQ(repo.frequencyDays(), 30);

    repo.setLastAutoError(QString("Yedek klasörü yok"));
    EXPECT_EQ(repo.lastAutoError(), "Yedek klasörü yok");
    EXPECT_EQ(repo.lastAutoErrorAt(), at);
    // Clearing removes both keys, so a time can't remain without the message it belongs to.
    repo.setLastAutoError(std::nullopt);
    EXPECT_FALSE(box().containsKey("lastAutoError"));
    EXPECT_FALSE(box().containsKey("lastAutoErrorAt"));
}

// The text "7" is not taken for the number 7. Failing the read keeps a damaged setting from
// passing silently as a default.
TEST_F(AutoBackupSettingsTest, ValuesOfTheWrongKindFailTheRead) {
    box().put("frequencyDays", "7");
    EXPECT_THROW(repo.frequencyDays(), RecordFormatError);
    box().put("destinations", QVariantList{"klasör"});
    EXPECT_THROW(repo.destinations(), RecordFormatError);
    box().put("lastAutoError", 3);
    EXPECT_THROW(repo.lastAutoError(), RecordFormatError);
}

}  // namespace
}  // namespace davo
