/*
 * Checks the pharmacopoeia index screen, its detail sheet and the section on a drug card against
 * six made-up records instead of the installed table. SetUp puts the records in a shared table,
 * and the screen and the section both read from it, so it must be filled before either is built.
 * Typed text and the chosen kind chip narrow the list together, and a row's position in that
 * narrowed list is what opens its detail sheet. The section looks up a drug's substances by name
 * and leads back to the screen with a search already filled in.
 */
#include "drugs/ui/turk_farmakopesi_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using davo::test::click;
using davo::test::DialogScript;
using davo::test::findByKey;
using davo::test::ScreenHarness;
using davo::test::typeInto;

namespace {

// One record per line: kind code, number, Turkish, English and Latin names, source number, places.
// Places are separated by a semicolon. The empty fields are deliberate: the tests rely on the
// amoxicillin line having no number, Latin name, source or place.
const char* kFixture =
    "TFB|TFB-01/2018:00001|Abakavir sülfat|Abacavir sulfate|Abacaviri sulfas|EP-01/2017:2589|Ek 7.1 s. 383 "
    "(TFB-01/2018:00001);TF 2017 Cilt III s. 1495 (TFB-01/2016:00001)\n"
    "TFM|TFM-01/2017:14010|Demir sülfat şurubu|Ferrous sulfate syrup|||\n"
    "TFA|TFA-01/2017:20098|2-etil hekzanoik asit|2-ethylhexanoic acid (2.4.28)||EP-01/2008:20428|\n"
    "TFB||Amoksisilin trihidrat|Amoxicillin trihydrate|||\n"
    "TFB|TFB-2|Diklofenak potasyum||||\n"
    "TFB|TFB-3|Diklofenak sodyum||||\n";

struct TurkFarmakopesiUiTest : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        setTurkFarmakopesiTableForTests(QString::fromUtf8(kFixture));
    }
    // Reads the row texts in list order, whether or not the list widget is hidden.
    static QStringList shown(const TurkFarmakopesiScreen* screen) {
        QStringList out;
        auto* list = findByKey<QListWidget>(screen, "tf-sonuclar");
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
};

}  // namespace

TEST_F(TurkFarmakopesiUiTest, SearchesAsTheUserTypesAndByKind) {
    ScreenHarness harness;
    auto* screen = harness.push(new TurkFarmakopesiScreen);
    EXPECT_EQ(shown(screen).size(), 6);
    const QLabel* status = findByKey<QLabel>(screen, "tf-durum");
    EXPECT_TRUE(status->text().startsWith(
        "6 kayıt · TİTCK Türk Farmakopesi 2017 ve Ek 7.1–7.3 dizinleri (www.titck.gov.tr) · Alındığı tarih: "
        "06.10.2026. Monograf metni telif kapsamındadır"));
    EXPECT_TRUE(findByKey(screen, "tf-ornek"));

    typeInto(screen, "tf-ara", "sülfat");
    EXPECT_EQ(shown(screen), QStringList({"Abakavir sülfat", "Demir sülfat şurubu"}));
    // The chip narrows the two text matches further: of the TFB and TFM records found for
    // "sülfat", only the TFM one stays.
    click(screen, "tf-tur-2");
    EXPECT_EQ(shown(screen), QStringList{"Demir sülfat şurubu"});
    EXPECT_EQ(findByKey<QListWidget>(screen, "tf-sonuclar")->item(0)->data(Qt::UserRole + 2).toString(),
              "Majistral monograf");
    click(screen, "tf-tur-2");  // the chosen chip stays chosen
    EXPECT_EQ(shown(screen), QStringList{"Demir sülfat şurubu"});

    typeInto(screen, "tf-ara", "yok böyle");
    EXPECT_FALSE(findByKey(screen, "tf-bos")->isHidden());
    EXPECT_TRUE(findByKey(screen, "tf-sonuclar")->isHidden());

    // The clear button is a QAction and not a widget, so it is found with findChild. It shows only
    // while the field has text.
    auto* clear = screen->findChild<QAction*>("tf-temizle");
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->toolTip(), "Temizle");
    clear->trigger();
    EXPECT_FALSE(clear->isVisible());
    // Clearing the text leaves the kind chip on TFM, so all six records return only after the
    // first chip is chosen too.
    click(screen, "tf-tur-0");
    EXPECT_EQ(shown(screen).size(), 6);
}

