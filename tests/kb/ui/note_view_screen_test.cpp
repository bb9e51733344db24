/*
 * Drives the note viewer as a reader or an editor would: finding text, jumping by the outline,
 * copying, printing, following links, annotating and editing. The fixture loads the sample pack
 * and installs a recording PDF output before it makes the screen harness. Tests open a note by id,
 * act on widgets found by object name, and queue answers in a DialogScript ahead of the action
 * that opens a dialog. The controls a viewer offers depend on the boxes that are open and the
 * state of editing when it is opened, so the tests open the note again after changing these.
 */
#include "kb/ui/note_view_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "kb/editing_mode.h"
#include "kb/note_links.h"
#include "kb/note_output.h"
#include "kb/note_versions.h"
#include "kb/ui/annotation_widgets.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/note_link_hooks.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/recording_pdf_output.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/unsaved_input.h"
#include "utils/platform/pdf_output.h"

using namespace davo;
using namespace davo::test;

namespace {

struct NoteViewScreenTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<davo::testing::RecordingPdfOutput> output =
        std::make_shared<davo::testing::RecordingPdfOutput>();

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        samplepack::loadSamplePack();
        KbScreens::resetForTests();
        // Prints and shares land in this object, where the tests read back names and bytes. It is
        // set before a screen exists that could print.
        PdfOutput::setInstance(output);
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The screens are destroyed before the openers are reset and the base fixture closes down,
        // the reverse of the order in SetUp.
        harness.reset();
        KbScreens::resetForTests();
        ShellFixture::TearDown();
    }
    // Copies the item out of the repository at each call, so a test that has saved a note can call
    // it again to see what was stored. An unknown id marks the test as failed but doesn't stop it;
    // the caller goes on with an empty item.
    static ContentItem item(const QString& id) {
        for (const ContentItem& c : *ContentRepository::all())
            if (c.id == id) return c;
        ADD_FAILURE() << "no item " << id.toStdString();
        return {};
    }
    NoteViewScreen* open(const ContentItem& c, std::optional<QString> highlight = std::nullopt,
                         bool forceEdit = false) {
        return harness->push(new NoteViewScreen(c, forceEdit, std::move(highlight)));
    }
    static QString counter(NoteViewScreen* s) { return findByKey<QLabel>(s, "not-ara-sayac")->text(); }
    // flushSearch runs the search for the new text at once, so the counter and the matches can be
    // read on the next line without waiting.
    static void search(NoteViewScreen* s, const QString& text) {
        findByKey<QLineEdit>(s, "not-ara-alani")->setText(text);
        s->flushSearch();
    }
    // Finds an entry by its action name, not by the text shown. Null stands for an absent menu as
    // well as an absent entry; the versions test relies on it to show that an entry isn't offered.
    static QAction* menuEntry(NoteViewScreen* s, const QString& value) {
        auto* more = findByKey<QToolButton>(s, "not-diger");
        if (!more || !more->menu()) return nullptr;
        for (QAction* a : more->menu()->actions())
            if (a->objectName() == value) return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(NoteViewScreenTest, FindInNoteCountsFoldsAndWraps) {
    // The highlight opens the search bar with this query already in it. No flush follows here, so
    // the counter is waited for.
    NoteViewScreen* s = open(item("smp-kod-hakkinda"), QString("ILAÇ"));
    EXPECT_TRUE(findByKey(s, "not-arama-cubugu")->isVisible());
    ASSERT_TRUE(waitFor([&] { return counter(s) == "1/1"; }));

    search(s, "zzz");
    // A query without a match shows "0/0" and turns both arrows off, while an empty query shows no
    // count at all.
    EXPECT_EQ(counter(s), "0/0");
    EXPECT_FALSE(findByKey(s, "not-ara-sonraki")->isEnabled());
    EXPECT_FALSE(findByKey(s, "not-ara-onceki")->isEnabled());
    search(s, "");
    EXPECT_EQ(counter(s), "");

    NoteViewScreen* law = open(item("smp-yonetmelik"));
    click(law, "not-ara");
    search(law, "madde");
    const int count = int(law->matches().size());
    ASSERT_GT(count, 20);
    EXPECT_EQ(counter(law), QString("1/%1").arg(count));
    // Back from the first match wraps to the last one: with 25 matches "1/25" becomes "25/25", and
    // one step forward brings "1/25" again.
    click(law, "not-ara-onceki");
    EXPECT_EQ(counter(law), QString("%1/%1").arg(count));
    // Matches are offsets into the whole text. The line starts turn the last offset into a line,
    // which shows that the search reached the note's final article.
    const int lastLine = lineIndexForOffset(law->viewIndex().lineStarts, law->matches().last());
    EXPECT_EQ(law->viewIndex().lines[lastLine],
              "MADDE 20 – (1) Bu Yönetmelik hükümlerini örnek veri paketi yürütür.");
    click(law, "not-ara-sonraki");
    EXPECT_EQ(counter(law), QString("1/%1").arg(count));
    // Closing the bar clears the query.
    click(law, "not-ara");
    EXPECT_TRUE(findByKey<QLineEdit>(law, "not-ara-alani")->text().isEmpty());
}

TEST_F(NoteViewScreenTest, OutlineOnlyOnLongNotesAndItJumps) {
    NoteViewScreen* shortNote = open(item("smp-majistral-not"));
    EXPECT_EQ(findByKey(shortNote, "not-icindekiler"), nullptr);

    NoteViewScreen* law = open(item("smp-yonetmelik"));
    // A condition on the sample note: it has to be long for the outline button to be expected at
    // all.
    ASSERT_GE(law->viewIndex().lines.size(), 120);
    ASSERT_NE(findByKey(law, "not-icindekiler"), nullptr);
    // Stays at -1 if the dialog script doesn't run, and the check for a target beyond 30 then
    // fails.
    int target = -1;
    DialogScript script;
    script.then([&](QDialog& d) {
        EXPECT_EQ(DialogScript::textOf(d, "not-icindekiler-sayi"),
                  QString("%1 başlık").arg(law->viewIndex().outline.size()));
        auto* list = d.findChild<QListWidget*>("not-icindekiler-listesi");
        // The middle row is used so that the heading lies well below the first view. List rows and
        // outline entries share one order, so the row indexes both: with 40 headings, entry 20.
        const int row = list->count() / 2;
        target = law->viewIndex().outline[row].line;
        list->itemClicked(list->item(row));
    });
    click(law, "not-icindekiler");
    ScreenHarness::settle();
    ASSERT_GT(target, 30);
    // The heading stands a tenth of the view below the top.
    EXPECT_LE(law->firstVisibleLine(), target);
    // The six lines allow for the space above the heading: for a heading at index 60, the first
    // visible line may be 54 to 60.
    EXPECT_GE(law->firstVisibleLine(), target - 6);
}

TEST_F(NoteViewScreenTest, CopyTextPutsTitleAndDisplayTextOnTheClipboard) {
    const ContentItem note = item("smp-majistral-not");
    NoteViewScreen* s = open(note);
    menuEntry(s, "kopyala")->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    // The clipboard gets the text as it is displayed: the title, an empty line, then the body with
    // links reduced to their labels.
    EXPECT_TRUE(copied.startsWith(note.title + "\n\nMAJİSTRAL HAZIRLAMA NOTU"));
    EXPECT_TRUE(copied.contains("Dilekçe örneği için Örnek başvuru dilekçesi notuna bakın."));
    EXPECT_FALSE(copied.contains("[[bkz:"));
    EXPECT_EQ(harness->snackTexts().last(), "Not metni kopyalandı");
}

TEST_F(NoteViewScreenTest, VersionsEntryOnlyWithStoredVersions) {
    const ContentItem note = item("smp-yonetmelik");
    EXPECT_EQ(menuEntry(open(note), "surumler"), nullptr);  // the box is closed
    DataBox& versions = BoxStore::openBox("content_versions");
    EXPECT_EQ(menuEntry(open(note), "surumler"), nullptr);  // open, but nothing stored
    // The new text goes before the one it replaces. The two differ, so a version is stored, and
    // the viewer opened next has the entry.
    ASSERT_TRUE(NoteVersions::recordIfChanged(versions, note.id, QString("yeni"), note.noteText));
    NoteViewScreen* s = open(note);
    QAction* entry = menuEntry(s, "surumler");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Değişiklikler");
    EXPECT_EQ(entry->property("key").toString(), "note-versions");
    entry->trigger();
    ScreenHarness::settle();
    EXPECT_EQ(harness->navigator()->top()->objectName(), "note-versions-screen");
    EXPECT_NE(harness->navigator()->top()->findChild<QWidget*>("version-0"), nullptr);
}

TEST_F(NoteViewScreenTest, LinksOpenTheirTargetOrSayItIsGone) {
    installDefaultNoteLinkHooks();
    ContentItem note = item("smp-majistral-not");
    // Changes this copy and not the stored note. Links are numbered in text order, so "dilekçe" is
    // tap:0 and "kayıp", whose target doesn't exist, is tap:1.
    note.noteText = "Bkz. [[bkz:dilekçe::i:smp-dilekce-basvuru]] ve [[bkz:kayıp::i:yok-boyle-bir-sey]]";
    NoteViewScreen* s = open(note);
    auto* view = findByKey<QTextBrowser>(s, "not-metni");
    const QString html = view->toHtml();
    EXPECT_TRUE(html.contains("tap:0"));
    EXPECT_TRUE(html.contains("tap:1"));
    EXPECT_EQ(view->toPlainText(), "Bkz. dilekçe ve kayıp");

    // The dead link is tried first because it leaves this viewer on top; the other link covers it
    // with a new one.
    view->anchorClicked(QUrl("tap:1"));
    ASSERT_TRUE(waitFor([&] { return harness->snackTexts().contains("Bu içerik bulunamadı."); }));
    view->anchorClicked(QUrl("tap:0"));
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() != s; }));
    auto* opened = qobject_cast<NoteViewScreen*>(harness->navigator()->top());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->item().id, "smp-dilekce-basvuru");
}

