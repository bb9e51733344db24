/*
 * Checks the annotations list, the note table and the note image as real widgets. The fixture
 * opens the boxes, loads the sample pack and sets the clock to a fixed day before it makes the
 * screen harness, so ids, order and dates are known. The tests push a screen or place the parts in
 * a plain host widget, then find children by object name and compare their text. The table and
 * image tests let the layout settle before they read sizes or visibility.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "kb/annotation.h"
#include "kb/note_image.h"
#include "kb/ui/annotation_widgets.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/note_image_view.h"
#include "kb/ui/note_table_view.h"
#include "kb/ui/note_view_screen.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

struct NotePartsTest : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;
    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        BoxStore::openBox("be_annotations");
        samplepack::loadSamplePack();
        KbScreens::resetForTests();
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The screens go first, while the boxes and the set clock are still in place.
        harness.reset();
        Clock::reset();
        ShellFixture::TearDown();
    }
    static QString emptyText(QWidget* s) {
        auto* label = findByKey<QLabel>(s, "serh-bos");
        return label ? label->text() : QString();
    }
    // Reads the cards back from the button names: "serh-smp-yonetmelik" loses its first five
    // characters and leaves the content id. The search field "serh-arama" shares the prefix but is
    // no QPushButton, so it stays out. The ids come in child order, which lets a test check the
    // sorting.
    static QStringList shownCards(QWidget* s) {
        QStringList out;
        for (QPushButton* b : s->findChildren<QPushButton*>())
            if (b->objectName().startsWith("serh-")) out << b->objectName().mid(5);
        return out;
    }
};

}  // namespace

TEST_F(NotePartsTest, AnnotationsListFiltersOpensAndExplains) {
    auto* empty = harness->push(new AnnotationsScreen);
    EXPECT_TRUE(emptyText(empty).startsWith("Henüz şerh yazmadınız.\n\nBir SUT maddesini"));

    AnnotationRepository::save("smp-yonetmelik", "ILAC yönetmeliği", "madde 5 önemli");
    // Gives the second annotation a later time; with equal times, newest first would have nothing
    // to sort by.
    Clock::advance(60000);
    AnnotationRepository::save("silinmis-icerik", "Eski not", "içerik gitti");
    auto* s = harness->push(new AnnotationsScreen);
    EXPECT_EQ(shownCards(s), QStringList({"silinmis-icerik", "smp-yonetmelik"}));  // newest first
    typeInto(s, "serh-arama", "ılac");
    EXPECT_EQ(emptyText(s), "Aramanıza uyan şerh yok.");
    typeInto(s, "serh-arama", "ilac");
    EXPECT_EQ(shownCards(s), QStringList({"smp-yonetmelik"}));
    // Clears the filter, which would keep the card clicked next out of the list.
    typeInto(s, "serh-arama", "");

    click(s, "serh-silinmis-icerik");
    EXPECT_EQ(harness->snackTexts().last(),
              "Bu şerhin bağlı olduğu içerik artık yok; şerh metni burada duruyor.");
    EXPECT_EQ(harness->navigator()->top(), s);
    click(s, "serh-smp-yonetmelik");
    auto* viewer = qobject_cast<NoteViewScreen*>(harness->navigator()->top());
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->isEditing());
    ASSERT_TRUE(viewer->annotation());
    EXPECT_EQ(findByKey<QLabel>(viewer, "serh-karti-tarih")->text(), "5 Mart 2026");
    // Removed in the viewer: the list reads again when it is back.
    AnnotationRepository::remove("smp-yonetmelik");
    harness->navigator()->maybePop();
    EXPECT_TRUE(waitFor([&] { return shownCards(s) == QStringList({"silinmis-icerik"}); }));
}

TEST_F(NotePartsTest, TableWidthsFollowTheArea) {
    QWidget host;
    host.resize(1000, 400);
    // The second row has one cell for two columns. Cell names count the header as row 0, so the
    // gap is cell 2-1.
    auto* two = new NoteTableView({{"Doz", "Süre"}, {{"5 mg", "7 gün"}, {"1 mg"}}}, &host);
    two->setGeometry(0, 0, 1000, 200);
    host.show();
    ScreenHarness::settle();
    EXPECT_EQ(two->objectName(), "note-table");
    // 150 + 850 fills the 1000 pixels exactly, so nothing scrolls. The six columns further down
    // come to 1100 and overflow the same width by 100.
    EXPECT_EQ(two->currentLayout().columnWidths, QList<int>({150, 850}));
    EXPECT_EQ(findByKey<QLabel>(two, "note-table-cell-0-0")->text(), "Doz");
    EXPECT_EQ(findByKey<QLabel>(two, "note-table-cell-2-1")->text(), "");  // a short row gets empty cells
    EXPECT_FALSE(two->horizontalScrollBar()->isVisible());

    auto* six =
        new NoteTableView({{"Konu", "a", "b", "c", "d", "e"}, {{"x", "[[bkz:SSS::m:smp-sss]]"}}}, &host);
    six->setGeometry(0, 200, 1000, 200);
    // A child added to a host that is already on screen stays hidden until it is shown itself.
    six->show();
    ScreenHarness::settle();
    EXPECT_EQ(six->currentLayout().tableWidth, 1100);
    EXPECT_TRUE(six->horizontalScrollBar()->isVisible());
    auto* link = findByKey<QLabel>(six, "note-table-cell-1-1");
    // The link markup has become an anchor that carries the link's index, with "SSS" as its text.
    EXPECT_TRUE(link->text().contains("tap:0"));
    EXPECT_TRUE(link->text().contains(">SSS<"));
}

TEST_F(NotePartsTest, ImagesShowFromTheImageFolderOnly) {
    const QString folder = QDir(AppFolders::documents()).filePath("davo_files");
    QDir().mkpath(folder);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + "/a.png"));
    ASSERT_TRUE(picture.save(AppFolders::documents() + "/disarida.png"));
    // This name lies inside the folder while its target lies outside, so a check of the name alone
    // would let it through. "../disarida.png" reaches the same picture by its path; both must end
    // as not found.
    QFile::link(AppFolders::documents() + "/disarida.png", folder + "/kacak.png");

    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* captioned = new NoteImage("a.png", QString("Alt yazı"), &host);
    auto* bare = new NoteImage("a.png", std::nullopt, &host);
    auto* missing = new NoteImage("yok.png", std::nullopt, &host);
    auto* outside = new NoteImage("../disarida.png", std::nullopt, &host);
    auto* escaping = new NoteImage("kacak.png", std::nullopt, &host);
    for (QWidget* w :
         {static_cast<QWidget*>(captioned), static_cast<QWidget*>(bare), static_cast<QWidget*>(missing),
          static_cast<QWidget*>(outside), static_cast<QWidget*>(escaping)})
        column->addWidget(w);
    host.resize(400, 800);
    host.show();
    ScreenHarness::settle();

    ASSERT_TRUE(captioned->file());
    EXPECT_NE(findByKey(captioned, "note-image-picture"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(captioned, "note-image-caption")->text(), "Alt yazı");
    EXPECT_EQ(captioned->viewerTitle(), "Alt yazı");
    EXPECT_EQ(findByKey(bare, "note-image-caption"), nullptr);
    EXPECT_EQ(bare->viewerTitle(), "Görsel");
    EXPECT_EQ(findByKey<QLabel>(missing, "note-image-missing")->text(), "Resim bulunamadı: yok.png");
    EXPECT_EQ(findByKey<QLabel>(outside, "note-image-missing")->text(), "Resim bulunamadı: ../disarida.png");
    EXPECT_EQ(findByKey<QLabel>(escaping, "note-image-missing")->text(), "Resim bulunamadı: kacak.png");

    DialogScript script;
    // The answer is queued before the viewer opens, because the dialog is already over when the
    // list of seen dialogs is read.
    script.dismiss();
    captioned->openViewer();
    EXPECT_EQ(script.seen(), QStringList({"note-image-viewer"}));
}
