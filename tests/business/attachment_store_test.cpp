/*
 * Checks how attachments are stored in a database box, opened as temporary copies and taken in
 * through file dialogs. Storing bytes or a file gives an id, and reading, naming, opening and
 * deleting all go by that id. Picked files end either in a working folder or in the database,
 * depending on the helper used. The fixture opens the box before each test, as storing needs it,
 * and puts a recorder in place of the file dialogs.
 */
#include "business/attachment_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/file_storage.h"
#include "core/box_store.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_documents.h"

using namespace davo;

namespace {

struct AttachmentStoreTest : TempDocumentsTest {
    std::shared_ptr<davo::testing::RecordingFileDialogs> dialogs =
        std::make_shared<davo::testing::RecordingFileDialogs>();
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(AttachmentStore::kBox);
        FileDialogSeam::setInstance(dialogs);
    }
    // The file is closed when f goes out of scope, so its bytes are on disk before the caller uses
    // the path. EXPECT is used because ASSERT works only in functions that return void.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(root.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Sets the length without writing any content, a cheap way to get files around the 25 MB
    // limit.
    QString sized(const QString& name, qint64 size) {
        const QString path = QDir(root.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return path;
    }
    // Lists the folder the pick helpers copy into; if it was never created the list is empty.
    QStringList workCopies() const {
        QDir folder(QDir(attachmentFilesFolder()).filePath("cek_senet"));
        return folder.entryList(QDir::Files);
    }
    // An empty result means that nothing was refused. Other kinds of exception are not caught here
    // and fail the test.
    static QString refusal(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }
};

}  // namespace

TEST_F(AttachmentStoreTest, SizeLimitIsInclusiveAndRefusalsSayWhy) {
    // The limit is 25 * 1024 * 1024 = 26214400 bytes, and a file of exactly that size is still
    // taken.
    const QString exact = sized("tam.pdf", AttachmentStore::kMaxBytes);
    const auto id = AttachmentStore::putFile(exact, "tam.pdf");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(AttachmentStore::bytes(*id)->size(), 26214400);
    // One byte more is refused, yet the message says 25.0 MB, since the size is rounded to one
    // decimal.
    const QString over = sized("fazla.pdf", AttachmentStore::kMaxBytes + 1);
    EXPECT_EQ(refusal([&] { AttachmentStore::putFile(over, "fazla.pdf"); }),
              "Dosya çok büyük (25.0 MB); en fazla 25 MB eklenebilir.");
    EXPECT_EQ(refusal([&] { AttachmentStore::put({}, "bos.pdf"); }), "Dosya boş.");
    EXPECT_EQ(refusal([&] { AttachmentStore::putFile(write("bos.pdf", {}), "bos.pdf"); }), "Dosya boş.");
    // A file that does not exist gives no id and throws nothing, unlike an empty one.
    EXPECT_FALSE(AttachmentStore::putFile(QDir(root.path()).filePath("yok.pdf"), "yok.pdf").has_value());
    // Total bytes and number of records: none of the refused files left anything behind.
    EXPECT_EQ(AttachmentStore::stats(), std::make_pair(qint64(26214400), 1));
}

