/*
 * Checks the folder, secret storage and start folder helpers against temporary directories. The
 * storage tests look at the file store alone and then at the fallback store, which puts a keychain
 * in front of the file and moves an entry across once the keychain takes it. Because the fallback
 * shares its two stores with the fixture, a test can read through it and then look at each store
 * behind it. The start folder tests follow the order preferred folder, last folder of that kind,
 * documents.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/davo_test.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/secure_storage.h"
#include "utils/platform/start_folders.h"

using namespace davo;

TEST(AppFolders, RedirectKeepsEverythingUnderRoot) {
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    EXPECT_TRUE(AppFolders::documents().startsWith(root.path()));
    EXPECT_TRUE(AppFolders::temporary().startsWith(root.path()));
    EXPECT_TRUE(AppFolders::applicationSupport().startsWith(root.path()));
    // The redirect is process-wide and would otherwise go on naming a directory that is deleted
    // when this test ends.
    AppFolders::redirect({});
}

TEST(FileSecureStorage, PersistsEntriesInOwnerOnlyFile) {
    QTemporaryDir root;
    const QString path = root.path() + "/secure.dat";
    {
        // The scope destroys the first store, so what the second one finds must have come from the
        // disk.
        FileSecureStorage s(path);
        EXPECT_FALSE(s.read("k").has_value());
        s.write("k", "değer");
        s.write("other", "1");
        s.remove("other");
    }
    FileSecureStorage again(path);
    EXPECT_EQ(again.read("k").value_or(""), "değer");
    EXPECT_FALSE(again.read("other").has_value());
    // The mask keeps only the read bits of group and others, and neither may be set.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(FileSecureStorage, DamagedFileIsReportedNotIgnored) {
    QTemporaryDir root;
    const QString path = root.path() + "/secure.dat";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not json");
    f.close();
    // Built outside the EXPECT_THROW, so the damage has to surface when an entry is read, not at
    // construction.
    FileSecureStorage s(path);
    EXPECT_THROW(s.read("k"), SecureStorageException);
}

namespace {

struct KeychainFallback : ::testing::Test {
    QTemporaryDir root;
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    std::shared_ptr<FileSecureStorage> file =
        std::make_shared<FileSecureStorage>(root.path() + "/secure.dat");
};

// A keychain that can be reached for reading but takes nothing in.
struct ReadOnlyKeychain : MemorySecureStorage {
    // Only write() is overridden; reading is inherited and finds no entry, which is a miss and not
    // a failure.
    void write(const QString&, const QString&) override { throw SecureStorageException("kilitli"); }
};

}  // namespace

TEST_F(KeychainFallback, AWorkingKeychainHoldsTheEntryAndTheFileStaysEmpty) {
    FallbackSecureStorage s(keychain, file);
    s.write("key", "abc");
    EXPECT_EQ(s.place(), SecretPlace::Keychain);
    EXPECT_EQ(keychain->entries.value("key"), "abc");
    EXPECT_FALSE(file->read("key").has_value());
    EXPECT_EQ(s.read("key").value_or(""), "abc");
    s.remove("key");
    EXPECT_TRUE(keychain->entries.isEmpty());
}

TEST_F(KeychainFallback, TheFileServesOnlyWhileTheKeychainFails) {
    // Both calls on the keychain fail here, so the entry goes to the file and is read from there.
    FallbackSecureStorage away(std::make_shared<FailingSecureStorage>(), file);
    away.write("key", "abc");
    EXPECT_EQ(away.place(), SecretPlace::OwnerFile);
    EXPECT_EQ(file->read("key").value_or(""), "abc");
    EXPECT_EQ(away.read("key").value_or(""), "abc");
    EXPECT_EQ(away.place(), SecretPlace::OwnerFile);

    // The keychain is back: the entry moves over and leaves the file, nothing is lost.
    FallbackSecureStorage back(keychain, file);
    // Reading is what moves the entry: it is missing in the keychain, found in the file, written
    // to the keychain and then removed from the file.
    EXPECT_EQ(back.read("key").value_or(""), "abc");
    EXPECT_EQ(back.place(), SecretPlace::Keychain);
    EXPECT_EQ(keychain->entries.value("key"), "abc");
    EXPECT_FALSE(file->read("key").has_value());
    EXPECT_EQ(back.read("key").value_or(""), "abc");
}

TEST_F(KeychainFallback, AnEntryTheKeychainRefusesStaysInTheFile) {
    file->write("key", "from-an-older-version");
    FallbackSecureStorage s(std::make_shared<ReadOnlyKeychain>(), file);
    // The move fails when the keychain refuses the write. The value is still returned, and the
    // file keeps what is then the only copy.
    EXPECT_EQ(s.read("key").value_or(""), "from-an-older-version");
    EXPECT_EQ(s.place(), SecretPlace::OwnerFile);
    EXPECT_EQ(file->read("key").value_or(""), "from-an-older-version");
}

TEST_F(KeychainFallback, AMissingEntryIsMissingInBoth) {
    FallbackSecureStorage s(keychain, file);
    EXPECT_FALSE(s.read("key").has_value());
    // A keychain that answers without having the entry still counts as working, so the place does
    // not switch to the file.
    EXPECT_EQ(s.place(), SecretPlace::Keychain);
}

namespace {
struct StartFoldersTest : DavoTest {};
}  // namespace

TEST_F(StartFoldersTest, LastFolderOfTheKindElseDocuments) {
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    const QString pdf = StartFolders::kindOf({"PDF"});
    const QString sheets = StartFolders::kindOf({"xlsx", "csv", "xls"});
    // Neither order nor case matters: both lists give the same kind and so share one remembered
    // folder.
    EXPECT_EQ(sheets, StartFolders::kindOf({"CSV", "xls", "xlsx"}));
    EXPECT_EQ(StartFolders::startIn(pdf), AppFolders::documents());

    QDir(root.path()).mkpath("raporlar");
    // Only the folder is remembered; rapor.pdf itself is never created.
    StartFolders::rememberFile(pdf, root.path() + "/raporlar/rapor.pdf");
    EXPECT_EQ(StartFolders::startIn(pdf), root.path() + "/raporlar");
    EXPECT_EQ(StartFolders::startIn(sheets), AppFolders::documents());  // another kind
    EXPECT_EQ(StartFolders::startIn(StartFolders::folderKind()), AppFolders::documents());
    // A folder the caller prefers (where backups go) comes first while it exists.
    QDir(root.path()).mkpath("yedekler");
    // The trailing slash is dropped from the result. The folder "yok" below does not exist, so
    // there the remembered folder is used instead.
    EXPECT_EQ(StartFolders::startIn(pdf, root.path() + "/yedekler/"), root.path() + "/yedekler");
    EXPECT_EQ(StartFolders::startIn(pdf, root.path() + "/yok"), root.path() + "/raporlar");

    // A folder removed since falls back to the documents.
    QDir(root.path() + "/raporlar").removeRecursively();
    EXPECT_EQ(StartFolders::startIn(pdf), AppFolders::documents());
}