TEST_F(NoteViewScreenTest, PrintAndShareHandTheBytesOnOrSayWhy) {
    QStringList built;
    NoteOutput::setBuilderForTests(
        [&](QString body, QString title, bool petition) -> QCoro::Task<QByteArray> {
            built << title + (petition ? " (dilekçe)" : "");
            if (title.contains("bozuk")) throw std::runtime_error("yazı tipi yok");
            co_return ("%PDF " + body.left(10)).toUtf8();
        });
    NoteViewScreen* s = open(item("smp-dilekce-basvuru"));
    menuEntry(s, "yazdir")->trigger();
    ASSERT_TRUE(waitFor([&] { return output->printed.size() == 1; }));
    // The file name is the title with ".pdf" added. The suffix checked next shows that this note
    // was built as a petition.
    EXPECT_EQ(output->printed[0].name, "Örnek başvuru dilekçesi.pdf");
    EXPECT_EQ(built.last(), "Örnek başvuru dilekçesi (dilekçe)");
    menuEntry(s, "paylas")->trigger();
    ASSERT_TRUE(waitFor([&] { return output->shared.size() == 1; }));
    EXPECT_TRUE(output->shared[0].pdf.startsWith("%PDF "));

    ContentItem broken = item("smp-majistral-not");
    // "bozuk" in the title makes the builder throw; the exception's text must reach the dialog
    // unchanged.
    broken.title = "bozuk / not";
    NoteViewScreen* b = open(broken);
    DialogScript script;
    QString shown;
    script.then([&](QDialog& d) { shown = DialogScript::textOf(d, "pdf-olusturulamadi-metin"); });
    menuEntry(b, "yazdir")->trigger();
    ASSERT_TRUE(waitFor([&] { return script.answered() == 1; }));
    EXPECT_EQ(script.seen().last(), "pdf-olusturulamadi");
    EXPECT_EQ(shown, "yazı tipi yok");
    EXPECT_EQ(built.last(), "bozuk / not");

    // Now the build succeeds and the output fails, which is told in a snack bar and not in a
    // dialog. The entry used belongs to the first viewer, still alive beneath the second.
    output->failWith = "Kaydedilemedi: disk dolu";
    menuEntry(s, "paylas")->trigger();
    ASSERT_TRUE(
        waitFor([&] { return harness->snackTexts().contains("Paylaşılamadı: Kaydedilemedi: disk dolu"); }));
}