TEST_F(AttachmentStoreTest, RecordHoldsNameDigestAndBytes) {
    const QString id = AttachmentStore::put("abc", "makbuz:ocak/1.png");
    // Reads the raw record, so the stored field names are checked as well.
    const QVariantMap stored = BoxStore::box(AttachmentStore::kBox).get(id).toMap();
    EXPECT_EQ(stored.value("size").toLongLong(), 3);
    EXPECT_EQ(stored.value("sha256").toString(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(AttachmentStore::name(id), "makbuz:ocak/1.png");
    EXPECT_FALSE(AttachmentStore::bytes("").has_value());
    EXPECT_FALSE(AttachmentStore::name("").has_value());
    // A stored list of numbers reads as bytes too.
    BoxStore::box(AttachmentStore::kBox)
        .put("liste", QVariantMap{{"name", "x"}, {"bytes", QVariantList{65, 66}}});
    // The numbers 65 and 66 are the character codes of A and B.
    EXPECT_EQ(AttachmentStore::bytes("liste"), QByteArray("AB"));

    // Opened copies: safe names, a folder of this user alone, emptied on request.
    const QString path = AttachmentStore::materialize(id, AppFolders::temporary());
    // Both the colon and the slash become underscores, so a stored name cannot lead into a
    // subfolder.
    EXPECT_EQ(QFileInfo(path).fileName(), "makbuz_ocak_1.png");
    // Drops the last part of the path, which leaves the parent of the folder holding the copy.
    const QString root = QFileInfo(path).dir().absolutePath().section('/', 0, -2);
    // Qt gives each class of users its own hex digit, so the mask is 0x0077 and not the octal 077
    // of a file mode.
    EXPECT_EQ(QFileInfo(root).permissions() & 0x0077, 0);  // nothing for group or others
    // A name of spaces only falls back to a fixed one.
    EXPECT_EQ(QFileInfo(AttachmentStore::materialize(id, AppFolders::temporary(), QString("   "))).fileName(),
              "belge");
    AttachmentStore::clearOpenedCopies(AppFolders::temporary());
    EXPECT_FALSE(QFileInfo::exists(path));

    const auto missing = [](const QString& id) {
        try {
            AttachmentStore::materialize(id, AppFolders::temporary());
        } catch (const AttachmentMissing& e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    EXPECT_EQ(missing("yok"), "Ek veritabanında bulunamadı.");
    // An id that looks like a path is just an unknown id and gets the same message.
    EXPECT_EQ(missing("../../etc"), "Ek veritabanında bulunamadı.");
    AttachmentStore::deleteQuietly(id);
    // No id at all is accepted and does nothing, so callers need not check first.
    AttachmentStore::deleteQuietly(std::nullopt);
    EXPECT_FALSE(AttachmentStore::bytes(id).has_value());
}

TEST_F(AttachmentStoreTest, OpenedCopiesRefuseAPlantedLink) {
    const QString elsewhere = QDir(root.path()).filePath("baska");
    QDir().mkpath(elsewhere);
    // Builds the very path the store uses for opened copies, so that the link stands where the
    // store expects its own folder.
    const QString planted =
        QDir(AppFolders::temporary())
            .filePath(QFileInfo(AttachmentStore::openedCopiesRoot(AppFolders::temporary())).fileName());
    // A link cannot be created over an existing folder, so one left there has to go first.
    QDir(planted).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, planted));
    const QString id = AttachmentStore::put("gizli", "a.pdf");
    EXPECT_THROW(AttachmentStore::materialize(id, AppFolders::temporary()), std::runtime_error);
    // The exception alone is not enough: nothing may have been written through the link before it
    // was thrown.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    AttachmentStore::clearOpenedCopies(AppFolders::temporary());  // leaves the link's target alone
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

TEST_F(AttachmentStoreTest, PickedFilesAreCheckedBeforeTheyAreCopied) {
    dialogs->answerOpen(sized("buyuk.jpg", AttachmentStore::kMaxBytes + 1));
    EXPECT_THROW(pickAndStoreImage("cek_senet"), std::invalid_argument);
    // The size is checked on the picked file itself, so no copy is left to clean up.
    EXPECT_TRUE(workCopies().isEmpty());
    EXPECT_EQ(dialogs->requests.value(0).extensions, QStringList({"jpg", "jpeg", "png", "heic", "webp"}));

    dialogs->answerOpen(write("adsiz", "veri"));
    const auto stored = pickAndStoreFile({"jpg"}, "cek_senet");
    EXPECT_FALSE(stored.has_value());  // the extension is not offered
    // The recorder still gives the same answer. An empty list of extensions sets no limit, so the
    // file just turned down is taken now.
    const auto any = pickAndStoreFile({}, "cek_senet");
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->name, "adsiz");
    EXPECT_EQ(QFileInfo(any->path).suffix(), "");  // no dot, no extension
    deleteStoredFileQuietly(any->path);
    EXPECT_TRUE(workCopies().isEmpty());
}

TEST_F(AttachmentStoreTest, PickIntoDbGivesSizeIdAndName) {
    // No answer has been set yet, which the recorder treats as a cancelled dialog.
    EXPECT_FALSE(pickAttachmentIntoDb().has_value());  // cancelled
    dialogs->answerOpen(write("dekont.PDF", "12345"));
    const auto picked = pickAttachmentIntoDb();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->bytes, 5);
    // The name keeps its capitals, and the upper-case extension is no reason to refuse the file.
    EXPECT_EQ(picked->name, "dekont.PDF");
    EXPECT_EQ(AttachmentStore::bytes(picked->id), QByteArray("12345"));
    EXPECT_TRUE(dialogs->requests.last().extensions.contains("docx"));
}

TEST_F(AttachmentStoreTest, StatsOnAClosedStoreAreZero) {
    AttachmentStore::put("ab", "a");
    EXPECT_EQ(AttachmentStore::stats(), std::make_pair(qint64(2), 1));
    BoxStore::box(AttachmentStore::kBox).close();
    // A closed box gives zeros instead of an exception, although the record was stored before.
    EXPECT_EQ(AttachmentStore::stats(), std::make_pair(qint64(0), 0));
}

TEST(FileStorage, ImagePathsIgnoreCase) {
    EXPECT_TRUE(isImagePath("Foto.PNG"));
    EXPECT_TRUE(isImagePath("x.heic"));
    EXPECT_FALSE(isImagePath("x.pdf"));
    // A bare word without a dot has no extension, even if it spells one.
    EXPECT_FALSE(isImagePath("png"));
}
