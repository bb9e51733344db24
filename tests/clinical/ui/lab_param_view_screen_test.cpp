/*
 * Exercises the viewer for notes that start with "§§LAB§§", whose "label|value" lines become
 * separate fields. Notes are built in memory, opened on the harness, and then judged by the
 * widgets found under their keys. PDF work passes through two replaced parts: a builder that
 * records the body and can be made to fail, and an output that keeps what would have been printed
 * or shared. Layout, scrolling and PDF work finish later than the call that starts them, so those
 * results are waited for.
 */
#include "clinical/ui/lab_param_view_screen.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "clinical/icd11_uri.h"
#include "clinical/ui/clinical_ui.h"
#include "clinical/ui/code_node_card.h"
#include "datapacks/ui/datapacks_ui.h"
#include "kb/note_output.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/note_table_view.h"
#include "support/recording_pdf_output.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/platform/pdf_output.h"

using namespace davo;
using namespace davo::test;

namespace {

struct LabParamViewTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<davo::testing::RecordingPdfOutput> output =
        std::make_shared<davo::testing::RecordingPdfOutput>();
    // The bodies handed to the PDF builder, in call order.
    QStringList built;

    void SetUp() override {
        ShellFixture::SetUp();
        KbScreens::resetForTests();
        PdfOutput::setInstance(output);
        NoteOutput::setBuilderForTests([this](QString body, QString title, bool) -> QCoro::Task<QByteArray> {
            built << body;
            // A title containing "bozuk" makes the build fail. The exception is thrown inside a
            // coroutine, so it reaches the caller when the task is awaited, not when the builder
            // is called.
            if (title.contains("bozuk")) throw std::runtime_error("yazı tipi yok");
            co_return QByteArray("%PDF ") + title.toUtf8();
        });
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The screens are destroyed before the hooks they may call are reset.
        harness.reset();
        KbScreens::resetForTests();
        ShellFixture::TearDown();
    }
    static ContentItem note(const QString& text, const QString& title = "Örnek parametre") {
        ContentItem c;
        c.id = "lab-1";
        c.menuNodeId = "yok";
        c.title = title;
        c.noteText = text;
        return c;
    }
    // The words are those of a search; giving them changes where the list starts and whether long
    // values are folded.
    LabParamViewScreen* open(const ContentItem& c, const QStringList& words = {}) {
        return harness->push(new LabParamViewScreen(c, words));
    }
    // Reads the accessible name and not the label's text, because the text may carry colour markup
    // while the accessible name is the plain value.
    static QStringList paragraphs(const QWidget* s) {
        QStringList out;
        for (const QLabel* l : s->findChildren<QLabel*>("lab-paragraph")) out << l->accessibleName();
        return out;
    }
    // Three fields whose values are the same two properties: one table in table view.
    static QString tableNote() {
        // A line without "|" continues the value above it, so this makes three fields of two lines
        // each, not six.
        return "§§LAB§§\nA ilacı|Doz: 5 mg\nSüre: 3 gün\nB ilacı|Doz: 10 mg\nSüre: 5 gün\n"
               "C ilacı|Doz: 20 mg\nSüre: 7 gün\n";
    }
};

}  // namespace

TEST_F(LabParamViewTest, FieldsAreParsedAsWrittenAndShownUnchanged) {
    // The line "  devam  " has no "|" and joins the value above it, keeping its indent but losing
    // the spaces at its end; the blank line after it leaves no trace. Only the first "|" splits,
    // so "a|b|c" is label "a" with value "b|c". Spaces around the separator are dropped, and "¦"
    // is ordinary text.
    LabParamViewScreen* s = open(note("§§LAB§§\nAd|Değer\n  devam  \n\nBirim | mg/dL\na|b|c\nİşaret|x ¦ y"));
    const QList<LabelledField> expected{
        {"Ad", "Değer\n  devam"}, {"Birim", "mg/dL"}, {"a", "b|c"}, {"İşaret", "x ¦ y"}};
    EXPECT_EQ(s->fields(), expected);
    // Without a table each field has its own segment, so the fourth field is segment 3.
    EXPECT_NE(findByKey(s, "lab-segment-3"), nullptr);
    EXPECT_TRUE(paragraphs(s).contains("x ¦ y"));
    EXPECT_EQ(findByKey(s, "lab-view-toggle"), nullptr);  // no table anywhere
    EXPECT_EQ(findByKey(s, "attached-document"), nullptr);

    click(s, "lab-copy");
    // The copied text is the title, a blank line, then "label: value" for each field; the marker
    // line is left out.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Örnek parametre\n\nAd: Değer\n  devam\nBirim: mg/dL\na: b|c\nİşaret: x ¦ y");
    EXPECT_TRUE(harness->snackTexts().contains("Not metni kopyalandı"));

    // No "|" line at all: an empty list.
    LabParamViewScreen* empty = open(note("§§LAB§§\nyalnızca metin"));
    EXPECT_TRUE(empty->fields().isEmpty());
    EXPECT_EQ(findByKey(empty, "lab-segment-0"), nullptr);
}

