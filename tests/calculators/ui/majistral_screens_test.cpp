/*
 * Tests two screens that share one stored tariff: an entry screen that edits it, and a calculator
 * that prices a preparation from it. The fixture opens the settings box in a temporary folder, so
 * each test starts with no tariff. Tests either save through the entry screen or write a ready
 * tariff through the repository, and then read back the stored values or the calculator's result
 * rows. Failure cases swap in a box that refuses writes, or close the real one, and check that the
 * entry screen stays open with its text.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

#include "calculators/majistral_tarife.h"
#include "calculators/ui/calc_kit.h"
#include "calculators/ui/majistral_hesap_screen.h"
#include "calculators/ui/majistral_tarife_giris_screen.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "support/watching_box.h"

using namespace davo;
using namespace davo::test;

namespace {

// Finds the first visible widget with this object name, or null. Pending layout work is settled
// first, since rows and results are rebuilt after input. isVisibleTo() asks whether the widget
// would be seen if the window were, so the answer does not depend on the window itself being on
// screen.
template <typename T = QWidget>
T* shown(const QWidget* root, const QString& key) {
    ScreenHarness::settle();
    for (T* w : root->findChildren<T*>(key))
        if (w->isVisibleTo(root->window())) return w;
    return nullptr;
}

// Gives a marker text when the field does not exist, so that a comparison with an empty string
// fails for a missing field instead of passing. Unlike shown(), it also finds hidden fields.
QString fieldText(const QWidget* root, const QString& key) {
    auto* e = root->findChild<QLineEdit*>(key);
    return e ? e->text() : QStringLiteral("<yok>");
}

QString errorOf(const QWidget* s) {
    auto* box = shown<CalcErrorBox>(s, "calc-error");
    return box ? box->message() : QString();
}

// An id that the list does not offer makes findData() return −1, which clears the selection. A
// failed ASSERT here ends only this helper, not the calling test.
void choose(QWidget* s, const QString& id) {
    auto* combo = s->findChild<QComboBox*>("majistral-preparat");
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(combo->findData(id));
    ScreenHarness::settle();
}

// Entry 9 is the type the tests choose as "diger": 100 for up to 50 units, then 20 for each
// further full block of 25. The positions follow the order of builtInTypes(), so reordering that
// list would price other types. VAT is 10%, the duty multiplier 1.5 and each weighing 5.
MajistralTarife blockTariff() {
    QList<MajistralPreparat> types = MajistralTarife::builtInTypes();
    types[9].tutar = 100;
    types[9].ustLimit = 50;
    types[9].bolunmusMiktar = 25;
    types[9].bolunmusTutar = 20;
    types[9].ggp = 10;
    types[4].tutar = 2;
    return MajistralTarife{}.copyWith({types, std::nullopt, 0.1, 1.5, std::nullopt, 5.0});
}

struct MajistralScreens : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
    }
    void TearDown() override {
        // The repository may still point at a box that was local to a test, for example after a
        // failed ASSERT, so the override is dropped before the store is closed.
        MajistralTarifeRepository::useBoxForTests(nullptr);
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
};

}  // namespace

// Walks from an empty tariff to a usable calculator. Saving without amounts is allowed but gets
// its own message, and the calculator goes on showing its notice in place of the type list.
TEST_F(MajistralScreens, EmptyTariffEntrySavesAndTheCalculatorOffersTheType) {
    ScreenHarness h;
    auto* calc = h.push(new MajistralHesapScreen);
    EXPECT_TRUE(shown(calc, "majistral-tarife-yok"));
    EXPECT_FALSE(calc->findChild<QComboBox*>("majistral-preparat"));
    EXPECT_TRUE(shown(calc, "calc-sources"));

    click(calc, "majistral-tarife-gir");
    auto* entry = qobject_cast<MajistralTarifeGirisScreen*>(h.navigator()->top());
    ASSERT_TRUE(entry);
    EXPECT_EQ(fieldText(entry, "tarife-kdv"), "10,00");
    EXPECT_EQ(fieldText(entry, "tarife-nobet"), "1,50");
    EXPECT_EQ(fieldText(entry, "tarife-steril"), "");
    EXPECT_EQ(fieldText(entry, "tarife-surup-tutar"), "");
    entry->kaydet();
    ScreenHarness::settle();
    EXPECT_EQ(h.snackTexts().last(), "Kaydedildi (henüz hiç tutar girilmedi).");
    // A successful save closes the entry screen, so the pointer must be fetched again after the
    // next click opens a new one.
    EXPECT_EQ(h.navigator()->top(), calc);
    EXPECT_TRUE(shown(calc, "majistral-tarife-yok"));

    click(calc, "majistral-tarife-duzenle");
    entry = qobject_cast<MajistralTarifeGirisScreen*>(h.navigator()->top());
    ASSERT_TRUE(entry);
    entry->findChild<QLineEdit*>("tarife-surup-tutar")->setText("150");
    // The two odd inputs are treated differently: a duty multiplier of 0 is not accepted and 1.5
    // is stored, while an empty VAT field is stored as 0 and does not return to 10%.
    entry->findChild<QLineEdit*>("tarife-nobet")->setText("0");
    entry->findChild<QLineEdit*>("tarife-kdv")->setText("");
    entry->kaydet();
    ScreenHarness::settle();
    EXPECT_EQ(h.snackTexts().last(), "Tarife kaydedildi.");
    EXPECT_EQ(h.navigator()->top(), calc);
    const MajistralTarife stored = MajistralTarifeRepository::read();
    EXPECT_EQ(stored.preparat("surup")->tutar, 150);
    EXPECT_EQ(stored.nobetCarpani, 1.5);
    EXPECT_EQ(stored.kdvOrani, 0);
    auto* combo = shown<QComboBox>(calc, "majistral-preparat");
    ASSERT_TRUE(combo);
    // Only types with an amount are offered, and just one was given a price.
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "Şurup / süspansiyon");
}

TEST_F(MajistralScreens, DateStaysClearAsksAndFailuresKeepTheScreen) {
    // Only the date is replaced here; the empty optionals keep the amounts, as the later check
    // that the tariff is not empty relies on.
    MajistralTarifeRepository::write(
        blockTariff().copyWith({std::nullopt, QStringLiteral("29.08.2026"), std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt}));
    ScreenHarness h;
    auto* entry = h.push(new MajistralTarifeGirisScreen);
    EXPECT_EQ(fieldText(entry, "tarife-tarih"), "29.08.2026");
    // Emptying the date field does not erase the stored date; the save keeps the earlier one.
    entry->findChild<QLineEdit*>("tarife-tarih")->setText("");
    entry->kaydet();
    ScreenHarness::settle();
    EXPECT_EQ(MajistralTarifeRepository::read().tarih, QStringLiteral("29.08.2026"));

    entry = h.push(new MajistralTarifeGirisScreen);
    {
        // The script lives only in this block, so its answer cannot reach a later dialog. The
        // count shows that the question really was asked, and cancelling leaves both the screen
        // and the amounts.
        DialogScript script;
        script.press("dialog-cancel");
        click(entry, "tarife-temizle");
        EXPECT_EQ(script.answered(), 1);
    }
    EXPECT_EQ(h.navigator()->top(), entry);
    EXPECT_FALSE(MajistralTarifeRepository::read().bos());

    // A refusing box, then a closed one: the failure shows, the typed value stays.
    WatchingBox refusing(BoxStore::box("be_settings"));
    refusing.failPuts = true;
    MajistralTarifeRepository::useBoxForTests(&refusing);
    entry->findChild<QLineEdit*>("tarife-diger-tutar")->setText("300");
    entry->kaydet();
    ScreenHarness::settle();
    EXPECT_EQ(h.snackTexts().last(), "Tarife kaydedilemedi: disk full");
    EXPECT_EQ(h.navigator()->top(), entry);
    // The override goes first, so that the next save reaches the real, now closed box and reports
    // that box's own message instead of "disk full".
    MajistralTarifeRepository::useBoxForTests(nullptr);
    BoxStore::box("be_settings").close();
    entry->kaydet();
    ScreenHarness::settle();
    EXPECT_EQ(h.snackTexts().last(),
              "Tarife kaydedilemedi: Ayarlar kutusu açık değil; değişiklik kaydedilmedi.");
    EXPECT_EQ(h.navigator()->top(), entry);
    EXPECT_EQ(fieldText(entry, "tarife-diger-tutar"), "300");
    {
        // Confirming is not enough: when the write fails the screen stays open and the amounts are
        // not reported as deleted.
        DialogScript script;
        script.press("dialog-confirm");
        click(entry, "tarife-temizle");
    }
    EXPECT_EQ(h.snackTexts().last(),
              "Tutarlar silinemedi: Ayarlar kutusu açık değil; değişiklik kaydedilmedi.");
    EXPECT_EQ(h.navigator()->top(), entry);

    // With the box open again the same steps succeed, which closes the screen and leaves an empty
    // tariff.
    BoxStore::openBox("be_settings");
    {
        DialogScript script;
        script.press("dialog-confirm");
        click(entry, "tarife-temizle");
    }
    ScreenHarness::settle();
    EXPECT_NE(h.navigator()->top(), entry);
    EXPECT_TRUE(MajistralTarifeRepository::read().bos());
}

// Worked example: 120 units are 70 over the limit of 50, which holds two full blocks of 25, so
// labour is 100 + 2 × 20 = 140. Materials are 100 × 0.50 + 20 × 1 = 70, packaging 15, two
// weighings 10 and the type's ggp 10. That makes 245, plus 24.50 VAT = 269.50.
TEST_F(MajistralScreens, CalculatorWorkedExampleRowsAndClearing) {
    MajistralTarifeRepository::write(blockTariff());
    ScreenHarness h;
    auto* s = h.push(new MajistralHesapScreen);
    click(s, "majistral-hesapla");
    EXPECT_EQ(errorOf(s), "Preparat türü seçin.");

    choose(s, "diger");
    typeInto(s, "majistral-miktar", "120");
    click(s, "majistral-hesapla");
    // The empty first row costs nothing although its weighing flag is on.
    ASSERT_TRUE(shown(s, "majistral-sonuc"));
    EXPECT_FALSE(shown(s, "majistral-satir-Tartı ücreti"));
    // The last remaining material row cannot be removed, so its button appears only once there is
    // a second row.
    EXPECT_FALSE(shown(s, "majistral-hm-kaldir-0"));

    click(s, "majistral-hammadde-ekle");
    EXPECT_TRUE(shown(s, "majistral-hm-kaldir-0"));
    EXPECT_TRUE(shown(s, "majistral-sonuc"));  // adding a row keeps the result
    typeInto(s, "majistral-hm-ad-0", "Vazelin");
    typeInto(s, "majistral-hm-miktar-0", "100");
    typeInto(s, "majistral-hm-fiyat-0", "0,50");
    // Editing a value does remove the result, unlike adding an empty row, because the old total no
    // longer matches the input.
    EXPECT_FALSE(shown(s, "majistral-sonuc"));
    typeInto(s, "majistral-hm-miktar-1", "20");
    typeInto(s, "majistral-hm-fiyat-1", "1");
    typeInto(s, "majistral-ambalaj", "15");
    click(s, "majistral-hesapla");
    ASSERT_TRUE(shown(s, "majistral-sonuc"));
    EXPECT_EQ(shown<QLabel>(s, "majistral-satir-İşçilik")->text(), "140,00 TL");
    EXPECT_TRUE(shown<QLabel>(s, "majistral-satir-KDV (%10,00)"));
    EXPECT_EQ(shown<QLabel>(s, "majistral-satir-KDV (%10,00)")->text(), "24,50 TL");
    EXPECT_EQ(shown<QLabel>(s, "majistral-genel-toplam")->text(), "269,50 TL");
    // Rows that would be zero are left out of the result.
    EXPECT_FALSE(shown(s, "majistral-satir-Müstahzar"));
    EXPECT_FALSE(shown(s, "majistral-satir-Nöbet farkı"));
    bool blocksLine = false;
    // This line has no key to look up, so it is searched for by its text among the visible labels.
    for (QLabel* l : s->findChildren<QLabel*>())
        if (l->isVisibleTo(s->window()) && l->text() == "2 ilave blok dahil") blocksLine = true;
    EXPECT_TRUE(blocksLine);

    click(s, "majistral-nobet");
    EXPECT_FALSE(shown(s, "majistral-sonuc"));
    click(s, "majistral-hesapla");
    // The multiplier applies to the total with VAT: 269.50 × 1.5 = 404.25, and the row below shows
    // the difference of 134.75.
    EXPECT_EQ(shown<QLabel>(s, "majistral-genel-toplam")->text(), "404,25 TL");
    EXPECT_EQ(shown<QLabel>(s, "majistral-satir-Nöbet farkı")->text(), "134,75 TL");

    // Removing the first row renumbers the second; a named row without quantity adds one fee.
    click(s, "majistral-hm-kaldir-0");
    // Removed widgets stay children of the screen until their deferred deletion runs, and a lookup
    // by name could still find the old row 0 with its quantity of 100.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old rows go
    EXPECT_EQ(fieldText(s, "majistral-hm-miktar-0"), "20");
    EXPECT_FALSE(shown(s, "majistral-hm-kaldir-0"));
    click(s, "majistral-hammadde-ekle");
    typeInto(s, "majistral-hm-ad-1", "Su");
    click(s, "majistral-hesapla");
    // Two weighings at 5 each: the row with 20 units and the one that has only a name. The latter
    // adds nothing to the materials, which stay at 20 × 1.
    EXPECT_EQ(shown<QLabel>(s, "majistral-satir-Tartı ücreti")->text(), "10,00 TL");
    EXPECT_EQ(shown<QLabel>(s, "majistral-satir-Hammadde")->text(), "20,00 TL");

    // The error stays while editing; the result goes.
    typeInto(s, "majistral-miktar", ",");
    click(s, "majistral-hesapla");
    EXPECT_EQ(errorOf(s), "Miktar 0'dan büyük olmalı.");
    typeInto(s, "majistral-miktar", "5");
    EXPECT_EQ(errorOf(s), "Miktar 0'dan büyük olmalı.");

    choose(s, "toz_bolunmus");
    EXPECT_FALSE(shown(s, "majistral-sonuc"));
}

TEST_F(MajistralScreens, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString out = pictureFolder();
    // Written once before the loop, as both screens only read it in every look.
    MajistralTarifeRepository::write(blockTariff());
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            // The two screens get separate blocks, so the first window is gone before the second
            // is built.
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new MajistralHesapScreen);
            choose(s, "diger");
            typeInto(s, "majistral-miktar", "120");
            typeInto(s, "majistral-hm-ad-0", "Vazelin");
            typeInto(s, "majistral-hm-miktar-0", "100");
            typeInto(s, "majistral-hm-fiyat-0", "0,50");
            typeInto(s, "majistral-ambalaj", "15");
            click(s, "majistral-hesapla");
            ScreenHarness::settle();
            s->scrollArea()->ensureWidgetVisible(s->findChild<QWidget*>("majistral-sonuc"));
            ScreenHarness::settle();
            h.window()->grab().save(out + "/majistral-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* e = h.push(new MajistralTarifeGirisScreen);
            click(e, "tarife-p-baslik-diger");
            ScreenHarness::settle();
            h.window()->grab().save(out + "/majistral-tarife-" + tag + ".png");
        }
    });
}
