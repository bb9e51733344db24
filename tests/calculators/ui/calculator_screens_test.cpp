/*
 * Tests the shared calculator widgets and the creatinine clearance and corrected calcium screens
 * against worked cases. A test fills the fields by key, submits with the button or Return, and
 * reads labels and errors through helpers that all rest on shown(), which skips hidden widgets. A
 * recurring theme is what survives an action: a unit switch keeps the typed text and the old
 * result, a change of sex drops the result but leaves an error, and a failed submit leaves no
 * result. The last test saves pictures in each look.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "calculators/calculator_catalog.h"
#include "calculators/ui/calc_kit.h"
#include "calculators/ui/duzeltilmis_kalsiyum_screen.h"
#include "calculators/ui/kreatinin_klirensi_screen.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// The shown widget with that key: a replaced result is hidden at once and deleted later.
template <typename T = QWidget>
T* shown(const QWidget* root, const QString& key) {
    if (!root) return nullptr;
    ScreenHarness::settle();  // new widgets of a layout show on the next turn of the loop
    // Visibility is judged relative to the window, so the lookup also works in tests that don't
    // show the window itself.
    for (T* w : root->findChildren<T*>(key))
        if (w->isVisibleTo(root->window())) return w;
    return nullptr;
}

// A missing label and an empty one both give an empty string; use hasResult or shown where the
// difference matters.
QString textOf(const QWidget* root, const QString& key) {
    auto* label = shown<QLabel>(root, key);
    return label ? label->text() : QString();
}

// An empty string means that no error box is showing, which is how the tests state a successful
// submit.
QString errorOf(const QWidget* screen) {
    auto* box = shown<CalcErrorBox>(screen, "calc-error");
    return box ? box->message() : QString();
}

bool hasResult(const QWidget* screen, const QString& key) {
    return shown(screen, key) != nullptr;
}

// Replaces the four texts and leaves sex and unit as they are, so on a fresh screen the case is a
// man with creatinine in mg/dL. It doesn't submit.
void fillRenal(QWidget* s, const QString& age, const QString& height, const QString& weight,
               const QString& creatinine) {
    typeInto(s, "renal-age", age);
    typeInto(s, "renal-height", height);
    typeInto(s, "renal-weight", weight);
    typeInto(s, "renal-creatinine", creatinine);
}

}  // namespace

TEST(CalcKit, UnitButtonSourcesCardAndResultCard) {
    bool reported = false;
    // The flag is true for SI. The button's text names the unit in use and its tooltip the one a
    // click would lead to, so the two trade places after setSi.
    LabUnitButton unit(LabAnalyte::creatinine, false, [&](bool si) { reported = si; });
    EXPECT_EQ(unit.text(), "mg/dL");
    EXPECT_EQ(unit.toolTip(), QString::fromUtf8("Birimi değiştir: \u00B5mol/L"));
    QTest::mouseClick(&unit, Qt::LeftButton);
    // The callback receives the unit to change to, not the one that was in use.
    EXPECT_TRUE(reported);
    unit.setSi(true);
    EXPECT_EQ(unit.text(), QString::fromUtf8("\u00B5mol/L"));
    EXPECT_EQ(unit.toolTip(), "Birimi değiştir: mg/dL");

    QWidget host;
    // The host owns the card as its Qt parent, so the bare new needs no delete.
    new CalcSourcesCard({"Birinci kaynak", "İkinci kaynak"}, &host);
    auto* card = findByKey(&host, "calc-sources");
    ASSERT_TRUE(card);
    EXPECT_TRUE(textOf(card, "calc-source-0").contains("Birinci kaynak"));
    EXPECT_TRUE(textOf(card, "calc-source-1").contains("İkinci kaynak"));
    // Source keys count from zero, so two sources end at calc-source-1.
    EXPECT_FALSE(findByKey(card, "calc-source-2"));

    // Without a colour of its own the card falls back to the theme's primary colour.
    EXPECT_EQ(CalcResultCard(std::nullopt, 1.5, 16).borderColor(), currentTheme().scheme.primary);
    EXPECT_EQ(CalcResultCard(QColor(Qt::red), 1.5, 16).borderColor(), QColor(Qt::red));
}

TEST(KreatininKlirensiScreen, WorkedCaseByEnterAndTheResultPanel) {
    ScreenHarness harness;
    auto* s = harness.push(new KreatininKlirensiScreen);
    // The decimal comma is deliberate: "78,5" must be read as 78.5, as the row for the actual
    // weight confirms.
    fillRenal(s, "65", "170", "78,5", "1.2");
    QTest::keyClick(findByKey<QLineEdit>(s, "renal-creatinine"), Qt::Key_Return);
    EXPECT_EQ(errorOf(s), "");
    // Cockcroft-Gault with the ideal weight: (140 − 65) × 66.0 / (72 × 1.2) = 57.3. The actual
    // 78.5 kg gives 68.1 the same way, and the adjusted weight, 66.0 + 0.4 × 12.5 = 71.0 kg, gives
    // 61.6.
    EXPECT_EQ(textOf(s, "renal-crcl"), "57.3 mL/dk");
    EXPECT_EQ(textOf(s, "renal-stage"), "Orta Derece Yetmezlik (30 – 59 mL/dk)");
    EXPECT_EQ(textOf(s, "renal-basis"), "İdeal Vücut Ağırlığı (IBW): 66.0 kg");
    // Rows share the keys of their inner labels, so the row is found first and the label looked up
    // inside it.
    EXPECT_EQ(textOf(shown(s, "renal-row-ideal"), "renal-row-label"), "İdeal (IBW, Devine)  ← kullanıldı");
    EXPECT_EQ(textOf(shown(s, "renal-row-actual"), "renal-row-value"), "78.5 kg  →  68.1 mL/dk");
    EXPECT_EQ(textOf(shown(s, "renal-row-adjusted"), "renal-row-value"), "71.0 kg  →  61.6 mL/dk");
    EXPECT_EQ(textOf(s, "renal-ckdepi"), "CKD-EPI 2021: 67.1");
    EXPECT_EQ(textOf(s, "renal-mdrd"), "MDRD: 60.8");
    EXPECT_TRUE(shown<QPushButton>(s, "related-notes")->text().contains("\"böbrek yetmezliği doz\""));
    EXPECT_EQ(findByKey<CalcSourcesCard>(s, "calc-sources")->sources(),
              calculatorInfo(CalculatorId::kreatininKlirensi).sources);
}

TEST(KreatininKlirensiScreen, UnitSwitchKeepsTextAndResultSexChangeClearsOnlyTheResult) {
    ScreenHarness harness;
    auto* s = harness.push(new KreatininKlirensiScreen);
    fillRenal(s, "65", "170", "78.5", "1.2");
    click(s, "calc-submit");
    ASSERT_TRUE(hasResult(s, "renal-result"));
    // The switch converts nothing: the number stays as typed, the placeholder moves to the new
    // unit, and the result of the last submit stands until the next one.
    click(s, "renal-unit");
    EXPECT_EQ(findByKey<QPushButton>(s, "renal-unit")->text(), QString::fromUtf8("\u00B5mol/L"));
    EXPECT_EQ(findByKey<QLineEdit>(s, "renal-creatinine")->text(), "1.2");
    EXPECT_EQ(findByKey<QLineEdit>(s, "renal-creatinine")->placeholderText(), "örn. 106");
    EXPECT_EQ(textOf(s, "renal-crcl"), "57.3 mL/dk");
    click(s, "calc-submit");  // 1.2 µmol/L is far below the range
    // The range is checked after conversion to mg/dL: 1.2 / 88.4 = 0.0136, which the message shows
    // as 0.01.
    EXPECT_TRUE(errorOf(s).startsWith("Serum kreatinin 0.1-20 mg/dL arasında olmalıdır. Girilen 0.01 mg/dL"));
    typeInto(s, "renal-creatinine", "106");
    click(s, "calc-submit");
    EXPECT_EQ(textOf(s, "renal-crcl"), "57.3 mL/dk");  // 106 µmol/L is 1.199 mg/dL

    // The result depends on sex, so the change removes it at once instead of showing a value for
    // the other sex.
    click(s, "renal-sex-female");
    ScreenHarness::settle();
    EXPECT_FALSE(hasResult(s, "renal-result"));

    typeInto(s, "renal-age", "65.5");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "Yaş, yıl cinsinden bir tam sayı olmalıdır (örn. 65).");
    // The error is about the age, which the sex doesn't touch, so it has to stay.
    click(s, "renal-sex-male");
    ScreenHarness::settle();
    EXPECT_EQ(errorOf(s), "Yaş, yıl cinsinden bir tam sayı olmalıdır (örn. 65).");
}

TEST(KreatininKlirensiScreen, MalformedFieldsEndInTheErrorBox) {
    ScreenHarness harness;
    auto* s = harness.push(new KreatininKlirensiScreen);
    // Height, weight and creatinine are all unusable here and a single message appears, for the
    // height. "1e999" is too large for a double and must not pass as infinity.
    fillRenal(s, "70", "1e999", "x", "nan");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "Boy, 0'dan büyük bir sayı olmalıdır (cm, örn. 170). İdeal kilo için zorunludur.");
    // "inf", like "nan" above, must count as text that is no number, even where a number parser
    // would accept it.
    fillRenal(s, "70", "170", "70", "inf");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "Serum kreatinin bir sayı olmalıdır (örn. 1.2 mg/dL ya da 106 µmol/L).");
    EXPECT_FALSE(hasResult(s, "renal-result"));
    // Warnings show above the panel.
    fillRenal(s, "85", "170", "70", "0.5");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "");
    // Warnings accompany a valid result rather than block it. findChildren also counts hidden
    // boxes, which works here because both earlier submits ended in an error and left none behind.
    EXPECT_EQ(s->findChildren<QWidget*>("calc-warning").size(), 2);
}

TEST(DuzeltilmisKalsiyumScreen, ResultUnitSwitchAndErrors) {
    ScreenHarness harness;
    auto* s = harness.push(new DuzeltilmisKalsiyumScreen);
    EXPECT_EQ(findByKey<QLineEdit>(s, "calcium-reference")->text(), "4.0");
    typeInto(s, "calcium-calcium", "8,0");
    typeInto(s, "calcium-albumin", "25");
    // The typed 25 is now read as g/L, that is 2.5 g/dL. The correction is 8.0 + 0.8 × (4.0 − 2.5)
    // = 9.20.
    click(s, "calcium-unit");
    EXPECT_EQ(findByKey<QLineEdit>(s, "calcium-albumin")->text(), "25");
    EXPECT_EQ(findByKey<QLineEdit>(s, "calcium-albumin")->placeholderText(), "örn. 25");
    QTest::keyClick(findByKey<QLineEdit>(s, "calcium-albumin"), Qt::Key_Return);
    EXPECT_EQ(textOf(s, "calcium-corrected"), "9.20 mg/dL");
    EXPECT_EQ(textOf(s, "calcium-category"), "Normal (8.5 – 10.5 mg/dL)");
    // Albumin lies below the reference, so the note about a value that needs no upward correction
    // stays away.
    EXPECT_FALSE(shown(s, "calcium-albumin-note"));

    click(s, "calcium-unit");  // back to g/dL: the result stays until the next calculation
    EXPECT_EQ(textOf(s, "calcium-corrected"), "9.20 mg/dL");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s),
              "Serum albumin 0.5-7 g/dL arasında olmalıdır. Girilen 25.00 g/dL olası değil; birimi "
              "kontrol edin (alanın sonundaki düğme).");
    EXPECT_FALSE(hasResult(s, "calcium-result"));

    // Albumin equal to the reference makes the correction zero, so calcium stays at 8.00, and
    // equality is enough to bring up the note.
    typeInto(s, "calcium-albumin", "4.0");
    click(s, "calc-submit");
    EXPECT_EQ(textOf(s, "calcium-corrected"), "8.00 mg/dL");
    EXPECT_TRUE(
        textOf(s, "calcium-albumin-note").startsWith("Albumin (4.0 g/dL) referans değerin (4.0 g/dL)"));

    // A number with both a point and a comma is refused rather than guessed at. Albumin is bad
    // too, but the calcium message comes first.
    typeInto(s, "calcium-calcium", "1.234,5");
    typeInto(s, "calcium-albumin", "abc");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "Serum kalsiyum, 0'dan büyük bir sayı olmalıdır (mg/dL, örn. 8.2).");
    EXPECT_EQ(findByKey<CalcSourcesCard>(s, "calc-sources")->sources(),
              calculatorInfo(CalculatorId::duzeltilmisKalsiyum).sources);
}

// Pictures of the calculator screens for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(CalculatorShots, LightDarkNarrowWide) {
    SKIP_UNLESS_PICTURES();
    const QString dir = pictureFolder();
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new KreatininKlirensiScreen);
            fillRenal(s, "70", "160", "95", "0.9");
            // Sex is chosen before submitting, since changing it later would remove the result
            // from the picture.
            click(s, "renal-sex-female");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/renal-" + tag + ".png");
            // The same screen is reused with a high age and a low creatinine, the combination that
            // brings up warnings.
            typeInto(s, "renal-age", "80");
            typeInto(s, "renal-creatinine", "0.5");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/renal-warn-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new DuzeltilmisKalsiyumScreen);
            typeInto(s, "calcium-calcium", "8.0");
            typeInto(s, "calcium-albumin", "4.5");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/calcium-" + tag + ".png");
            // The second calcium picture shows the error state in place of the result.
            typeInto(s, "calcium-calcium", "21");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/calcium-error-" + tag + ".png");
        }
    });
}