TEST_F(NoteViewScreenTest, AnnotationIsWrittenShownAndRemovedFromTheViewer) {
    NoteViewScreen* closed = open(item("smp-yonetmelik"));
    EXPECT_EQ(findByKey(closed, "serh-dugmesi"), nullptr);  // no box, no button

    BoxStore::openBox("be_annotations");
    // The first viewer was opened without the box, so a new one is needed to get the button.
    NoteViewScreen* s = open(item("smp-yonetmelik"));
    ASSERT_NE(findByKey(s, "serh-dugmesi"), nullptr);
    EXPECT_EQ(findByKey<QToolButton>(s, "serh-dugmesi")->toolTip(), "Şerh ekle");
    EXPECT_EQ(findByKey(s, "serh-karti"), nullptr);

    DialogScript script;
    script.then([](QDialog& d) {
        EXPECT_EQ(d.findChild<QWidget*>("serh-sil"), nullptr);  // nothing to remove yet
        // The spaces at both ends must be gone from the card's text afterwards.
        d.findChild<QPlainTextEdit*>("serh-alani")->setPlainText("  Rapor süresine dikkat  ");
        DialogScript::pressButton(d, "serh-kaydet");
    });
    // The script answers the sheet during this click, so the card and the stored annotation can be
    // checked right after it.
    click(s, "serh-dugmesi");
    ASSERT_NE(findByKey(s, "serh-karti"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(s, "serh-karti-metin")->text(), "Rapor süresine dikkat");
    EXPECT_EQ(findByKey<QToolButton>(s, "serh-dugmesi")->toolTip(), "Şerhimi düzenle");
    ASSERT_TRUE(AnnotationRepository::forContent("smp-yonetmelik"));

    script.then([](QDialog& d) { DialogScript::pressButton(d, "serh-vazgec"); });
    click(s, "serh-dugmesi");
    EXPECT_NE(findByKey(s, "serh-karti"), nullptr);  // cancelled: nothing changes

    // Removal asks no second question: the script holds no answer for one, and the count of
    // unexpected dialogs must stay zero.
    script.then([](QDialog& d) { DialogScript::pressButton(d, "serh-sil"); });
    click(s, "serh-dugmesi");
    EXPECT_EQ(findByKey(s, "serh-karti"), nullptr);
    EXPECT_FALSE(AnnotationRepository::forContent("smp-yonetmelik"));
    EXPECT_EQ(script.unexpected(), 0);
}

// Esc in the sheet with typed text asks before the text goes, and "Vazgeç" there keeps it; with
// nothing typed it closes at once. The window's close (which asks through mayDiscardInput) asks
// about the open sheet and about a note edited and not saved.
TEST_F(NoteViewScreenTest, TheAnnotationSheetAsksBeforeDroppingText) {
    BoxStore::openBox("be_annotations");
    NoteViewScreen* s = open(item("smp-yonetmelik"));
    QWidget* window = harness->window();
    DialogScript script;
    // The key goes to the text field, where Esc lands while a user is typing.
    const auto esc = [](QDialog& sheet) {
        QTest::keyClick(sheet.findChild<QPlainTextEdit*>("serh-alani"), Qt::Key_Escape);
    };

    script.then([&](QDialog& sheet) {
        esc(sheet);  // nothing typed
        EXPECT_FALSE(sheet.isVisible());
    });
    click(s, "serh-dugmesi");
    EXPECT_EQ(script.seen(), QStringList({"serh-editor"}));

    bool closedByLeaving = false;
    // The sheet's step runs first, and the four presses answer the questions it raises, in order:
    // the first Esc, the window's close and "Vazgeç" are turned down, and the last Esc is let
    // through.
    script
        .then([&](QDialog& sheet) {
            auto* field = sheet.findChild<QPlainTextEdit*>("serh-alani");
            QTest::keyClicks(field, "Rapor suresi");
            esc(sheet);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(field->toPlainText(), "Rapor suresi");
            EXPECT_FALSE(mayDiscardInput(window));
            QTest::mouseClick(sheet.findChild<QPushButton*>("serh-vazgec"), Qt::LeftButton);
            EXPECT_TRUE(sheet.isVisible());
            esc(sheet);
            closedByLeaving = !sheet.isVisible();
        })
        .press("dialog-cancel")
        .press("dialog-cancel")
        .press("dialog-cancel")
        .press("dialog-leave");
    click(s, "serh-dugmesi");
    EXPECT_TRUE(closedByLeaving);
    // Six dialogs so far: the empty sheet, the typed one and four questions. The check near the
    // end skips these with mid(6).
    EXPECT_EQ(script.seen(),
              QStringList({"serh-editor", "serh-editor", "discard-input-dialog", "discard-input-dialog",
                           "discard-input-dialog", "discard-input-dialog"}));
    EXPECT_FALSE(AnnotationRepository::forContent("smp-yonetmelik"));
    EXPECT_TRUE(mayDiscardInput(window));  // nothing left to lose

    // A note edited and not saved: the window's close asks too.
    KbEditing::setBuildSwitchForTests(true);
    AppUser admin = addUser("yonetici");
    admin.role = UserRole::admin;
    // The role is part of the sealed record, so the changed user is sealed again, and stored
    // before the login.
    BoxStore::box("app_users").put(admin.id, RecordMac::seal(admin.id, admin.toMap()));
    login("yonetici");
    BoxStore::openBox("content_versions");
    NoteViewScreen* edited = open(item("smp-yonetmelik"));
    click(edited, "not-duzenle");
    ASSERT_TRUE(edited->isEditing());
    // An open editor alone raises no question; its text has to have changed.
    EXPECT_TRUE(mayDiscardInput(window));
    QTest::keyClicks(findByKey<QPlainTextEdit>(edited, "not-duzenleyici"), "ek");
    script.press("dialog-cancel").press("dialog-leave");
    // The same call twice, with the two queued answers: "dialog-cancel" gives false and keeps the
    // edit, "dialog-leave" gives true.
    EXPECT_FALSE(mayDiscardInput(window));
    EXPECT_TRUE(mayDiscardInput(window));
    EXPECT_EQ(script.seen().mid(6), QStringList(2, "discard-input-dialog"));
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(NoteViewScreenTest, DeliveredBuildNeverEdits) {
    ContentItem empty = item("smp-majistral-not");
    // An empty note opened with forceEdit is the strongest case for starting in the editor. The
    // viewer still offers no edit button, and the editor widget exists but stays hidden.
    empty.noteText.reset();
    NoteViewScreen* s = open(empty, std::nullopt, true);
    EXPECT_FALSE(s->isEditing());
    EXPECT_EQ(findByKey(s, "not-duzenle"), nullptr);
    EXPECT_FALSE(findByKey(s, "not-duzenleyici")->isVisible());
}

TEST_F(NoteViewScreenTest, EditorSavesWithAVersionAndGuardsUnsavedText) {
    KbEditing::setBuildSwitchForTests(true);
    AppUser admin = addUser("yonetici");
    admin.role = UserRole::admin;
    BoxStore::box("app_users").put(admin.id, RecordMac::seal(admin.id, admin.toMap()));
    login("yonetici");
    DataBox& versions = BoxStore::openBox("content_versions");
    int changed = 0;
    const ContentItem law = item("smp-yonetmelik");
    // The last argument is called after a change is saved, so the counter tells a real save from a
    // click that saves nothing.
    auto* s = harness->push(new NoteViewScreen(law, false, std::nullopt, [&] { ++changed; }));
    ASSERT_FALSE(s->isEditing());
    click(s, "not-duzenle");
    ASSERT_TRUE(s->isEditing());
    EXPECT_FALSE(s->hasUnsavedChanges());
    click(s, "not-kaydet-kapat");  // nothing typed: nothing saved
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(NoteVersions::count(versions, law.id), 0);

    click(s, "not-duzenle");
    findByKey<QPlainTextEdit>(s, "not-duzenleyici")->setPlainText("Yeni metin\nMADDE 1 – kısa");
    EXPECT_TRUE(s->hasUnsavedChanges());
    click(s, "not-kaydet-kapat");
    EXPECT_FALSE(s->isEditing());
    EXPECT_EQ(changed, 1);
    // Read from the repository again, so this is the stored text and not the viewer's copy. The
    // viewer's line index has to follow too: two lines for the new text.
    EXPECT_EQ(item(law.id).noteText, "Yeni metin\nMADDE 1 – kısa");
    EXPECT_EQ(NoteVersions::count(versions, law.id), 1);
    EXPECT_EQ(s->viewIndex().lines.size(), 2);

    // A save that fails when leaving asks; "Ekranda kal" keeps the typed text.
    click(s, "not-duzenle");
    findByKey<QPlainTextEdit>(s, "not-duzenleyici")->setPlainText("kaybolmasın");
    // With the box closed the write fails. Leaving tries to save first, so this is how the
    // question gets raised.
    BoxStore::box("content_items").close();
    DialogScript script;
    script.press("not-ekranda-kal");
    // The question is asked and answered inside this call; false means that the screen stays.
    EXPECT_FALSE(harness->navigator()->maybePop());
    EXPECT_EQ(script.seen(), QStringList({"not-kaydedilemedi"}));
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Not kaydedilemedi: "));
    EXPECT_EQ(harness->navigator()->top(), s);
    EXPECT_EQ(findByKey<QPlainTextEdit>(s, "not-duzenleyici")->toPlainText(), "kaybolmasın");
    EXPECT_EQ(s->item().noteText, "Yeni metin\nMADDE 1 – kısa");  // the saved text is put back
    // This answer gives up the typed text, so the same attempt to leave now succeeds.
    script.press("not-kaydetmeden-cik");
    EXPECT_TRUE(harness->navigator()->maybePop());
}

// Pictures of the viewer and the annotations list in both themes, narrow and wide; written to the
// folder named by DAVO_SCREENSHOTS when it is set (for looking at them under xvfb-run).
TEST_F(NoteViewScreenTest, ViewerAndAnnotationsDrawInBothThemes) {
    const QString folder = pictureFolder();
    BoxStore::openBox("be_annotations");
    installDefaultNoteLinkHooks();
    AnnotationRepository::save("smp-majistral-not", "Majistral hazırlama notu (örnek)",
                               "Reçetede etken madde miktarı yazılı değilse eczacı hekimle görüşür.");
    ContentItem note = item("smp-majistral-not");
    // Adds a link to an id that doesn't exist, so the picture shows a dead link beside a working
    // one.
    note.noteText = *note.noteText + "\nEski bağlantı: [[bkz:kaldırılmış not::i:yok]]";
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(brightness);
        for (const QSize size : {QSize(560, 760), QSize(1200, 800)}) {
            // Made after the theme is applied, once for each of the four pairs of theme and size;
            // a file name then ends in, say, "dark-560".
            harness = std::make_unique<ScreenHarness>(size);
            const QString name =
                QString("%1-%2").arg(brightness == Brightness::Dark ? "dark" : "light").arg(size.width());
            NoteViewScreen* s = open(note, QString("madde"));
            // The search runs later than the opening, and the picture is meant to include its
            // highlights.
            ASSERT_TRUE(waitFor([&] { return !s->matches().isEmpty(); }));
            const QImage viewer = harness->window()->grab().toImage();
            EXPECT_FALSE(viewer.isNull());
            NoteViewScreen* law = open(item("smp-yonetmelik"));
            const QImage longNote = harness->window()->grab().toImage();
            harness->push(new AnnotationsScreen);
            const QImage list = harness->window()->grab().toImage();
            QImage outline;
            DialogScript script;
            script.then([&](QDialog& d) {
                // The dialog is drawn at full width and seven tenths of the height: 532 of 760, or
                // 560 of 800.
                d.resize(size.width(), size.height() * 7 / 10);
                outline = d.grab().toImage();
            });
            // Takes the annotations list away, so that the long note is on top when its outline
            // opens.
            harness->navigator()->pop();
            ScreenHarness::settle();
            click(law, "not-icindekiler");
            // The drawing above runs with or without a folder, so it is tested either way; just
            // the writing depends on it.
            if (!folder.isEmpty()) {
                viewer.save(folder + "/note-" + name + ".png");
                longNote.save(folder + "/law-" + name + ".png");
                list.save(folder + "/annotations-" + name + ".png");
                outline.save(folder + "/outline-" + name + ".png");
            }
            harness.reset();
        }
    }
    // The theme belongs to the whole application, and the last pass would leave it dark for the
    // tests that follow.
    applyAppTheme(Brightness::Light);
}
