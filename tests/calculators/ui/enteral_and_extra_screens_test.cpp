/*
 * Drives the enteral feeding screen and the WHO growth screen as a user would: fields are filled
 * and buttons clicked by key, then the shown texts are compared. The WHO tables come from
 * process-wide state, so a test that depends on them chooses their source before it pushes a
 * screen: ShippedTables, or WhoFixture for files that the test writes or removes itself. Birth
 * dates pass through a dialog, answered by a script that is queued before the click that opens it.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "calculators/ui/calc_probe.h"
#include "calculators/ui/enteral_beslenme_screen.h"
#include "calculators/ui/who_growth_extra_screen.h"
#include "calculators/who_lms_tables.h"
#include "support/ui_test_helpers.h"
#include "support/who_fixture.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// An empty result means that the wrapper is not shown, that it holds no CalcErrorBox, or that the
// box has no message. A comparison with "" therefore proves that no error text is visible, not
// which of the three applies.
QString boxMessage(const QWidget* s, const QString& key) {
    auto* wrapper = shownByKey(s, key);
    auto* box = wrapper ? wrapper->findChild<CalcErrorBox*>() : nullptr;
    return box ? box->message() : QString();
}

bool shown(const QWidget* s, const QString& key) {
    return shownByKey(s, key) != nullptr;
}

// Declared before the harness, so that it is destroyed after the screens are gone. The reset at
// both ends keeps tables loaded by one test out of the next.
struct ShippedTables {
    ShippedTables() {
        WhoLms::resetForTests();
        AssetBundle::setRoot({});
    }
    ~ShippedTables() { WhoLms::resetForTests(); }
};

void pickBirth(QWidget* s, const QDate& date) {
    // The answer is queued first because the dialog opens and is answered while click() is still
    // running.
    DialogScript script;
    script.then([date](QDialog& d) {
        d.findChild<QCalendarWidget*>("date-picker-calendar")->setSelectedDate(date);
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(s, "enteral-birth-pick");
}

}  // namespace

TEST(WhoGrowthExtraScreen, ComputesAndKeepsTheResultAcrossSexChanges) {
    ShippedTables tables;
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthExtraScreen);
    click(s, "gosterge-kol");
    // Four months is below the 6-59 month range of the MUAC thresholds, so 11.4 cm gets a Z-score
    // but no class, and the class line gives the reason instead.
    typeInto(s, "ay", "4");
    typeInto(s, "olcum", "11.4");
    click(s, "hesapla");
    EXPECT_EQ(
        shownText(s, "sonuc-sinif"),
        "MUAC akut malnütrisyon eşikleri 6-59 ay için geçerlidir; bu yaşta yalnız Z-skoru değerlendirilir.");
    EXPECT_TRUE(shownText(s, "sonuc-not").startsWith("Z-skoru: "));
    click(s, "cinsiyet-erkek");  // the result stays
    EXPECT_TRUE(shown(s, "sonuc"));
    click(s, "gosterge-boy");  // a new indicator clears it; the fields keep their texts
    EXPECT_FALSE(shown(s, "sonuc"));
    EXPECT_EQ(shownText(s, "boy-aralik"), "45-110 cm");
    // The range follows the way of measuring: 45-110 cm before this click, 65-120 cm after it. The
    // 120.1 typed next is just past the new limit and must be refused, not clamped.
    click(s, "olcum-ayakta");
    EXPECT_EQ(shownText(s, "boy-aralik"), "65-120 cm");
    typeInto(s, "boy", "120.1");
    typeInto(s, "kilo", "22");
    click(s, "hesapla");
    EXPECT_EQ(boxMessage(s, "hata"),
              "DSÖ boya göre ağırlık tablosu ayakta boy için 65-120 cm arasını kapsar.");
    click(s, "gosterge-kol");
    EXPECT_EQ(findByKey<QLineEdit>(s, "ay")->text(), "4");
}

TEST(WhoGrowthExtraScreen, LoadFailureAndRetry) {
    WhoFixture fx;
    // The second argument counts records of 24 bytes: 10 make the 240 bytes in the message, 1766
    // make the expected 42384. The short file is written before the push because the error is
    // already there when the screen opens.
    fx.write("acfa_boys", 10);
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthExtraScreen);
    EXPECT_EQ(boxMessage(s, "who-load-error"),
              "DSÖ tabloları yüklenemedi (assets/who/acfa_boys.bin): beklenen 42384 bayt, dosyada 240 bayt");
    EXPECT_FALSE(shown(s, "hesapla"));
    // The file now has its full length. The retry must read it again on the same screen and bring
    // the form back.
    fx.write("acfa_boys", 1766);
    click(s, "who-load-retry");
    EXPECT_FALSE(shown(s, "who-load-error"));
    EXPECT_TRUE(shown(s, "hesapla"));
}

TEST(EnteralBeslenmeScreen, AdultHintsChipsAndCards) {
    ScreenHarness harness;
    auto* s = harness.push(new EnteralBeslenmeScreen);
    click(s, "enteral-mode-adult");
    // The 1647 kcal is 10 × 100 + 6.25 × 170 − 5 × 51 − 161 = 1646.5, rounded up.
    typeInto(s, "enteral-age", "51");
    typeInto(s, "enteral-height", "170");
    typeInto(s, "enteral-weight", "100");
    EXPECT_EQ(shownText(s, "ree-chip"), "Mifflin-St Jeor (DİNLENME/REE): 1647 kcal");
    // The adjusted weight agrees with 25 × 1.7² = 72.25 kg plus 0.33 of the 27.75 kg above it,
    // which is 81.4 kg. Times 20 and 30 that gives 1628 and 2442 kcal.
    EXPECT_EQ(shownByKey<QPushButton>(s, "espen-chip")->text(),
              "Obez: 20-30 kcal/kg (ESPEN düzeltilmiş ağırlık): 1628-2442 kcal");
    EXPECT_EQ(shownText(s, "espen-protein-chip"),
              "ESPEN protein 1-1,5 g/kg (düzeltilmiş ağırlık): 81-122 g/gün");
    EXPECT_TRUE(shownText(s, "espen-agirlik-notu").contains("VKİ 34.6") &&
                shownText(s, "espen-agirlik-notu").contains("(81.4 kg"));
    // A tap writes the middle of the range into the daily need: (1628 + 2442) / 2 = 2035.
    click(s, "espen-chip");
    EXPECT_EQ(findByKey<QLineEdit>(s, "enteral-daily")->text(), "2035");
    EXPECT_FALSE(shown(s, "enteral-adult-card"));  // tapping does not calculate

    // Only the need, only the energy, then neither.
    typeInto(s, "enteral-energy", "");
    click(s, "calc-submit");
    EXPECT_EQ(boxMessage(s, "enteral-error"), "Ürünün enerji değeri (kcal/100 mL) girilmelidir.");
    typeInto(s, "enteral-daily", "");
    typeInto(s, "enteral-energy", "150");
    click(s, "calc-submit");
    EXPECT_EQ(boxMessage(s, "enteral-error"),
              "Günlük enerji ihtiyacı 0-10000 kcal arasında olmalıdır (raporda yazan değer).");
    // With the need and the product energy both blank there is no plan to work out, so the adult
    // check goes through alone. Just one of the two is an error, as the attempts above show.
    typeInto(s, "enteral-energy", "");
    click(s, "calc-submit");
    EXPECT_TRUE(shown(s, "enteral-adult-card"));
    EXPECT_FALSE(shown(s, "enteral-plan-card"));
    EXPECT_TRUE(shownText(s, "enteral-adult-badge-text").startsWith("Eksik: kilo/VKİ ölçütü"));

    // The boxes are read when the cards are drawn: no new calculation needed.
    findByKey<QCheckBox>(s, "enteral-exempt")->setChecked(true);
    EXPECT_EQ(shownText(s, "enteral-adult-badge-text"),
              "Malnütrisyon koşulu aranmaz (yatan/kanser/tüple beslenen)");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "enteral-adult-card")->borderColor(), currentTheme().status.ok);

    // 1500 kcal at 150 kcal per 100 mL is 1000 mL a day. Thirty days take 30000 mL, or 60 packages
    // of 500 mL; the 20 prescribed hold 10000 mL and last 10 days.
    typeInto(s, "enteral-daily", "1500");
    typeInto(s, "enteral-energy", "150");
    typeInto(s, "enteral-package", "500");
    typeInto(s, "enteral-packages", "20");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "enteral-plan-daily"), "1000 mL / gün");
    EXPECT_EQ(shownText(s, "enteral-plan-30"), "30 günlük miktar: 30000 mL  →  en az 60 ambalaj (500 mL)");
    EXPECT_EQ(shownText(s, "enteral-plan-days-text"), "Reçete 10 günlük: 30 günü aşmıyor");
    EXPECT_FALSE(shown(s, "enteral-plan-1200"));
    findByKey<QCheckBox>(s, "enteral-dietetic")->setChecked(true);
    EXPECT_EQ(shownText(s, "enteral-plan-1200-text"),
              "Diyetetik tedavi/obezite cerrahisi: günlük en fazla 1200 kcal (1500 kcal)");
}

TEST(EnteralBeslenmeScreen, ChildUnderFiveNeedsNoTableFile) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    WhoFixture fx;
    // With the table files removed, a result for the younger child proves that its path does not
    // need them.
    for (const QString& name : WhoLms::names()) fx.remove(name);
    ScreenHarness harness;
    auto* s = harness.push(new EnteralBeslenmeScreen);
    typeInto(s, "enteral-height", "90");
    typeInto(s, "enteral-weight", "12");
    pickBirth(s, QDate(2024, 6, 14));  // 30 months
    click(s, "calc-submit");
    EXPECT_EQ(boxMessage(s, "enteral-error"), "");
    EXPECT_EQ(shownText(s, "enteral-child-basis"), "Yaşa göre ağırlık (5 yaş altı)");
    // Past five years the BMI table is needed and its file is gone. The failed calculation must
    // also take away the card of the 30-month child.
    pickBirth(s, QDate(2021, 2, 14));  // 70 months
    click(s, "calc-submit");
    EXPECT_EQ(boxMessage(s, "enteral-error"),
              "DSÖ tabloları yüklenemedi (assets/who/bmi_boys_daily.bin): dosya bulunamadı");
    EXPECT_FALSE(shown(s, "enteral-child-card"));
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(EnteralShots, LightDarkNarrowWide) {
    SKIP_UNLESS_PICTURES();
    const QString dir = pictureFolder();
    ShippedTables tables;
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            // The inner block destroys this harness and its window before the next screen is set
            // up.
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new EnteralBeslenmeScreen);
            click(s, "enteral-mode-adult");
            typeInto(s, "enteral-age", "51");
            typeInto(s, "enteral-height", "170");
            typeInto(s, "enteral-weight", "100");
            typeInto(s, "enteral-daily", "1500");
            typeInto(s, "enteral-energy", "150");
            typeInto(s, "enteral-package", "500");
            typeInto(s, "enteral-packages", "20");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/enteral-" + tag + ".png");
            // A scroll bar limits the value to its maximum, so on a shorter page 1200 simply means
            // the bottom.
            s->scrollArea()->verticalScrollBar()->setValue(1200);
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/enteral-cards-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new WhoGrowthExtraScreen);
            click(s, "gosterge-kol");
            typeInto(s, "ay", "12");
            typeInto(s, "olcum", "11.8");
            click(s, "hesapla");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/who-extra-" + tag + ".png");
        }
    });
}