TEST_F(TurkFarmakopesiUiTest, DetailSheetCopiesTheNumber) {
    ScreenHarness harness;
    auto* screen = harness.push(new TurkFarmakopesiScreen(QString("abakavir")));
    ASSERT_EQ(shown(screen), QStringList{"Abakavir sülfat"});
    QStringList rows;
    QString place;
    DialogScript script;
    // The script is queued before the sheet opens, and its results are read as soon as ayrinti()
    // returns.
    script.then([&](QDialog& sheet) {
        // The prefix "tf-satir-" is nine characters long, so mid(9) turns "tf-satir-latince" into
        // "latince".
        for (const QWidget* w : sheet.findChildren<QWidget*>())
            if (w->objectName().startsWith("tf-satir-")) rows << w->objectName().mid(9);
        place = DialogScript::textOf(sheet, "tf-deger-yer");
        DialogScript::pressButton(sheet, "tf-kopyala");
    });
    screen->ayrinti(0);
    EXPECT_EQ(script.answered(), 1);
    EXPECT_EQ(rows, QStringList({"tur", "ingilizce", "latince", "tfno", "kaynak", "yer"}));
    // The semicolon between the two places in the record becomes a line break in the sheet.
    EXPECT_EQ(place, "Ek 7.1 s. 383 (TFB-01/2018:00001)\nTF 2017 Cilt III s. 1495 (TFB-01/2016:00001)");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "TFB-01/2018:00001");
    EXPECT_EQ(harness.snackTexts().value(0), "TF numarası kopyalandı");

    // Rows with an empty value are left out.
    typeInto(screen, "tf-ara", "amoksisilin");
    QStringList sparse;
    script.then([&](QDialog& sheet) {
        for (const QWidget* w : sheet.findChildren<QWidget*>())
            if (w->objectName().startsWith("tf-satir-")) sparse << w->objectName().mid(9);
    });
    // Row 0 now means the amoxicillin record, because the index counts within the filtered list.
    screen->ayrinti(0);
    EXPECT_EQ(sparse, QStringList({"tur", "ingilizce"}));
}

TEST_F(TurkFarmakopesiUiTest, CardSectionShowsMatchesNotesAndOpensTheIndex) {
    QWidget host;
    // No record matches caffeine, so the section hides itself. It is declared after its parent and
    // so destroyed first; in the other order the parent would try to delete an object on the
    // stack.
    TurkFarmakopesiSection none(QString("Kafein"), &host);
    EXPECT_TRUE(none.isHidden());

    ScreenHarness harness;
    // The name is split at the plus sign and each substance is looked up alone: one amoxicillin
    // record and two diclofenac salts give three rows, with one note per substance.
    auto* section = harness.push(new TurkFarmakopesiSection(QString("Amoksisilin + Diklofenak")));
    EXPECT_EQ(section->objectName(), "ilac-turk-farmakopesi");
    const QList<QLabel*> notes = section->findChildren<QLabel*>("tf-not");
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]->text(), "«Amoksisilin» su içeriği farklı yazılmış monografla eşleşti.");
    EXPECT_EQ(
        notes[1]->text(),
        "«Diklofenak» tuz ya da hidrat yazımı farklı monograflarla eşleşti — ürünün etkin maddesini kontrol "
        "edin.");
    EXPECT_EQ(section->findChildren<QWidget*>("tf-kayit").size(), 3);

    click(section, "tf-dizinde-ara");
    auto* screen = qobject_cast<TurkFarmakopesiScreen*>(harness.navigator()->top());
    ASSERT_TRUE(screen);
    // Only the first substance of the combination is carried into the search field.
    EXPECT_EQ(findByKey<QLineEdit>(screen, "tf-ara")->text(), "Amoksisilin");
    EXPECT_EQ(shown(screen), QStringList{"Amoksisilin trihidrat"});
}

TEST_F(TurkFarmakopesiUiTest, CardRowShowsShortPlaceAndSource) {
    TurkFarmakopesiSection section(QString("Abakavir sülfat"));
    const QWidget* row = findByKey(&section, "tf-kayit");
    ASSERT_TRUE(row);
    QStringList texts;
    for (const QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("TFB-01/2018:00001"));
    // The card shows just the first place, without the number in brackets; the detail sheet shows
    // both places in full.
    EXPECT_TRUE(texts.contains("Ek 7.1 s. 383"));
    EXPECT_TRUE(texts.contains("Kaynak: Avrupa Farmakopesi · EP-01/2017:2589"));
}

TEST_F(TurkFarmakopesiUiTest, ToolSearchOpensTheIndex) {
    // The areas must be registered first, or the title lookup would have no screen to find.
    registerAreas();
    const ScreenBuilder builder = ToolScreens::titleScreen("Türk Farmakopesi (monograf adları)");
    ASSERT_TRUE(builder);
    std::unique_ptr<QWidget> screen(builder());
    EXPECT_TRUE(qobject_cast<TurkFarmakopesiScreen*>(screen.get()));
}