TEST_F(LabParamViewTest, LongValuesFoldUnlessOpenedFromASearch) {
    // The first value is 6 × 150 + 1 = 901 characters long and the second 900, and just one of the
    // two may fold.
    const QString text =
        "§§LAB§§\nUzun|" + QString("satır\n").repeated(150) + "x\nKısa|" + QString(900, QLatin1Char('y'));
    LabParamViewScreen* s = open(note(text));
    const QList<FoldedValue*> folded = s->findChildren<FoldedValue*>();
    ASSERT_EQ(folded.size(), 1);
    EXPECT_TRUE(folded[0]->isFolded());
    auto* toggle = findByKey<QToolButton>(folded[0], "lab-fold-toggle");
    EXPECT_EQ(toggle->text(), "Tamamını göster");
    // The value is cut, not squeezed: it keeps its full height inside the shorter window.
    auto* value = findByKey<QLabel>(folded[0], "lab-paragraph");
    // The label gets its height only when the layout has run. Were it squeezed into the folded
    // window, it would never grow past kFoldedHeight and this wait would fail.
    ASSERT_TRUE(waitFor([&] { return value->height() > FoldedValue::kFoldedHeight; }));
    const int foldedHeight = folded[0]->height();
    toggle->click();
    EXPECT_FALSE(folded[0]->isFolded());
    EXPECT_EQ(toggle->text(), "Kısalt");
    // Unfolding has to give the window at least the full height of the value, so no line stays
    // hidden.
    ASSERT_TRUE(waitFor([&] { return folded[0]->height() >= value->height(); }));
    EXPECT_GT(folded[0]->height(), foldedHeight);

    // "xx" occurs in neither value: merely coming from a search keeps everything unfolded, so that
    // a match can never be hidden.
    LabParamViewScreen* searched = open(note(text), {"xx"});
    EXPECT_TRUE(searched->findChildren<FoldedValue*>().isEmpty());
}

TEST_F(LabParamViewTest, TableViewFormsTablesAndTheToggleBringsBackTheFields) {
    LabParamViewScreen* s = open(note(tableNote()));
    ASSERT_TRUE(s->hasTables());
    auto* toggle = findByKey<QToolButton>(s, "lab-view-toggle");
    ASSERT_NE(toggle, nullptr);
    // The table view is on from the start, and the tooltip names the view that a click leads to,
    // not the present one.
    EXPECT_EQ(toggle->toolTip(), "Liste görünümü");
    ASSERT_NE(findByKey(s, "lab-segment-0"), nullptr);
    // The three fields have become one table, so segment 0 is the only one.
    EXPECT_EQ(findByKey(s, "lab-segment-1"), nullptr);
    auto* table = findByKey<QLabel>(s, "note-table-cell-0-0");
    ASSERT_NE(table, nullptr);
    // Row 0 is the header: its first column is for the field labels, followed by the properties
    // "Doz" and "Süre", which makes "Süre" column 2.
    EXPECT_EQ(table->text(), "Konu");
    EXPECT_EQ(findByKey<QLabel>(s, "note-table-cell-0-2")->text(), "Süre");

    click(s, "lab-view-toggle");
    EXPECT_FALSE(s->tableView());
    EXPECT_EQ(findByKey<QToolButton>(s, "lab-view-toggle")->toolTip(), "Tablo görünümü");
    // Back in the list each field has its own segment again, so segment 2 exists.
    EXPECT_NE(findByKey(s, "lab-segment-2"), nullptr);
    EXPECT_EQ(s->findChildren<NoteTableView*>().size(), 0);
}

