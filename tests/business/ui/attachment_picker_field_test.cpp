/*
 * Checks how an attachment field shows an attachment, opens it and lets it go. Each test builds an
 * AttachmentRef that points either to a file on disk by path or to stored bytes by file id, hands
 * it to open(), and calls preview() or remove() on the field. The outcome is read from the paths
 * the recording opener took down, the snack messages of the harness, and the value passed to the
 * change callback. The store's box has to be open before put() is called, which SetUp sees to.
 */
#include "business/ui/attachment_picker_field.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "business/attachment_store.h"
#include "business/file_storage.h"
#include "core/box_store.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/navigator.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using namespace davo::test;

namespace {

struct AttachmentPickerFieldTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    // Two layers: the outer optional says whether the callback ran, the inner one is what it was
    // given. After remove() the outer is set and the inner is empty.
    std::optional<std::optional<std::pair<QString, QString>>> changed;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox(AttachmentStore::kBox);
        LinkOpener::setInstance(opener);
    }
    void TearDown() override {
        // The window goes first, while the opener and the temporary folder are still in place.
        harness.reset();
        LinkOpener::setInstance(nullptr);
        TempDocumentsTest::TearDown();
    }
    AttachmentPickerField* open(const AttachmentRef& ref) {
        // A new harness replaces the last one, so its snack messages count from 0 again and a
        // field from an earlier call is gone. The opener is shared and keeps its list across
        // calls.
        harness = std::make_unique<ScreenHarness>(QSize(600, 400));
        auto* host = new QWidget;
        auto* field = new AttachmentPickerField(
            "PDF/Görsel Yükle", ref, "sigorta", false, [this](const auto& v) { changed = v; }, host);
        harness->push(host);
        return field;
    }
    QString legacyFile(const QString& name, const QByteArray& bytes) {
        const QString folder = QDir(attachmentFilesFolder()).filePath("sigorta");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // The file closes when f goes out of scope, so the bytes are written before a caller uses
        // the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

}  // namespace

TEST_F(AttachmentPickerFieldTest, LegacyPathIsShownAndOpenedWithoutTheStore) {
    AttachmentRef ref;
    ref.path = legacyFile("poliçe.pdf", "%PDF-1.4");
    ref.name = "poliçe.pdf";
    BoxStore::box(AttachmentStore::kBox).close();  // the store plays no part
    auto* field = open(ref);
    EXPECT_TRUE(findByKey<QWidget>(field, "ek-panel")->isVisibleTo(field));
    EXPECT_FALSE(findByKey<QWidget>(field, "ek-yukle")->isVisibleTo(field));
    field->preview();
    EXPECT_EQ(opener->openedFiles, QStringList({*ref.path}));

    field->remove();
    ASSERT_TRUE(changed.has_value());
    EXPECT_FALSE(changed->has_value());
    EXPECT_FALSE(field->attachment().path.has_value());
    EXPECT_TRUE(findByKey<QWidget>(field, "ek-yukle")->isVisibleTo(field));
}

TEST_F(AttachmentPickerFieldTest, OnlyDocumentsInTheirFolderReachTheSystem) {
    AttachmentRef outside;
    outside.path = QDir(root.path()).filePath("program.pdf");
    // The file has to exist, so that the refusal comes from its folder and not from a missing
    // file.
    QFile(*outside.path).open(QIODevice::WriteOnly);
    open(outside)->preview();
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    EXPECT_EQ(harness->snackTexts().value(0), "Bu ek açılamıyor: dosya programın ek klasöründe değil.");

    AttachmentRef program;
    program.fileId = AttachmentStore::put("MZ", "kur.exe");
    program.name = "kur.exe";
    open(program)->preview();
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    EXPECT_EQ(harness->snackTexts().value(0), "Bu dosya türü güvenlik nedeniyle açılamıyor.");

    AttachmentRef gone;
    gone.fileId = "kayip";
    gone.name = "a.pdf";
    open(gone)->preview();
    EXPECT_EQ(harness->snackTexts().value(0), "Ek veritabanında bulunamadı.");
}

TEST_F(AttachmentPickerFieldTest, PicturesPreviewAndPdfsGoToTheSystem) {
    // Real PNG bytes, so the preview has something to decode; the upper-case extension in the name
    // must count as a picture too.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    AttachmentRef picture;
    picture.fileId = AttachmentStore::put(png, "fis.PNG");
    picture.name = "fis.PNG";
    auto* field = open(picture);
    field->preview();
    ScreenHarness::settle();
    EXPECT_EQ(harness->navigator()->top()->objectName(), "ek-onizleme");
    EXPECT_TRUE(opener->openedFiles.isEmpty());

    AttachmentRef pdf;
    pdf.fileId = AttachmentStore::put("%PDF-1.4", "fatura.pdf");
    pdf.name = "fatura.pdf";
    open(pdf)->preview();
    ASSERT_EQ(opener->openedFiles.size(), 1);
    // The opened copy sits in a folder named after the file id and keeps its own name.
    EXPECT_TRUE(opener->openedFiles[0].endsWith("/" + *pdf.fileId + "/fatura.pdf"));

    // A picture the program cannot draw opens in the system.
    AttachmentRef heic;
    heic.fileId = AttachmentStore::put("ftypheic", "IMG_1.HEIC");
    heic.name = "IMG_1.HEIC";
    open(heic)->preview();
    ASSERT_EQ(opener->openedFiles.size(), 2);
    EXPECT_TRUE(opener->openedFiles[1].endsWith("IMG_1.HEIC"));
}
