/*
 * Checks a restore in recovery mode on a device whose accounts were lost, either because the
 * account box was emptied or because its file was damaged. loseAccounts builds such a device and
 * restarts it, writeBackup makes a small backup by hand, and the parameterised test restores it
 * and goes on to create a new first owner. The last test tries the same recovery under a wrong box
 * key and expects a refusal that leaves the files and the setup mark as they were.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QSignalSpy>

#include "accounts/auth_controller.h"
#include "accounts/user_repository.h"
#include "backup/backup_restore.h"
#include "core/personal_boxes.h"
#include "support/backup_fixture.h"

namespace davo {
namespace {

using testing::BackupFixture;
using testing::runTask;

// A backup of another day holding one menu and only the loans.
QString writeBackup(const QString& path) {
    // The ids m1 and l9 differ from the device's own m-cihaz and l1, so a replaced box can be told
    // from one left alone or merged. be_staff is left out on purpose: the restore has to empty it.
    const QByteArray json =
        R"({"formatVersion":2,"scope":"full","menuNodes":[{"id":"m1"}],"boxes":{"be_loans":{"l9":{"id":"l9"}}}})";
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
    // json must live until then.
    zip_source_t* src = zip_source_buffer(z, json.constData(), static_cast<zip_uint64_t>(json.size()), 0);
    zip_file_add(z, "data.json", src, ZIP_FL_ENC_UTF_8);
    zip_close(z);
    return path;
}

// How the accounts of a set-up device were lost.
enum class Loss { emptied, damaged };

struct RecoveryTest : BackupFixture, ::testing::WithParamInterface<Loss> {
    // A set-up device with records in two personal boxes, then the loss.
    void loseAccounts(Loss loss) {
        restart();
        BoxStore::box("app_users").put("u1", QVariantMap{{"username", "eczaci"}});
        // With this mark set, an empty account box counts as a tampered setup after the restart
        // and not as a first run.
        SecureStorage::instance().write("davo_setup_done_v1", "1");
        put("be_loans", "l1", QVariantMap{{"id", "l1"}, {"tutar", 1000}});
        put("be_staff", "s1", QVariantMap{{"id", "s1"}, {"ad", "Ayşe"}});
        put("menu_nodes", "m-cihaz", QVariantMap{{"id", "m-cihaz"}});
        if (loss == Loss::emptied) {
            BoxStore::box("app_users").clear();
        } else {
            // The boxes are closed before the file is touched, so the open store cannot write over
            // the damage.
            BoxStore::closeAll();
            QByteArray damaged = bytesOf("app_users.murv");
            // An XOR with a non-zero value changes the byte whatever it was, and the file keeps
            // its length.
            damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] ^ 0x5a);
            QFile f(file("app_users.murv"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        restart();
        // The two losses show up differently: an emptied box still opens and reads as tampering,
        // while a damaged one puts the accounts on stand-by until a restore.
        if (loss == Loss::emptied) {
            ASSERT_TRUE(UserRepository::setupTampered());
        } else {
            ASSERT_TRUE(PersonalBoxes::accountStoreNeedsRestore());
            ASSERT_TRUE(UserRepository::accountsStandBy());
        }
    }
    QString backup() const { return writeBackup(QDir(root.path()).filePath("yedek.zip")); }
    QStringList keptAccountFiles() const { return QDir(documents).entryList({"app_users.murv.bozuk-*"}); }
};

TEST_P(RecoveryTest, BringsTheBackupBackForANewOwnerAndKeepsTheDamagedFile) {
    loseAccounts(GetParam());
    // Read before the restore, because afterwards this name belongs to the new account box.
    const QByteArray damagedBytes = bytesOf("app_users.murv");
    // A spy counts only what is emitted after it is made, so it has to exist before the restore
    // starts.
    QSignalSpy renewed(&AuthController::instance(), &AuthController::accountStoreRenewed);

    const BackupRestoreSummary summary =
        runTask(restoreFromBackupFile(backup(), std::nullopt, RestoreMode::recovery));
    // Only be_loans stands under "boxes" in the backup; the menu comes from its own list and is
    // not counted.
    EXPECT_EQ(summary.boxCount, 1);

    // What the backup brings is there, every other restorable box is empty.
    EXPECT_EQ(BoxStore::box("be_loans").keys(), QVariantList{"l9"});
    EXPECT_EQ(BoxStore::box("be_staff").length(), 0);
    EXPECT_EQ(BoxStore::box("menu_nodes").keys(), QVariantList{"m1"});

    // The first-run setup follows over a working, empty account box.
    EXPECT_FALSE(UserRepository::setupTampered());
    EXPECT_TRUE(UserRepository::needsFirstRunSetup());
    EXPECT_TRUE(AuthController::instance().registrationOpen());
    EXPECT_EQ(SecureStorage::instance().read("davo_setup_done_v1"), std::nullopt);
    EXPECT_EQ(renewed.count(), 1);
    // An empty result means the owner was created; a refusal would come back as a value.
    EXPECT_EQ(UserRepository().createFirstOwner("yenisahip", "Eczane2026"), std::nullopt);
    EXPECT_EQ(BoxStore::box("app_users").length(), 1);

    if (GetParam() == Loss::damaged) {
        // Kept under another name, byte for byte; the new account box is encrypted and opens again.
        ASSERT_EQ(keptAccountFiles().size(), 1);
        EXPECT_EQ(bytesOf(keptAccountFiles().first()), damagedBytes);
        EXPECT_FALSE(PersonalBoxes::isFailed("app_users"));
        // The restart makes the new box open from its file, so the checks below do not rest on
        // what is still in memory.
        restart();
        EXPECT_TRUE(PersonalBoxes::last().failed.isEmpty())
            << PersonalBoxes::last().failed.join(",").toStdString();
        EXPECT_EQ(BoxStore::box("app_users").length(), 1);
        EXPECT_EQ(bytesOf("app_users.murv").indexOf("yenisahip"), -1);  // not in clear
    } else {
        // The emptied box could still be read, so there was no damaged file to put aside.
        EXPECT_TRUE(keptAccountFiles().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLosses, RecoveryTest, ::testing::Values(Loss::emptied, Loss::damaged),
                         [](const auto& info) {
                             // Names the runs by their loss, so a failure ends in /Emptied or
                             // /Damaged and not in an index.
                             return info.param == Loss::emptied ? "Emptied" : "Damaged";
                         });

TEST_F(BackupFixture, ARecoveryUnderAWrongKeyRefusesBeforeAnyChange) {
    startWithAWrongBoxKey();
    SecureStorage::instance().write("davo_setup_done_v1", "1");
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
    const QByteArray loans = bytesOf("be_loans.murv");
    const QString path = writeBackup(QDir(root.path()).filePath("yedek.zip"));
    try {
        runTask(restoreFromBackupFile(path, std::nullopt, RestoreMode::recovery));
        // Reached only when the restore returns without throwing.
        ADD_FAILURE() << "a recovery over stand-by boxes must refuse";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QString::fromUtf8("Bazı kişisel kutular bu açılışta açılamadı; geri yükleme yapılmadı: ")))
            << e.what();
    }
    EXPECT_EQ(bytesOf("be_loans.murv"), loans);
    EXPECT_TRUE(QDir(documents).entryList({"*.bozuk-*"}).isEmpty());
    // The mark is still there, so the refusal came before the step that clears it in a completed
    // recovery.
    EXPECT_EQ(SecureStorage::instance().read("davo_setup_done_v1"), QString("1"));
}

}  // namespace
}  // namespace davo