TEST_F(LabParamViewTest, OpensAtTheFirstMatchingFieldAndStylesLeads) {
    // Field 3 alone has the searched word. The others hold 7 × 110 = 770 characters each, so there
    // is enough text above it to scroll past and enough below it to bring it to the top.
    QString text = "§§LAB§§\n";
    for (int i = 0; i < 8; ++i)
        text += QString("Alan %1|%2\n")
                    .arg(i)
                    .arg(i == 3 ? QString("Doz: günde iki kez Varfarin.") : QString("kelime ").repeated(110));
    // In a larger window everything might fit, and the scroll bar would then stay at 0.
    harness->window()->resize(600, 400);
    // The word is in capitals with the dotted "İ" while the note has "Varfarin", so the comparison
    // has to fold Turkish letters too.
    LabParamViewScreen* s = open(note(text), {"VARFARİN"});
    EXPECT_EQ(s->startSegment(), 3);
    ASSERT_TRUE(waitFor([&] { return s->list()->verticalScrollBar()->value() > 0; }));
    // A scroll value equal to the frame's y means that the matching field stands exactly at the
    // top edge.
    EXPECT_EQ(s->list()->verticalScrollBar()->value(), s->segmentFrame(3)->y());
    auto* lead = findByKey<QLabel>(s->segmentFrame(3), "lab-paragraph");
    EXPECT_TRUE(lead->text().contains("color:#ff8f00")) << lead->text().toStdString();
    EXPECT_EQ(lead->accessibleName(), "Doz: günde iki kez Varfarin.");

    // A first match in the first field, or none, leaves the list at the top.
    EXPECT_EQ(open(note(text), {"Alan 0"})->startSegment(), 0);
    EXPECT_EQ(open(note(text), {"yok"})->startSegment(), 0);
}

TEST_F(LabParamViewTest, PrintAndShareGoThroughTheOutputUnderASafeName) {
    // The title holds a parent folder step, both kinds of slash, a Windows device name and a
    // colon, none of which may break the file name.
    LabParamViewScreen* s = open(note("§§LAB§§\nAd|Değer", "../Kararlar\\CON: özet"));
    click(s, "lab-print");
    ASSERT_TRUE(waitFor([&] { return output->printed.size() == 1; }));
    const QString name = output->printed[0].name;
    EXPECT_TRUE(name.endsWith(".pdf"));
    for (const char* bad : {"/", "\\", "..", ":"}) EXPECT_FALSE(name.contains(bad)) << name.toStdString();
    // The body is made of the fields only; the title travels to the builder as a separate
    // argument.
    EXPECT_EQ(built.last(), "Ad: Değer");
    click(s, "lab-share");
    ASSERT_TRUE(waitFor([&] { return output->shared.size() == 1; }));
    // Print and share have to derive the same name from the same note.
    EXPECT_EQ(output->shared[0].name, name);

    // From here on the output refuses each job. The user sees the reason after a prefix that
    // depends on the action, one for sharing and another for printing.
    output->failWith = "Kaydedilemedi: disk dolu";
    click(s, "lab-share");
    ASSERT_TRUE(
        waitFor([&] { return harness->snackTexts().contains("Paylaşılamadı: Kaydedilemedi: disk dolu"); }));
    click(s, "lab-print");
    ASSERT_TRUE(waitFor(
        [&] { return harness->snackTexts().contains("PDF oluşturulamadı: Kaydedilemedi: disk dolu"); }));
    // The output is still set to fail, yet the message carries the builder's text: the document is
    // built before the output is asked for anything.
    LabParamViewScreen* broken = open(note("§§LAB§§\nAd|Değer", "bozuk"));
    click(broken, "lab-print");
    ASSERT_TRUE(waitFor([&] { return harness->snackTexts().contains("PDF oluşturulamadı: yazı tipi yok"); }));
}

