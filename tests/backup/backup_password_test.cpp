/*
 * Covers the backup password from choosing it to using it: the rule it must satisfy, its storage
 * in the keychain with a flag in the settings box, and a restore that tries the stored password
 * before asking the user. The flag says whether a password is meant to exist, so the tests put
 * flag and keychain out of step on purpose. The restore tests build a real backup, change the data
 * and see which version is there afterwards. A last test covers the file dialog through a
 * replaceable seam.
 */
#include "backup/backup_password.h"

#include <gtest/gtest.h>

#include "core/settings_keys.h"
#include "support/backup_fixture.h"
#include "support/recording_file_dialogs.h"
#include "utils/platform/pick_single_file.h"

namespace davo {
namespace {

using testing::BackupFixture;
using testing::RecordingFileDialogs;
using testing::runTask;

// --- The rule -----------------------------------------------------------------------------------

TEST(BackupPasswordRule, AcceptsEightCharactersWithALetterAndADigit) {
    const QString kShort = "Yedek parolası en az 8 karakter olmalı.";
    const QString kMixed = "Parola hem harf hem rakam içermeli.";
    // Length is checked first: "abc1" has a letter and a digit but is refused as too short. It is
    // counted in characters, not bytes: "çğı12345" has 8 characters but takes 11 bytes in UTF-8.
    const struct {
        const char* password;
        std::optional<QString> refusal;
    } cases[] = {
        {"abcdefg1", std::nullopt},  // seven letters and a digit
        {"abcdefgh", kMixed},        // eight letters
        {"12345678", kMixed},        // eight digits
        {"abc1", kShort},            // three letters and a digit
        {"çğı12345", std::nullopt},  // Turkish letters count as letters
        {"ÇĞİÖŞÜ12", std::nullopt},
        {"!!!!!!!1", kMixed},  // other characters are no letters
        {"", kShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateBackupPassword(QString::fromUtf8(c.password)), c.refusal) << c.password;
}

// --- The store ----------------------------------------------------------------------------------

struct PasswordStoreTest : BackupFixture {
    // Held by the fixture so that a test can put in a failing storage and later bring this one
    // back with its entries intact.
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    void SetUp() override {
        BackupFixture::SetUp();
        // Replaces the storage after the base set-up, so these tests work on the memory copy and
        // not on a real keychain.
        SecureStorage::setInstance(keychain);
        open("be_settings");
    }
    QVariant flag() { return BoxStore::box("be_settings").get(settings_keys::kBackupPasswordSet); }
};

TEST_F(PasswordStoreTest, WritesTheEntryAndTheFlagAndRemovesBoth) {
    EXPECT_EQ(backupPasswordStore().read(), std::nullopt);
    backupPasswordStore().write(QString("eczane2026"));
    EXPECT_EQ(keychain->entries.value(SecureBackupPasswordStore::kEntryName), "eczane2026");
    EXPECT_EQ(flag(), QVariant(true));
    EXPECT_EQ(backupPasswordStore().read(), QString("eczane2026"));

    backupPasswordStore().write(QString());  // removing
    EXPECT_FALSE(keychain->entries.contains(SecureBackupPasswordStore::kEntryName));
    // Removing stores false in the flag instead of deleting it, so later reads know that there is
    // no password.
    EXPECT_EQ(flag(), QVariant(false));
    EXPECT_EQ(backupPasswordStore().read(), std::nullopt);
}

TEST_F(PasswordStoreTest, TheFlagDecidesWhetherTheKeychainIsAsked) {
    // Flag false: an entry left behind and a broken keychain are never looked at.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, false);
    // This storage fails when used, so getting an empty result instead of an exception shows that
    // it was not asked.
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    EXPECT_EQ(backupPasswordStore().read(), std::nullopt);

    // Flag true without an entry: the broken state.
    SecureStorage::setInstance(keychain);
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, true);
    // Returning no password here would look the same as none having been set. The exception keeps
    // those two states apart.
    EXPECT_THROW(backupPasswordStore().read(), BackupPasswordUnavailable);
    keychain->entries.insert(SecureBackupPasswordStore::kEntryName, "");
    try {
        backupPasswordStore().read();
        ADD_FAILURE() << "an empty entry must not count as a password";
    } catch (const BackupPasswordUnavailable& e) {
        EXPECT_EQ(e.message,
                  "Yedek parolası anahtar zincirinden okunamadı. Ayarlar'dan parolayı yeniden belirleyin.");
    }
}

TEST_F(PasswordStoreTest, AFailingKeychainKeepsTheFlag) {
    backupPasswordStore().write(QString("eczane2026"));
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    // The keychain has to be changed before the flag. If the entry can't be removed, the flag must
    // stay true, or the password would still be there but treated as absent.
    EXPECT_THROW(backupPasswordStore().write(std::nullopt), SecureStorageException);
    EXPECT_EQ(flag(), QVariant(true));
    // The opposite direction: when storing fails, the flag must stay false, or later reads would
    // expect an entry that was never written.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, false);
    EXPECT_THROW(backupPasswordStore().write(QString("yenisi2026")), SecureStorageException);
    EXPECT_EQ(flag(), QVariant(false));
}

// --- Restoring with a password ------------------------------------------------------------------

struct AskingRestoreTest : PasswordStoreTest {
    QStringList prompts;
    QList<std::optional<QString>> answers;  // one per prompt; none gives up

