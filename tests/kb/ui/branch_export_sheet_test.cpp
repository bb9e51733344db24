/*
 * Drives the branch export flow over a two-level menu tree with one note and checks its sheet, its
 * files and its messages. The fixture swaps the save dialog and the PDF output for recording
 * doubles, so a test reads back what would have reached the platform. A DialogScript has to exist
 * before run() is called, because the sheet opens inside that call and the script answers it.
 * Results then show up in three places: the doubles, the target file on disk and the snack bar
 * messages.
 */
#include "kb/ui/branch_export_sheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

#include "support/recording_file_dialogs.h"
#include "support/recording_pdf_output.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "utils/platform/file_dialog_seam.h"
#include "utils/platform/pdf_output.h"

using namespace davo;
using namespace davo::test;

namespace {

struct BranchExportFlowTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<davo::testing::RecordingFileDialogs> dialogs =
        std::make_shared<davo::testing::RecordingFileDialogs>();
    std::shared_ptr<davo::testing::RecordingPdfOutput> output =
        std::make_shared<davo::testing::RecordingPdfOutput>();
    // Text and duration of each message; harness->snackTexts() gives only the texts, so a check on
    // the duration has to read this list.
    QList<std::pair<QString, int>> shown;
    QList<MenuNode> menus;
    QList<ContentItem> contents;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // Both doubles go in before the window exists, and TearDown removes them only after the
        // window is gone, so no screen outlives the double it may call.
        FileDialogSeam::setInstance(dialogs);
        PdfOutput::setInstance(output);
        harness = std::make_unique<ScreenHarness>();
        QObject::connect(harness->snackBars(), &SnackBarHost::shown, harness->snackBars(),
                         [this](const QString& text, int ms) {
                             shown.append({text, ms});
                         });
        MenuNode root;
        root.id = "kardiyo";
        root.title = "Kardiyoloji";
        MenuNode child;
        child.id = "ht";
        child.title = "Hipertansiyon";
        child.parentId = "kardiyo";
        // run() passes these lists anew on each call, so a test can change them between two runs
        // without building the fixture again.
        menus = {root, child};
        ContentItem note;
        note.id = "n1";
        note.menuNodeId = "ht";
        note.title = "Tedavi";
        note.noteText = "ACE inhibitörleri";
        note.source = "Kılavuz";
        contents = {note};
    }
    void TearDown() override {
        harness.reset();
        FileDialogSeam::setInstance(nullptr);
        PdfOutput::setInstance(nullptr);
        TempDocumentsTest::TearDown();
    }
    void run(const QString& rootId, const QString& title = "Kardiyoloji") {
        exportBranchFlow(harness->window(), contents, false, menus, rootId, title);
        ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(BranchExportFlowTest, NothingToExportSaysSoWithoutASheet) {
    DialogScript script;
    run("yok");
    // Only the root is unpublished. The child and its note stay as they were, so a hidden root
    // must be enough to leave nothing to export.
    menus[0].isPublished = false;
    run("kardiyo");
    menus[0].isPublished = true;
    contents.clear();  // headings only
    run("kardiyo");
    EXPECT_EQ(script.seen().size(), 0);
    // One message for each of the three runs: an unknown root, an unpublished root, and headings
    // without content.
    EXPECT_EQ(harness->snackTexts(), QStringList(3, "Bu dalda dışa aktarılacak içerik yok."));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].second, 4000);
}