TEST_F(LabParamViewTest, BannerDocumentBarAndFeedbackAboveTheFields) {
    // The hooks were emptied in SetUp and have to be filled before the screen is built, as it
    // takes its banner from them.
    registerClinicalUi();
    registerDatapacksUi();  // the provenance banner
    ContentItem c = note("§§LAB§§\nAd|Değer");
    // A file id alone is enough for the document bar. No file name is set, so the bar shows the
    // general "Ekli belge", and nothing is stored under the id, so opening it ends in a message.
    c.fileId = "karar-1";
    c.source = "DAVO örnek veri";
    LabParamViewScreen* s = open(c);
    EXPECT_NE(findByKey(s, "provenance-banner"), nullptr);
    ASSERT_NE(findByKey(s, "attached-document"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(s, "attached-document-name")->text(), "Ekli belge");
    click(s, "attached-document-open");
    ASSERT_TRUE(waitFor([&] { return harness->snackTexts().contains("Belge veritabanında bulunamadı."); }));

    QString about;
    KbScreens::sendFeedback() = [&about](QWidget*, const QString& title) { about = title; };
    click(s, "lab-feedback");
    // The feedback hook gets the note's title, so the message can say what it is about.
    EXPECT_EQ(about, c.title);

    // The opening road sends every labelled-field note here, also when editing was asked for.
    openContentItem(harness->navigator()->currentWidget(), c, true);
    EXPECT_NE(qobject_cast<LabParamViewScreen*>(harness->navigator()->currentWidget()), nullptr);
}

// Pictures of the viewer (under its banner) and of a code card in both themes, narrow and wide;
// written to the folder named by DAVO_SCREENSHOTS when it is set.
TEST_F(LabParamViewTest, ViewerAndCodeCardDrawInBothThemes) {
    // When this is empty the pictures are still drawn and checked, but not saved.
    const QString folder = pictureFolder();
    registerClinicalUi();
    // One note with most of what the viewer can draw: rows that form a table, leads such as
    // "Doz:", a reference to another note, and a value of 16 × 80 = 1280 characters, long enough
    // to be folded.
    ContentItem c = note(tableNote() +
                             "Açıklama|Doz: Günde iki kez verilir. Kullanım: Aç karnına alınır. "
                             "Bkz. [[bkz:Başka not::i:yok]].\nUzun|" +
                             QString("Uzun bir değer. ").repeated(80),
                         "Örnek parametre notu");
    c.fileId = "karar-1";
    c.fileName = "karar.pdf";
    c.source = "DAVO örnek veri";
    c.sourceDate = "2026-12-01";
    c.reviewStatus = "taslak";
    CodeNodeInfo info;
    info.tree = CodeTree::icd11;
    info.code = "1A00";
    info.title = "Kolera";
    info.path = {"Bulaşıcı hastalıklar", "Bağırsak enfeksiyonları"};
    Icd11UriRepository::instance().setTableForTests({{"1A00", "257068234"}});
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        // The theme is applied before the window is made, so the widgets are created under the
        // colours they are drawn in.
        applyAppTheme(brightness);
        for (const QSize size : {QSize(560, 760), QSize(1200, 800)}) {
            // The new harness is built before the assignment destroys the old one, so each size
            // starts without earlier pages.
            harness = std::make_unique<ScreenHarness>(size);
            const QString name =
                QString("%1-%2").arg(brightness == Brightness::Dark ? "dark" : "light").arg(size.width());
            open(c);
            // The picture has to be taken here, before the code card's page covers the viewer.
            const QImage viewer = harness->window()->grab().toImage();
            EXPECT_FALSE(viewer.isNull());
            auto* page = new QWidget;
            (new QVBoxLayout(page))->addWidget(new CodeNodeCard(info, page));
            harness->push(page);
            const QImage card = harness->window()->grab().toImage();
            // Theme and width make the name, as in "lab-dark-560.png", so the four combinations do
            // not overwrite each other.
            if (!folder.isEmpty()) {
                viewer.save(folder + "/lab-" + name + ".png");
                card.save(folder + "/code-card-" + name + ".png");
            }
        }
    }
    // The theme belongs to the whole application, so it is set back to light for the tests that
    // follow.
    applyAppTheme(Brightness::Light);
}
