#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "utils/platform/app_folders.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

TEST(AppFolders, RedirectKeepsEverythingUnderRoot) {
    QTemporaryDir root;
    AppFolders::redirect(root.path());
    EXPECT_TRUE(AppFolders::documents().startsWith(root.path()));
    EXPECT_TRUE(AppFolders::temporary().startsWith(root.path()));
    EXPECT_TRUE(AppFolders::applicationSupport().startsWith(root.path()));
    AppFolders::redirect({});
}

TEST(FileSecureStorage, PersistsEntriesInOwnerOnlyFile) {
    QTemporaryDir root;
    const QString path = root.path() + "/secure.dat";
    {
        FileSecureStorage s(path);
        EXPECT_FALSE(s.read("k").has_value());
        s.write("k", "değer");
        s.write("other", "1");
        s.remove("other");
    }
    FileSecureStorage again(path);
    EXPECT_EQ(again.read("k").value_or(""), "değer");
    EXPECT_FALSE(again.read("other").has_value());
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(FileSecureStorage, DamagedFileIsReportedNotIgnored) {
    QTemporaryDir root;
    const QString path = root.path() + "/secure.dat";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not json");
    f.close();
    FileSecureStorage s(path);
    EXPECT_THROW(s.read("k"), SecureStorageException);
}
