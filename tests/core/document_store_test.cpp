/*
 * Tests how documents are stored, opened and taken over from older layouts. The bytes of a
 * document normally go to a file named after its id, and a record in the content_files box keeps
 * name, size and digest; an id that cannot be a file name keeps its bytes in the record. The tests
 * therefore look at both halves after complete writes, refused writes, broken batches and
 * migrations. WatchingBox supplies the failures and the changes in mid-run. The stores and folders
 * are static state, which DocumentStoreTest points at a temporary folder and resets after each
 * test.
 */
#include "core/document_store.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/box_store.h"
#include "kb/document_migration.h"
#include "support/davo_test.h"
#include "support/watching_box.h"
#include "utils/platform/app_folders.h"

using namespace davo;

namespace {

// A missing file and an empty one both give an empty array, so comparing with non-empty bytes also
// proves that the file exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first. If the file cannot be opened, the assertion ends this
// helper and the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct DocumentStoreTest : DavoTest {
    // googletest builds a new fixture for each test, so each gets its own folder. The folder is
    // removed with the fixture, after TearDown has closed the boxes in it.
    QTemporaryDir root;
    QString docs, files;
    void SetUp() override {
        DavoTest::SetUp();
        // Has to come before documents() is asked: docs, files and the folder of the boxes are all
        // derived from that answer.
        AppFolders::redirect(root.path());
        docs = AppFolders::documents();
        files = docs + "/davo_belgeler";
        BoxStore::init(docs);
        // Drops what an earlier test left in the static store. The folder is set after the reset,
        // the same order the tests use when they reopen the store.
        DocumentStore::reset();
        DocumentStore::setFilesDir(files);
    }
    void TearDown() override {
        // Boxes are closed while the folders are still redirected, and the base class is torn down
        // last, the reverse of SetUp.
        BoxStore::closeAll();
        DocumentStore::reset();
        AppFolders::redirect({});
        DavoTest::TearDown();
    }
};

}  // namespace

