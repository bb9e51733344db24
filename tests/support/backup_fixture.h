#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "backup/backup_file.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/secure_box_key_store.h"
#include "kb/content_store.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"

namespace davo::testing {

// The permission bits of owner, group and others (Qt also reports the user's own, doubled).
constexpr QFileDevice::Permissions kPermissionBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

// A documents folder with the content boxes, the document store and whatever other boxes a test
// opens; the clock pinned, so data.json is predictable.
struct BackupFixture : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));  // the base puts the clock back
        for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
        DocumentStore::setFilesDir(QDir(documents).filePath("davo_belgeler"));
    }

    static DataBox& open(const QString& name) { return BoxStore::openBox(name); }

    // A start whose keychain holds another key than the one the personal boxes were written with:
    // they (be_loans among them) stand by for the run.
    void startWithAWrongBoxKey() {
        auto keychain = std::make_shared<MemorySecureStorage>();
        SecureStorage::setInstance(keychain);
        restart();
        BoxStore::box("be_loans").put("l1", 1);
        BoxStore::closeAll();
        keychain->entries.insert(SecureBoxKeyStore::kEntryName, BoxStore::generateSecureKey().toBase64());
        restart();
    }
    static void put(const QString& box, const QVariant& key, const QVariant& value) {
        BoxStore::box(box).put(key, value);
    }
    // A document of the store under a chosen id.
    static void putDocument(const QString& id, const QByteArray& bytes, const QString& name) {
        DocumentStore::blobs().write(id, documentRecord(bytes, name));
    }
    QString attachmentsDir() const { return QDir(documents).filePath("davo_files"); }
    void putAttachment(const QString& relative, const QByteArray& bytes) const {
        const QString path = QDir(attachmentsDir()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString target() const { return QDir(root.path()).filePath("yedek.zip"); }
    QString build(std::optional<QString> password = std::nullopt, BackupScope scope = BackupScope::full) {
        return runTask(buildBackupFile(target(), std::move(password), scope));
    }

    // Work folders of builds that were not cleaned up.
    QStringList leftoverWorkFolders() const {
        return QDir(AppFolders::temporary())
            .entryList({"davo_yedek_*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Entry names of a ZIP file in order, and one entry's bytes (libzip).
    static QStringList entryNames(const QString& zipPath) {
        QStringList names;
        zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
        if (!z) return names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            names << QString::fromUtf8(zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
        zip_close(z);
        return names;
    }
    static std::optional<QByteArray> entry(const QString& zipPath, const QString& name,
                                           const std::optional<QString>& password = std::nullopt) {
        zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, nullptr);
        if (!z) return std::nullopt;
        if (password) zip_set_default_password(z, password->toUtf8().constData());
        std::optional<QByteArray> out;
        if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
            QByteArray bytes;
            char buf[65536];
            zip_int64_t n = 0;
            while ((n = zip_fread(f, buf, sizeof buf)) > 0) bytes.append(buf, n);
            if (n == 0) out = bytes;
            zip_fclose(f);
        }
        zip_close(z);
        return out;
    }
    static QJsonObject dataJson(const QString& zipPath,
                                const std::optional<QString>& password = std::nullopt) {
        return QJsonDocument::fromJson(entry(zipPath, "data.json", password).value_or(QByteArray())).object();
    }
};

}  // namespace davo::testing
