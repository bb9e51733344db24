/*
 * Drives the preparation risk screen and the three-tab alcohol screen through clicks, typed text
 * and Return, and compares the shown labels, errors and border colours with worked cases. Widgets
 * are found by key, and the alcohol tabs share keys such as calc-submit and calc-error, so a
 * lookup there starts from one tab's page and not from the screen. The risk screen recomputes as
 * choices change, while an alcohol tab calculates when it is submitted. The last two tests build
 * both screens through the hub and save pictures of them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "calculators/alcohol_dilution.h"
#include "calculators/calculator_catalog.h"
#include "calculators/ui/alkol_hesabi_screen.h"
#include "calculators/ui/calc_probe.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "calculators/ui/majistral_risk_screen.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// Criterion 2, the quantity, is left out because it counts as 1 until chosen; it is the second
// factor in 5 × 1 × 5 × 5 × 1.
const QString kPrompt = QStringLiteral("Sonuç için 1, 3, 4 ve 5. ölçütlerde birer seçim yapın.");

// An option's key is its group key plus a zero-based index, such as "mr-islem-4". Settling
// afterwards lets the panel rebuilt by the choice take its place before the next lookup.
void pick(QWidget* s, const QString& key, int index) {
    click(s, key + "-" + QString::number(index));
    ScreenHarness::settle();
}

// Submits with Return inside a field instead of the button, so the tests that use it cover the
// keyboard route as well.
void submitFrom(QWidget* tab, const QString& key) {
    QTest::keyClick(findByKey<QLineEdit>(tab, key), Qt::Key_Return);
    ScreenHarness::settle();
}

// Gives the page to search in; looking from the whole screen could meet the same key on another
// tab.
QWidget* tab(AlkolHesabiScreen* s, int index) {
    return s->tabs()->widget(index);
}

}  // namespace

TEST(MajistralRiskScreen, PromptUntilFourCriteriaThenLiveResult) {
    ScreenHarness h;
    auto* s = h.push(new MajistralRiskScreen);
    EXPECT_EQ(shownText(s, "mr-prompt"), kPrompt);
    pick(s, "mr-preparat", 0);  // parenteral 5
    pick(s, "mr-etki", 0);      // çok güçlü 5
    pick(s, "mr-islem", 0);     // aseptik dolum 5
    // Three of the four required choices are made, and still no partial product may appear.
    EXPECT_EQ(shownText(s, "mr-prompt"), kPrompt);
    EXPECT_FALSE(shownByKey(s, "mr-sonuc"));

    pick(s, "mr-tedarik", 4);  // yalnız iç 1
    EXPECT_TRUE(shownText(s, "mr-prompt").isEmpty());
    EXPECT_EQ(shownText(s, "mr-puan"), "125");
    // Factors stand in criterion order: preparation, quantity, effect, process, supply. Their
    // product 125 lies above the limit of 100, hence the high risk wording and the danger border.
    EXPECT_EQ(shownText(s, "mr-carpim"), "5 × 1 × 5 × 5 × 1");
    EXPECT_EQ(shownText(s, "mr-risk"), "Yüksek riskli preparat (> 100)");
    EXPECT_EQ(shownText(s, "mr-kalite"),
              "Kalite sistemi: GMP Kılavuzu (iyi üretim uygulamaları) esas alınmalı.");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "mr-sonuc")->borderColor(), currentTheme().status.danger);

    // The quantity and a changed choice recompute at once; exactly 100 is green and GPP.
    pick(s, "mr-preparat", 4);  // kutan/transdermal 4
    pick(s, "mr-miktar", 4);    // 5
    pick(s, "mr-islem", 4);     // yalnız dolum 1
    // The effect and supply choices from before still count: 4 × 5 × 5 × 1 × 1 = 100. High risk
    // starts above 100, so this is the largest product that is still low risk.
    EXPECT_EQ(shownText(s, "mr-puan"), "100");
    EXPECT_EQ(shownText(s, "mr-risk"), "Düşük riskli preparat (≤ 100)");
    EXPECT_EQ(shownText(s, "mr-kalite"),
              "Kalite sistemi: PIC/S GPP Kılavuzu (PE 010, iyi hazırlama uygulamaları) esas alınmalı.");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "mr-sonuc")->borderColor(), currentTheme().status.ok);
    // A group holds one choice at a time: checking option 4 has to release option 0.
    EXPECT_TRUE(findByKey<QPushButton>(s, "mr-miktar-4")->isChecked());
    EXPECT_TRUE(findByKey<QPushButton>(s, "mr-preparat-4")->isChecked());
    EXPECT_FALSE(findByKey<QPushButton>(s, "mr-preparat-0")->isChecked());
}

TEST(AlkolHesabiScreen, DilutionPrescriptionLineAndRules) {
    ScreenHarness h;
    auto* s = h.push(new AlkolHesabiScreen);
    QWidget* d = tab(s, 0);
    // The stock strength is prefilled, so the test types just the target and the volume.
    EXPECT_EQ(findByKey<QLineEdit>(d, "alkol-dil-stock")->text(), "96");
    typeInto(d, "alkol-dil-target", "70");
    typeInto(d, "alkol-dil-volume", "100");
    submitFrom(d, "alkol-dil-volume");
    // 100 × 70 / 96 = 72.9 mL of stock, and the water is the plain difference, 27.1 mL. Alcohol
    // and water shrink when mixed, so the instructions say to fill up to 100 mL rather than to add
    // a fixed amount of water.
    EXPECT_EQ(shownText(d, "alkol-dil-stock-ml"), "72.9 mL");
    EXPECT_EQ(shownText(d, "alkol-dil-water-ml"), "27.1 mL");
    EXPECT_EQ(
        shownText(d, "alkol-dil-rp"),
        "Rp: %96 alkolden 72.9 mL alın; distile su ile toplam 100 mL'ye (q.s.) tamamlayın → %70 alkol.");
    EXPECT_TRUE(shownText(d, "alkol-contraction-text").endsWith("(q.s. -> 100 mL) tamamlayın."));
    EXPECT_TRUE(shownByKey(d, "related-notes"));
    EXPECT_TRUE(shownText(d, "alkol-dil-equal").isEmpty());

    // A target above the stock strength can't be reached by dilution; the refusal must also take
    // the earlier result away, so that no old amounts stand beside the error.
    typeInto(d, "alkol-dil-target", "97");
    click(d, "calc-submit");
    EXPECT_EQ(
        shownError(d, "calc-error"),
        "HATA: İstenen alkol derecesi (%97), eldeki alkol derecesinden (%96) büyük olamaz. Seyreltme ile "
        "derece yükseltilemez.");
    EXPECT_FALSE(shownByKey(d, "alkol-dil-result"));

    typeInto(d, "alkol-dil-target", "70");
    // The volume limit is inclusive: 100001 is refused here and 100000 is accepted in the next
    // step.
    typeInto(d, "alkol-dil-volume", "100001");
    click(d, "calc-submit");
    EXPECT_EQ(shownError(d, "calc-error"),
              "İstenen toplam hacim 100000 mL'yi aşamaz; birimi (mL) kontrol edin.");
    typeInto(d, "alkol-dil-volume", "100000");
    // Stock equal to target is the other allowed border: the calculation goes through with 0 mL of
    // water and a note that no dilution is needed, and the volume error disappears.
    typeInto(d, "alkol-dil-stock", "70");
    click(d, "calc-submit");
    EXPECT_TRUE(shownError(d, "calc-error").isEmpty());
    EXPECT_EQ(shownText(d, "alkol-dil-water-ml"), "0 mL");
    EXPECT_EQ(shownText(d, "alkol-dil-equal"), "İstenen derece eldeki dereceye eşit: seyreltme gerekmez.");
}

TEST(AlkolHesabiScreen, CrossRuleWithWaterAndAtTheLowEnd) {
    ScreenHarness h;
    auto* s = h.push(new AlkolHesabiScreen);
    // The page of a tab that isn't current is hidden, so shownText would find nothing on it
    // without this switch.
    s->tabs()->setCurrentIndex(1);
    QWidget* a = tab(s, 1);
    typeInto(a, "alkol-all-low", "40");
    typeInto(a, "alkol-all-target", "70");
    typeInto(a, "alkol-all-volume", "100");
    submitFrom(a, "alkol-all-volume");
    // Cross rule: the 96 % alcohol gets 70 − 40 = 30 parts and the 40 % alcohol 96 − 70 = 26,
    // together 56. That makes 100 × 30 / 56 = 53.6 mL and 100 × 26 / 56 = 46.4 mL.
    EXPECT_EQ(shownText(a, "alkol-all-high-label"), "%96 alkolden");
    EXPECT_EQ(shownText(a, "alkol-all-high-ml"), "53.6 mL");
    EXPECT_EQ(shownText(a, "alkol-all-low-label"), "%40 alkolden");
    EXPECT_EQ(shownText(a, "alkol-all-low-ml"), "46.4 mL");
    EXPECT_EQ(shownText(a, "alkol-all-parts"),
              "Çapraz kural payları: %96 → 30 pay ( 70 − 40 ), %40 → 26 pay ( 96 − 70 ).");

    // Strength 0 means water: the amount label changes its wording, while the line of parts goes
    // on showing %0.
    typeInto(a, "alkol-all-low", "0");
    click(a, "calc-submit");
    EXPECT_EQ(shownText(a, "alkol-all-low-label"), "Distile sudan");
    EXPECT_TRUE(shownText(a, "alkol-all-parts").contains("%0 → 26 pay"));

    typeInto(a, "alkol-all-low", "40");
    // A target equal to the weaker alcohol gives the stronger one 40 − 40 = 0 parts, so the whole
    // 100 mL comes from the weaker.
    typeInto(a, "alkol-all-target", "40");
    click(a, "calc-submit");
    EXPECT_EQ(shownText(a, "alkol-all-high-ml"), "0 mL");
    EXPECT_EQ(shownText(a, "alkol-all-low-ml"), "100 mL");
}

TEST(AlkolHesabiScreen, AlcoholmeterCorrectionAndImpossibleReading) {
    // The correction needs a complete table; without one the test is skipped with the program's
    // own message instead of failing.
    if (!alcoholmeterTableComplete()) GTEST_SKIP() << alcoholmeterUnavailableMessage().toStdString();
    ScreenHarness h;
    auto* s = h.push(new AlkolHesabiScreen);
    s->tabs()->setCurrentIndex(2);
    QWidget* m = tab(s, 2);
    typeInto(m, "alkol-am-reading", "96");
    typeInto(m, "alkol-am-temp", "25");
    submitFrom(m, "alkol-am-temp");
    // Warm alcohol is less dense, so the meter sinks deeper and reads too high: 96 read at 25 °C
    // corrects down to 94.9.
    EXPECT_EQ(shownText(m, "alkol-am-true"), "%94.9");
    EXPECT_EQ(shownText(m, "alkol-am-mass"), "Kütlece derece: %92.3 (a/a)");
    EXPECT_EQ(shownText(m, "alkol-am-density"), "20 °C yoğunluğu: 0.8117 g/mL");
    EXPECT_EQ(
        shownText(m, "alkol-am-summary"),
        "25 °C'de %96 okunan alkolün gerçek derecesi %94.9'dir. Dilüsyon ve çapraz kural hesabında eldeki "
        "alkol olarak bu değeri girin.");
    // The dilution result comes with related notes; this one must not.
    EXPECT_FALSE(shownByKey(m, "related-notes"));
    EXPECT_FALSE(shownByKey(m, "alkol-contraction"));

    // Water at 25 °C is already less dense than at the 20 °C reference, so even pure water reads
    // above 0 and a reading of 0 has no solution. The earlier result has to go along with it.
    typeInto(m, "alkol-am-reading", "0");
    click(m, "calc-submit");
    EXPECT_EQ(shownError(m, "calc-error"),
              "HATA: %0 okuması 25 °C'de su-alkol karışımı için mümkün değildir. Okumayı ve sıcaklığı "
              "kontrol edin.");
    EXPECT_FALSE(shownByKey(m, "alkol-am-result"));

    typeInto(m, "alkol-am-reading", "96");
    // At the reference temperature the correction vanishes and the reading comes back unchanged.
    typeInto(m, "alkol-am-temp", "20");
    click(m, "calc-submit");
    EXPECT_EQ(shownText(m, "alkol-am-true"), "%96.0");
}

TEST(AlkolHesabiScreen, TabsKeepTheirOwnState) {
    ScreenHarness h;
    auto* s = h.push(new AlkolHesabiScreen);
    QTabWidget* tabs = s->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Dilüsyon");
    EXPECT_EQ(tabs->tabText(1), "Çapraz Kural");
    EXPECT_EQ(tabs->tabText(2), "Alkolmetre");
    typeInto(tab(s, 0), "alkol-dil-target", "70");
    typeInto(tab(s, 0), "alkol-dil-volume", "100");
    click(tab(s, 0), "calc-submit");
    // From here an error arises on the third tab while the first still holds a result; neither may
    // leak into the other.
    tabs->setCurrentIndex(2);
    typeInto(tab(s, 2), "alkol-am-reading", "abc");
    click(tab(s, 2), "calc-submit");
    EXPECT_EQ(shownError(tab(s, 2), "calc-error"),
              "Alkolmetrede okunan derece, 0-100 arasında bir sayı olmalıdır (%, örn. 96).");
    tabs->setCurrentIndex(0);
    ScreenHarness::settle();
    EXPECT_EQ(shownText(tab(s, 0), "alkol-dil-stock-ml"), "72.9 mL");
    EXPECT_TRUE(shownError(tab(s, 0), "calc-error").isEmpty());
    tabs->setCurrentIndex(2);
    // Both the rejected text and its error survive going to another tab and back.
    EXPECT_EQ(findByKey<QLineEdit>(tab(s, 2), "alkol-am-reading")->text(), "abc");
    EXPECT_FALSE(shownError(tab(s, 2), "calc-error").isEmpty());
}

TEST(AlkolHesabiScreen, SourcesCarryTheStandardsAddress) {
    ScreenHarness h;
    auto* s = h.push(new AlkolHesabiScreen);
    auto* card = shownByKey<CalcSourcesCard>(tab(s, 0), "calc-sources");
    ASSERT_TRUE(card);
    // An ASSERT, since the next check reads the second entry.
    ASSERT_EQ(card->sources().size(), 2);
    EXPECT_TRUE(
        card->sources()[1].contains("https://www.oiml.org/en/files/pdf_r/r022-e75.pdf Erişim: 2026-10-04. "
                                    "(Alkolmetre sekmesi.)"));
}

TEST(AlcoholAndRiskScreens, HubBuildsThem) {
    ScreenHarness harness;
    for (auto [id, key] : {std::pair{CalculatorId::alkolHesabi, "alkol-hesabi-screen"},
                           {CalculatorId::majistralRisk, "majistral-risk-screen"}}) {
        // The widget is built without being handed a parent, so the test owns it and deletes it.
        // Its object name tells which screen the hub chose for the id.
        QWidget* screen = HesaplamalarScreen::build(id);
        EXPECT_EQ(screen->objectName(), key);
        delete screen;
    }
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(AlcoholAndRiskScreens, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            // Each screen gets its own block and harness, so the first window is gone before the
            // second is made.
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new MajistralRiskScreen);
            h.window()->grab().save(folder + "/risk-empty-" + tag + ".png");
            pick(s, "mr-preparat", 0);
            pick(s, "mr-etki", 1);
            pick(s, "mr-islem", 0);
            pick(s, "mr-tedarik", 3);
            // The screen is stretched well beyond the window height and grabbed by itself, so that
            // the criteria and the result fit into one picture.
            s->resize(size.width(), 2600);
            s->grab().save(folder + "/risk-full-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new AlkolHesabiScreen);
            typeInto(tab(s, 0), "alkol-dil-target", "70");
            typeInto(tab(s, 0), "alkol-dil-volume", "100");
            click(tab(s, 0), "calc-submit");
            // Lets the new result be laid out before the window is grabbed.
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/alkol-dil-" + tag + ".png");
            s->tabs()->setCurrentIndex(1);
            // Zero brings the distilled water wording into the picture.
            typeInto(tab(s, 1), "alkol-all-low", "0");
            typeInto(tab(s, 1), "alkol-all-target", "70");
            typeInto(tab(s, 1), "alkol-all-volume", "100");
            click(tab(s, 1), "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/alkol-all-" + tag + ".png");
            s->tabs()->setCurrentIndex(2);
            typeInto(tab(s, 2), "alkol-am-reading", "96");
            typeInto(tab(s, 2), "alkol-am-temp", "25");
            click(tab(s, 2), "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/alkol-am-" + tag + ".png");
        }
    });
}