TEST(SafeFileName, ForbiddenReservedAndEmptyNames) {
    // Each forbidden character turns into one underscore, so "../../etc/passwd" ends up as a
    // single name without separators. Outer blanks and trailing dots are cut, and a name with
    // nothing left becomes "belge". Windows device names are recognised in any case and with an
    // extension, as in "nul.txt", but just as a whole word: "console.txt" stays as it is.
    const std::vector<std::pair<QString, QString>> cases = {
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there", "tab_here"},
        {"  rapor 2024.pdf  ", "rapor 2024.pdf"},
        {"   ", "belge"},
        {"", "belge"},
        {"..", "belge"},
        {".", "belge"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"Com1.pdf", "_Com1.pdf"},
        {"console.txt", "console.txt"},
        {"rapor. ", "rapor"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(safeFileName(in), out) << in.toStdString();
}

TEST(DocumentTypes, OnlyDocumentsAndPicturesMayBeOpened) {
    // The check is a list of allowed extensions, compared without regard to case.
    for (const char* ok : {"a.pdf", "b.DOCX", "c.xlsx", "d.jpeg", "e.csv", "f.odt"})
        EXPECT_TRUE(isOpenableDocumentType(ok));
    // The last extension decides, which is why "e.pdf.js" is refused, and a name without one is
    // refused as well.
    for (const char* no : {"a.exe", "b.bat", "c.sh", "d.lnk", "noext", "e.pdf.js", "f.html"})
        EXPECT_FALSE(isOpenableDocumentType(no)) << no;
}

TEST(DocumentId, Pattern) {
    EXPECT_TRUE(isValidDocumentId("abc-DEF_123"));
    // 64 characters is the longest id accepted.
    EXPECT_TRUE(isValidDocumentId(QString(64, 'a')));
    EXPECT_FALSE(isValidDocumentId(QString(65, 'a')));
    EXPECT_FALSE(isValidDocumentId(""));
    // An id serves as a file name directly under the files folder, so separators and dots are not
    // allowed in it.
    EXPECT_FALSE(isValidDocumentId("a/b"));
    EXPECT_FALSE(isValidDocumentId("a.b"));
}

TEST_F(DocumentStoreTest, PutAcceptsExactlyTheLimitAndRefusesOneByteMore) {
    const QString id = DocumentStore::put(QByteArray(DocumentStore::kMaxBytes, 'x'), "büyük.pdf");
    EXPECT_EQ(DocumentStore::bytes(id)->size(), DocumentStore::kMaxBytes);
    // Caught by hand rather than with EXPECT_THROW because the message is compared too; FAIL()
    // covers the case where nothing is thrown.
    try {
        DocumentStore::put(QByteArray(DocumentStore::kMaxBytes + 1, 'x'), "fazla.pdf");
        FAIL();
    } catch (const std::invalid_argument& e) {
        // One byte over the limit still rounds to 25.0, so the size shown equals the limit
        // although the file exceeds it.
        EXPECT_STREQ(e.what(), "Dosya çok büyük (25.0 MB); en fazla 25 MB yüklenebilir.");
    }
    try {
        DocumentStore::put({}, "boş.pdf");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Dosya boş.");
    }
}

TEST_F(DocumentStoreTest, PutStoresFileAndRecordWithDigestAndSize) {
    // The letters outside ASCII take two bytes each in UTF-8, so these 13 characters make 16 bytes
    // and the size below cannot be mistaken for a character count.
    const QByteArray content = "Türkçe içerik";
    const QString id = DocumentStore::put(content, "not.txt");
    auto blobs = DocumentStore::blobs();
    const auto raw = blobs.raw(id);
    ASSERT_TRUE(raw.has_value());
    // The record refers to the file by the id and must not hold a second copy of the bytes.
    EXPECT_FALSE(raw->contains("bytes"));
    EXPECT_EQ(raw->value("file").toString(), id);
    EXPECT_EQ(raw->value("size").toLongLong(), content.size());
    EXPECT_EQ(raw->value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(fileBytes(files + "/" + id), content);
    EXPECT_FALSE(QFile::exists(files + "/" + id + ".yazilan"));
    EXPECT_EQ(*DocumentStore::name(id), "not.txt");

    // Reopen: the same bytes come back from the file.
    BoxStore::closeAll();
    // With the boxes closed and the store reset, nothing held in memory can answer, so the bytes
    // have to come from disk. The reset makes it necessary to set the folder again.
    DocumentStore::reset();
    DocumentStore::setFilesDir(files);
    EXPECT_EQ(*DocumentStore::bytes(id), content);
    const auto reopened = DocumentStore::blobs().raw(id);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(reopened->value("size").toLongLong(), content.size());
    EXPECT_EQ(reopened->value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
}

TEST_F(DocumentStoreTest, WriteInterruptedBeforeTheRecordLeavesNeitherHalf) {
    WatchingBox box(BoxStore::openLazyBox("content_files"));
    DocumentBlobStore blobs(box, files);
    // Makes the put of the record throw. The file belonging to it must then not stay behind, or
    // there would be bytes that no record knows of.
    box.failPuts = true;
    EXPECT_THROW(blobs.write("yeni-belge", documentRecord("içerik", "a.pdf")), std::runtime_error);
    EXPECT_FALSE(blobs.raw("yeni-belge").has_value());
    EXPECT_FALSE(blobs.hasBytes("yeni-belge"));
    // Listing the folder, instead of asking for one name, would also reveal a leftover under a
    // temporary name.
    EXPECT_TRUE(QDir(files).entryList(QDir::Files).isEmpty());
}

// A batch: every file and record lands, synced once, with the digest it was given; a failure while
// writing the records or moving a file into place leaves the store as it was before the batch.
TEST_F(DocumentStoreTest, WriteAllStoresTheWholeBatchOrNothingOfIt) {
    // Not the real digest of any content in the batch, so finding it in the records later shows
    // that it was stored as given and not computed again.
    const QString given = QString(64, 'a');  // the batch takes the digest as it comes
    const QString unpacked = root.path() + "/acilan/belge_0";
    // Covers the kinds of entry a batch can have: replacing an existing document, taking the bytes
    // from a file given by path, two new documents, and a key that can live only in the record.
    auto batch = [&] {
        return QList<DocumentWrite>{
            {"eski", documentRecord("yeni bayt", "e.pdf", given)},
            {"dosyadan", documentMeta(QByteArray("açılmış").size(), "d.pdf", given), unpacked},
            {"yeni1", documentRecord("bir", "1.pdf", given)},
            {"yeni2", documentRecord("iki", "2.pdf", given)},
            {"a/b", documentRecord("kayıtta", "k.txt", given)}};
    };
    // Brings box and folder to the same starting point before each run: one document, "eski", plus
    // the unpacked file, which a run may have moved away.
    auto seeded = [&](DataBox& box) {
        box.clear();
        DocumentBlobStore(box, files).write("eski", documentRecord("eski bayt", "e.pdf"));
        // Clears whatever the previous round left, including the file just written for "eski",
        // which is why that one is put back by hand on the next line.
        QDir(files).removeRecursively();
        writeBytes(files + "/eski", "eski bayt");
        writeBytes(unpacked, "açılmış");
    };
    // The replaced document is the telling part: its old bytes must be back, not just the new
    // entries gone.
    auto asBefore = [&](DocumentBlobStore& blobs) {
        EXPECT_EQ(blobs.keys(), QStringList{"eski"});
        EXPECT_EQ(toByteArray(blobs.read("eski")->value("bytes")), QByteArray("eski bayt"));
        EXPECT_EQ(QDir(files).entryList(QDir::Files), QStringList{"eski"});
    };

    struct Failure {
        const char* label;
        std::function<void(WatchingBox&)> arrange;
    };
    const Failure failures[] = {
        {"the records are refused", [](WatchingBox& box) { box.failPuts = true; }},
        // "yeni1" moves in first; a folder under the next name stops the batch half-way.
        {"a file cannot move into place", [&](WatchingBox&) { QDir().mkpath(files + "/yeni2"); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.label);
        WatchingBox box(BoxStore::openLazyBox("content_files"));
        seeded(box);
        // Comes after seeding, which itself puts a record and empties the folder: refused puts
        // would break the seed, and the blocking folder would be wiped again.
        f.arrange(box);
        DocumentBlobStore blobs(box, files);
        EXPECT_ANY_THROW(blobs.writeAll(batch()));
        // Both obstacles are removed whichever case ran; lifting the one that was not set changes
        // nothing.
        box.failPuts = false;
        QDir(files + "/yeni2").removeRecursively();
        asBefore(blobs);
    }

    WatchingBox box(BoxStore::openLazyBox("content_files"));
    seeded(box);
    int flushes = 0;
    // Set after seeding, so that flushes caused by the seed are not counted. Five entries must
    // share a single flush.
    box.onFlush = [&] { ++flushes; };
    DocumentBlobStore(box, files).writeAll(batch());
    EXPECT_EQ(flushes, 1);
    // Four files for five entries: "a/b" contains a separator and has no file.
    EXPECT_EQ(QDir(files).entryList(QDir::Files), (QStringList{"dosyadan", "eski", "yeni1", "yeni2"}));
    EXPECT_FALSE(QFile::exists(unpacked));  // moved, not copied
    // Reopens everything, so the checks below read what reached the disk.
    BoxStore::closeAll();
    DocumentStore::reset();
    DocumentStore::setFilesDir(files);
    auto blobs = DocumentStore::blobs();
    EXPECT_EQ(blobs.keys(), (QStringList{"a/b", "dosyadan", "eski", "yeni1", "yeni2"}));
    const std::vector<std::pair<QString, QByteArray>> stored = {{"eski", "yeni bayt"},
                                                                {"dosyadan", "açılmış"},
                                                                {"yeni1", "bir"},
                                                                {"yeni2", "iki"},
                                                                {"a/b", "kayıtta"}};
    for (const auto& [id, bytes] : stored) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(*DocumentStore::bytes(id), bytes);
        EXPECT_EQ(blobs.raw(id)->value("sha256").toString(), given);
        // Just the key that cannot be a file name keeps its bytes in the record; for the others
        // they would be a duplicate.
        EXPECT_EQ(blobs.raw(id)->contains("bytes"), id == "a/b");
    }
}

TEST_F(DocumentStoreTest, WriteKeepsBytesInRecordForKeysThatCannotBeFiles) {
    auto blobs = DocumentStore::blobs();
    blobs.write("a/b", documentRecord("veri", "x.txt"));
    EXPECT_TRUE(blobs.raw("a/b")->contains("bytes"));
    // hasBytes has to find bytes in the record as well as in a file.
    EXPECT_TRUE(blobs.hasBytes("a/b"));
    EXPECT_TRUE(QDir(files).entryList(QDir::Files).isEmpty());

    // Bytes given as a list of integers (as some writers store them) are bytes all the same.
    blobs.write("liste", {{"name", "l.txt"}, {"bytes", QVariantList{104, 105}}});
    // 104 and 105 are the codes of "h" and "i".
    EXPECT_EQ(fileBytes(files + "/liste"), QByteArray("hi"));
    // The same list under a key that cannot be a file: it stays in the record, and reading must
    // still give bytes.
    blobs.write("a/liste", {{"name", "l.txt"}, {"bytes", QVariantList{104, 105}}});
    EXPECT_EQ(*DocumentStore::bytes("a/liste"), QByteArray("hi"));
}

TEST_F(DocumentStoreTest, FileRemovedByHandMeansNoBytes) {
    auto blobs = DocumentStore::blobs();
    blobs.write("doc1", documentRecord("veri", "x.txt"));
    EXPECT_EQ(toByteArray(blobs.read("doc1")->value("bytes")), QByteArray("veri"));
    // The record stays in the box, so the checks below show that the presence of bytes is judged
    // by the file and not by the record's reference to it.
    QFile::remove(files + "/doc1");
    EXPECT_FALSE(blobs.hasBytes("doc1"));
    // Reading still returns the record, just without "bytes"; callers have to test for the key.
    EXPECT_FALSE(blobs.read("doc1")->contains("bytes"));
    try {
        DocumentStore::materialize("doc1", root.path());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Belge veritabanında bulunamadı.");
    }
    try {
        // The different message shows that a malformed id is refused as such and not reported as a
        // document that was not found.
        DocumentStore::materialize("../x", root.path());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Geçersiz belge kimliği.");
    }
}

TEST_F(DocumentStoreTest, RemoteMetaKeepsBytesOnlyForTheSameDigest) {
    auto blobs = DocumentStore::blobs();
    const auto record = documentRecord("eski", "a.pdf");
    blobs.write("doc", record);
    // Carries the digest of the stored bytes, which is what lets the local file stay in use
    // although the record is replaced.
    QVariantMap meta{{"name", "a.pdf"}, {"sha256", record.value("sha256")}, {"url", "https://x/a.pdf"}};
    blobs.writeRemoteMeta("doc", meta);
    EXPECT_EQ(blobs.raw("doc")->value("file").toString(), "doc");
    EXPECT_TRUE(blobs.hasBytes("doc"));

    // Another digest means the local bytes belong to different content, so the reference and the
    // file must both go; otherwise old bytes would appear under the new record.
    meta.insert("sha256", QString(64, 'f'));
    blobs.writeRemoteMeta("doc", meta);
    EXPECT_FALSE(blobs.raw("doc")->contains("file"));
    EXPECT_FALSE(QFile::exists(files + "/doc"));
}

TEST_F(DocumentStoreTest, MaterializeWritesOnlyTheSafeBaseNameIntoItsOwnFolder) {
    const QString id = DocumentStore::put("pdf", "../../gizli/rapor.pdf");
    const QString path = DocumentStore::materialize(id, root.path());
    // The folder is named after the id, so documents with the same name do not collide. The
    // separators in the stored name became underscores, which keeps the file inside that folder.
    EXPECT_EQ(path, root.path() + "/davo_open/" + id + "/.._.._gizli_rapor.pdf");
    EXPECT_EQ(fileBytes(path), QByteArray("pdf"));
    // A name passed in replaces the stored one and goes through the same cleaning, here turning
    // the device name CON into _CON.
    EXPECT_EQ(DocumentStore::materialize(id, root.path(), QString("CON")),
              root.path() + "/davo_open/" + id + "/_CON");
}

TEST_F(DocumentStoreTest, MigrateBytesToFilesCompactsOnlyWhenNothingFailed) {
    auto& lazy = BoxStore::openLazyBox("content_files");
    WatchingBox box(lazy);
    // Put straight into the box, past the blob store, so that the bytes sit inside the records as
    // the migration expects to find them.
    for (const char* id : {"d1", "d2"}) box.put(id, documentRecord(QByteArray(id), "x"));
    // Cannot become a file. It keeps its bytes and does not count as a failure, so two documents
    // are moved and the box is still compacted.
    box.put("not/valid", documentRecord("kalır", "y"));
    DocumentBlobStore blobs(box, files);
    EXPECT_EQ(blobs.migrateBytesToFiles(), 2);
    EXPECT_EQ(box.compactions, 1);
    EXPECT_EQ(fileBytes(files + "/d1"), QByteArray("d1"));
    EXPECT_TRUE(blobs.raw("not/valid")->contains("bytes"));

    // A directory in the way of d4's file makes its move fail: no compaction, d4 keeps its bytes.
    box.put("d3", documentRecord("d3", "x"));
    box.put("d4", documentRecord("d4", "x"));
    // The folder has something in it, so it cannot simply be replaced by a file.
    QDir().mkpath(files + "/d4/blocker");
    EXPECT_EQ(blobs.migrateBytesToFiles(), 1);
    // Still 1 from the first run: d3 was moved, but the failure of d4 rules out compaction this
    // time.
    EXPECT_EQ(box.compactions, 1);
    EXPECT_TRUE(blobs.raw("d4")->contains("bytes"));
    EXPECT_FALSE(blobs.raw("d3")->contains("bytes"));
}

TEST_F(DocumentStoreTest, MigrateBytesToFilesNeverPutsBackARecordRewrittenMeanwhile) {
    WatchingBox box(BoxStore::openLazyBox("content_files"));
    box.put("d1", documentRecord("eski", "x"));
    bool rewritten = false;
    // Runs inside the box's read, which places the change exactly between reading the old record
    // and replacing it, without threads. The flag limits it to one rewrite.
    box.afterGet = [&](const QVariant& key) {
        // Someone stores new bytes under d1 right after the move read the old record.
        if (rewritten || key.toString() != "d1") return;
        rewritten = true;
        box.put("d1", documentRecord("yeni", "x"));
    };
    DocumentBlobStore blobs(box, files);
    // Nothing counts as moved: the record changed after it was read, so the migration leaves it
    // alone. Writing back its own version would lose "yeni".
    EXPECT_EQ(blobs.migrateBytesToFiles(), 0);
    EXPECT_EQ(toByteArray(blobs.raw("d1")->value("bytes")), QByteArray("yeni"));
    EXPECT_EQ(box.compactions, 0);

    // Without the interference the next run moves the document, and the file gets the newer bytes.
    box.afterGet = nullptr;
    EXPECT_EQ(blobs.migrateBytesToFiles(), 1);
    EXPECT_EQ(fileBytes(files + "/d1"), QByteArray("yeni"));
}

TEST_F(DocumentStoreTest, SearchTextsAreReadOnceUntilInvalidated) {
    auto blobs = DocumentStore::blobs();
    blobs.write("t1", {{"name", "a"}, {"text", "ilk metin"}});
    blobs.write("t2", {{"name", "b"}, {"text", ""}});
    EXPECT_EQ(DocumentStore::loadSearchTexts().value("t1"), "ilk metin");
    // A document with empty text gets no entry at all.
    EXPECT_FALSE(DocumentStore::loadSearchTexts().contains("t2"));

    blobs.write("t3", {{"name", "c"}, {"text", "sonra"}});
    // A write through the blob store does not refresh the loaded texts, so whoever writes that way
    // must call invalidateSearchTexts before a search can find the new text.
    EXPECT_FALSE(DocumentStore::loadSearchTexts().contains("t3"));
    DocumentStore::invalidateSearchTexts();
    EXPECT_TRUE(DocumentStore::loadSearchTexts().contains("t3"));
    // Removing through DocumentStore needs no such call; the entry is gone at the next load.
    DocumentStore::remove("t1");
    EXPECT_FALSE(DocumentStore::loadSearchTexts().contains("t1"));
}

// ---------------------------------------------------------------------------------------------

TEST_F(DocumentStoreTest, LegacyMigrationCopiesFilesAndCleansOrphans) {
    auto blobs = DocumentStore::blobs();
    // Two of these three are referred to by items below, one by a note and one by a document;
    // "orphan" by none.
    blobs.write("kept-by-note", documentRecord("karar", "karar.pdf"));
    blobs.write("orphan", documentRecord("yetim", "y.pdf"));
    blobs.write("kept-by-doc", documentRecord("belge", "b.pdf"));
    writeBytes(docs + "/eski/rapor.pdf", "rapor");
    // Exactly the size limit, which the migration must still accept, as put does.
    writeBytes(docs + "/eski/tam.bin", QByteArray(DocumentStore::kMaxBytes, 'x'));
    writeBytes(docs + "/eski/bos.pdf", {});
    writeBytes(root.path() + "/disarida.txt", "dışarıda");
    // A link inside the documents folder that leads outside it is not trusted either.
    ASSERT_TRUE(QFile::link(root.path() + "/disarida.txt", docs + "/eski/bag.txt"));

    QList<QVariantMap> items = {
        {{"id", "n1"}, {"type", "note"}, {"fileId", "kept-by-note"}},
        {{"id", "i1"},
         {"type", "document"},
         {"filePath", docs + "/eski/rapor.pdf"},
         {"fileName", "Rapor.pdf"}},
        {{"id", "i2"}, {"type", "document"}, {"filePath", docs + "/eski/tam.bin"}},
        {{"id", "i3"}, {"type", "document"}, {"filePath", docs + "/eski/bos.pdf"}},
        {{"id", "i4"}, {"type", "document"}, {"filePath", docs + "/eski/yok.pdf"}},
        {{"id", "i5"}, {"type", "document"}, {"filePath", root.path() + "/disarida.txt"}},
        {{"id", "i6"}, {"type", "document"}, {"filePath", docs + "/eski/bag.txt"}},
        // Already moved: its file id wins over the old path.
        {{"id", "i7"},
         {"type", "document"},
         {"fileId", "kept-by-doc"},
         {"filePath", docs + "/eski/rapor.pdf"}},
    };
    QMap<QString, QVariantMap> written;
    DocumentMigrationInput input;
    // Read through the reference, so changing items later feeds the second run. An empty optional
    // would mean that the items could not be read.
    input.readItems = [&] { return std::optional(items); };
    // Replaces the map on each call and receives the rewritten items, not the whole list.
    input.writeItems = [&](const QMap<QString, QVariantMap>& m) { written = m; };
    input.allowedRoot = docs;

    const auto r = migrateLegacyDocuments(blobs, input);
    // i1 and i2 are copied. The empty i3 is the unusable file and the absent i4 the missing one;
    // i5 and i6, which lead outside the documents folder, add to neither count.
    EXPECT_EQ(r.migrated, 2);
    EXPECT_EQ(r.unusableFiles, 1);
    EXPECT_EQ(r.missingFiles, 1);
    EXPECT_EQ(r.orphansDeleted, 1);
    EXPECT_FALSE(blobs.raw("orphan").has_value());
    EXPECT_TRUE(blobs.raw("kept-by-note").has_value());
    EXPECT_TRUE(blobs.raw("kept-by-doc").has_value());
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written["i1"].value("fileName").toString(), "Rapor.pdf");
    // The key stays in the item with a null value, so the old path is cleared explicitly instead
    // of just being left out.
    EXPECT_TRUE(written["i1"].contains("filePath"));
    EXPECT_TRUE(written["i1"].value("filePath").isNull());
    // No fileName and a path without backslashes: the whole path is the name.
    EXPECT_EQ(written["i2"].value("fileName").toString(), docs + "/eski/tam.bin");
    EXPECT_EQ(*DocumentStore::bytes(written["i1"].value("fileId").toString()), QByteArray("rapor"));
    EXPECT_FALSE(written.contains("i5"));  // outside the documents folder: never copied
    EXPECT_FALSE(written.contains("i6"));

    // A second run with the rewritten items copies nothing and deletes nothing.
    for (auto& item : items)
        if (written.contains(item.value("id").toString())) item = written[item.value("id").toString()];
    // Emptied so that the check at the end shows whether the second run wrote anything.
    written.clear();
    const auto again = migrateLegacyDocuments(blobs, input);
    EXPECT_EQ(again.migrated, 0);
    // The documents made by the first run are now referred to by the fileId of the rewritten
    // items, which is what keeps them from being taken for orphans.
    EXPECT_EQ(again.orphansDeleted, 0);
    EXPECT_TRUE(written.isEmpty());
}

TEST_F(DocumentStoreTest, LegacyMigrationNeverDeletesDocumentsStoredDuringTheRun) {
    auto blobs = DocumentStore::blobs();
    QString addedMeanwhile;
    DocumentMigrationInput input;
    input.allowedRoot = docs;
    input.readItems = [&] {
        // Someone stores a document after the run took its snapshot of ids.
        addedMeanwhile = DocumentStore::put("yeni", "yeni.pdf");
        // With no items, no document is referred to by anything. The new one survives because
        // deletion is limited to ids that existed when the run began.
        return std::optional(QList<QVariantMap>{});
    };
    const auto r = migrateLegacyDocuments(blobs, input);
    EXPECT_EQ(r.orphansDeleted, 0);
    EXPECT_TRUE(blobs.raw(addedMeanwhile).has_value());
}

TEST_F(DocumentStoreTest, LegacyMigrationSkipsCleanUpWhenItemsUnreadableOrSectionRunning) {
    auto blobs = DocumentStore::blobs();
    blobs.write("orphan", documentRecord("y", "y"));
    DocumentMigrationInput input;
    input.allowedRoot = docs;
    // An empty optional means the items are unreadable. Nothing is then known about references,
    // and deleting would hit documents still in use.
    input.readItems = [] { return std::optional<QList<QVariantMap>>(); };
    EXPECT_EQ(migrateLegacyDocuments(blobs, input).orphansDeleted, 0);

    // An empty list, in contrast, is a valid answer that makes "orphan" deletable, so here the
    // running section alone holds the clean-up back.
    input.readItems = [] { return std::optional(QList<QVariantMap>{}); };
    input.fullBoxSectionRunning = [] { return true; };
    EXPECT_EQ(migrateLegacyDocuments(blobs, input).orphansDeleted, 0);
    EXPECT_TRUE(blobs.raw("orphan").has_value());
}

TEST_F(DocumentStoreTest, LegacyNameFromWindowsPath) {
    auto blobs = DocumentStore::blobs();
    // The path exists under the documents folder and happens to contain backslashes in its name.
    const QString path = docs + "/C:\\Belgeler\\eski.pdf";
    writeBytes(path, "w");
    QMap<QString, QVariantMap> written;
    DocumentMigrationInput input;
    input.allowedRoot = docs;
    input.readItems = [&] {
        return std::optional(QList<QVariantMap>{{{"id", "w"}, {"type", "document"}, {"filePath", path}}});
    };
    input.writeItems = [&](const QMap<QString, QVariantMap>& m) { written = m; };
    migrateLegacyDocuments(blobs, input);
    // With no fileName given, the part after the last backslash becomes the name. The path
    // "tam.bin" above has no backslash and is taken whole.
    EXPECT_EQ(written["w"].value("fileName").toString(), "eski.pdf");
}