    // Plays the user: it records each prompt and hands out the prepared answers in order. When
    // they run out it gives up, so an unexpected question ends the restore instead of repeating
    // forever.
    BackupPasswordAsker asker() {
        return [this](const QString& prompt) -> std::optional<QString> {
            prompts << prompt;
            if (answers.isEmpty()) return std::nullopt;
            return answers.takeFirst();
        };
    }
    std::optional<BackupRestoreSummary> restore(const QString& path) {
        return runTask(restoreAskingPassword(path, asker()));
    }
    // A backup holding one menu, written with the password given.
    QString backupWith(std::optional<QString> password) {
        put("menu_nodes", "m1", QVariantMap{{"id", "m1"}, {"title", "Yedekteki"}});
        const QString path = build(std::move(password));
        // Changes the title after the backup is made. The menu then reads "Yedekteki" only if a
        // restore took place, and "Sonradan" if nothing was changed.
        BoxStore::box("menu_nodes").put("m1", QVariantMap{{"id", "m1"}, {"title", "Sonradan"}});
        return path;
    }
    QString menuTitle() { return BoxStore::box("menu_nodes").get("m1").toMap().value("title").toString(); }
};

TEST_F(AskingRestoreTest, APlainFileAndTheStoredPasswordNeedNoQuestion) {
    backupPasswordStore().write(QString("eczane2026"));
    // A stored password does no harm when the file has none.
    ASSERT_TRUE(restore(backupWith(std::nullopt)).has_value());
    EXPECT_EQ(menuTitle(), "Yedekteki");

    ASSERT_TRUE(restore(backupWith(QString("eczane2026"))).has_value());
    EXPECT_EQ(menuTitle(), "Yedekteki");
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(AskingRestoreTest, AnOlderPasswordIsAskedForUntilItFits) {
    const QString path = backupWith(QString("eskiparola1"));
    // Stored after the backup was written, so the password in the keychain does not fit the file.
    // That failed attempt is silent: the first prompt is the ordinary one, and only a wrong answer
    // from the user brings up the second.
    backupPasswordStore().write(QString("yeniparola2"));
    answers = {QString("yanlis12345"), QString("eskiparola1")};
    ASSERT_TRUE(restore(path).has_value());
    EXPECT_EQ(prompts,
              QStringList({"Bu yedek parolalı. Yedek parolasını girin.", "Parola yanlış. Yeniden deneyin."}));
    EXPECT_EQ(menuTitle(), "Yedekteki");
}

TEST_F(AskingRestoreTest, GivingUpEndsSilentlyAndChangesNothing) {
    const QString path = backupWith(QString("eskiparola1"));
    // One wrong answer, then giving up. The restore returns an empty result rather than throwing,
    // since stopping is the user's choice and no error.
    answers = {QString("yanlis12345"), std::nullopt};
    EXPECT_EQ(restore(path), std::nullopt);
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(menuTitle(), "Sonradan");
}

TEST_F(AskingRestoreTest, ADamagedOrForeignFileFailsAtOnce) {
    const QString path = QDir(root.path()).filePath("bozuk.zip");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bu bir zip dosyası değil");
    f.close();
    // No password could make this file readable, so the error must come before any question.
    EXPECT_THROW(restore(path), BackupFormatError);
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(AskingRestoreTest, ABrokenStoredPasswordStopsTheFlow) {
    const QString path = backupWith(QString("eskiparola1"));
    // The flag promises a password but the keychain has none. The restore reports this instead of
    // falling back to asking, so the broken state does not stay hidden.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, true);
    EXPECT_THROW(restore(path), BackupPasswordUnavailable);
    EXPECT_TRUE(prompts.isEmpty());
}

// --- Picking a file -----------------------------------------------------------------------------

TEST(PickSingleFile, PassesTheRequestOnAndKeepsToTheAllowedExtensions) {
    auto dialogs = std::make_shared<RecordingFileDialogs>();
    FileDialogSeam::setInstance(dialogs);
    const FilePickOptions zip{FilePickType::custom, {"zip"}, "Yedek Dosyasını Seç", "/yedekler"};

    EXPECT_EQ(pickSingleFile(zip), std::nullopt);  // cancelled
    ASSERT_EQ(dialogs->requests.size(), 1);
    EXPECT_EQ(dialogs->requests[0].title, "Yedek Dosyasını Seç");
    EXPECT_EQ(dialogs->requests[0].extensions, QStringList{"zip"});
    EXPECT_EQ(dialogs->requests[0].startFolder, "/yedekler");  // where the dialog is asked to start

    // The capital letters show that the extension is compared without regard to case.
    dialogs->answerOpen("/yedekler/davo_yedek_2026.ZIP");
    ASSERT_TRUE(pickSingleFile(zip).has_value());
    dialogs->answerOpen("/yedekler/not.txt");
    // The answer is checked again after the dialog: a file with another extension counts as
    // nothing picked, even though the dialog returned it.
    EXPECT_EQ(pickSingleFile(zip), std::nullopt);
    EXPECT_TRUE(pickSingleFile().has_value());  // any file
    EXPECT_TRUE(dialogs->requests.last().extensions.isEmpty());

    // Without a path the name and bytes still come through.
    dialogs->openAnswer = PickedFile{"sanal.zip", std::nullopt, QByteArray("PK")};
    // With no path to go by, the extension can only be judged by the name "sanal.zip".
    const std::optional<PickedFile> pathless = pickSingleFile(zip);
    ASSERT_TRUE(pathless.has_value());
    EXPECT_EQ(pathless->name, "sanal.zip");
    EXPECT_FALSE(pathless->path.has_value());
    EXPECT_EQ(pathless->bytes(), QByteArray("PK"));
    // The seam is shared by the whole process, so the recorder is taken out again before other
    // tests run.
    FileDialogSeam::setInstance(nullptr);
}

}  // namespace
}  // namespace davo