TEST_F(BranchExportFlowTest, SheetNamesTheBranchAndADismissDoesNothing) {
    DialogScript script;
    QString heading, count;
    script.then([&](QDialog& d) {
        heading = static_cast<DialogFrame&>(d).titleLabel()->text();
        count = DialogScript::textOf(d, "dal-disa-aktar-sayi");
        d.reject();
    });
    run("kardiyo");
    EXPECT_EQ(heading, "\"Kardiyoloji\" dalını dışa aktar");
    // The single note hangs under the child "ht", not under the root itself, so a count of 1 shows
    // that the whole subtree is counted.
    EXPECT_EQ(count, "1 içerik");
    EXPECT_TRUE(dialogs->requests.isEmpty());
    EXPECT_TRUE(output->shared.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(BranchExportFlowTest, RtfIsSavedWhereChosenOrSaysWhyNot) {
    const QString target = QDir(documents).filePath("dal.rtf");
    dialogs->saveAnswer = target;
    {
        DialogScript script;
        script.press("dal-disa-aktar-rtf");
        // The title carries slashes and a parent-folder step on purpose; the suggested file name
        // must come out without a slash.
        run("kardiyo", "Kardiyoloji/../x");
    }
    ASSERT_EQ(dialogs->requests.size(), 1);
    EXPECT_EQ(dialogs->requests[0].title, "Belgeyi Kaydet");
    EXPECT_EQ(dialogs->requests[0].extensions, QStringList{"rtf"});
    EXPECT_FALSE(dialogs->requests[0].suggestedName.contains('/'));
    EXPECT_TRUE(dialogs->requests[0].suggestedName.endsWith(".rtf"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("Kaynak: K\\u305?lavuz"));
    EXPECT_EQ(harness->snackTexts(), QStringList{"Kaydedildi: " + QDir::toNativeSeparators(target)});

    // An empty answer means no file was chosen. The flow ends without a word, so the count below
    // stays at the one message from the first save.
    dialogs->saveAnswer.reset();
    {
        DialogScript script;
        script.press("dal-disa-aktar-rtf");
        run("kardiyo");
    }
    EXPECT_EQ(harness->snackTexts().size(), 1);

    // The folders in this path were not created, so the file cannot be opened for writing and the
    // flow has to report it.
    dialogs->saveAnswer = QDir(documents).filePath("olmayan/klasor/dal.rtf");
    {
        DialogScript script;
        script.press("dal-disa-aktar-rtf");
        run("kardiyo");
    }
    ASSERT_EQ(harness->snackTexts().size(), 2);
    EXPECT_TRUE(harness->snackTexts()[1].startsWith("Dışa aktarılamadı: "))
        << harness->snackTexts()[1].toStdString();
}

TEST_F(BranchExportFlowTest, PdfGoesToTheShareDialogNamedAfterTheBranch) {
    {
        DialogScript script;
        script.press("dal-disa-aktar-pdf");
        run("kardiyo");
    }
    // The PDF is produced after run() has returned, so the test polls for it instead of checking
    // at once.
    ASSERT_TRUE(waitFor([&] { return output->shared.size() == 1; }, 10000));
    EXPECT_EQ(output->shared[0].name, "Kardiyoloji.pdf");
    EXPECT_TRUE(output->shared[0].pdf.startsWith("%PDF"));
    // Gives a late message time to arrive before the list is expected to be empty.
    ScreenHarness::settle();
    EXPECT_TRUE(shown.isEmpty());

    // Nothing has been shown up to here, so the first entry of the list must be this failure, with
    // the output's own text after the prefix.
    output->failWith = "disk dolu";
    {
        DialogScript script;
        script.press("dal-disa-aktar-pdf");
        run("kardiyo");
    }
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_EQ(shown[0].first, "Dışa aktarılamadı: disk dolu");
}

TEST_F(BranchExportFlowTest, PicturesOfTheSheet) {
    SKIP_UNLESS_PICTURES();
    const QString shots = pictureFolder();
    forEachPictureLook(
        [&](const QString& tag, QSize size) {
            DialogScript script;
            // The picture has to be taken inside the step, while the sheet is still open; the
            // reject then lets the flow finish before the next look.
            script.then([&](QDialog& d) {
                d.grab().save(QDir(shots).filePath("dal_disa_aktar_" + tag + ".png"));
                d.reject();
            });
            harness->window()->resize(size);
            run("kardiyo", "Kardiyoloji ve damar hastalıkları");
        },
        {.widths = {1000}, .height = 700});
}
