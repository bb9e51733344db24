/*
 * Drives the adult BMI, paediatric dose and dose adjustment screens through typed text, clicks and
 * Return. The first two calculate on submit; the third follows each edit without one and also
 * looks up notes for the picked drug. DozFixture feeds it notes and drugs and records which item a
 * card opens, so the tests can swap the notes in the middle of a run and count the scans. The
 * closing tests build the three screens through the hub and save pictures of them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "calculators/calculator_catalog.h"
#include "calculators/ui/calc_probe.h"
#include "calculators/ui/doz_ayari_screen.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "calculators/ui/pediatrik_doz_screen.h"
#include "calculators/ui/vki_bmi_screen.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/money_format.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using namespace davo::test;

namespace {

QString errorOf(const QWidget* s) {
    return shownError(s, "calc-error");
}

// Return in a field stands in for the submit button; settling lets the new result replace the old
// one before it is read.
void submit(QWidget* s, const QString& fieldKey) {
    QTest::keyClick(findByKey<QLineEdit>(s, fieldKey), Qt::Key_Return);
    ScreenHarness::settle();
}

// --- dose adjustment fixtures

const QString kFiller = QStringLiteral(
    "Genel bilgi satırı burada yer alır ve uzunluğu tamamlar. Ambalaj oda sıcaklığında saklanır. "
    "Çocukların ulaşamayacağı yerde tutulmalıdır. Kullanmadan önce prospektüsü okuyunuz lütfen. "
    "Eczacınıza danışınız.");

// The title also serves as the id. The body comes first, followed by filler that makes the note
// longer without mentioning kidney, liver or dose, so a match can come only from the body or the
// title.
ContentItem noteItem(const QString& title, const QString& body) {
    ContentItem item;
    item.id = title;
    item.title = title;
    item.noteText = body + "\n" + kFiller;
    return item;
}

// Passing nullopt makes a drug whose active substance is unknown, which the screen has to tell
// apart from one without matching notes.
PaidDrug drug(const QString& name, const QString& barcode, std::optional<QString> substance) {
    PaidDrug d;
    d.name = name;
    d.barcode = barcode;
    d.activeSubstance = std::move(substance);
    return d;
}

// Supplies the dose adjustment screen with its data. `notes` is a shared pointer to the list
// pointer, so a test can put a new list in place while the screen is open and the screen will see
// it.
struct DozFixture {
    std::shared_ptr<ContentRepository::ItemList> notes = std::make_shared<ContentRepository::ItemList>(
        std::make_shared<const QList<ContentItem>>(QList<ContentItem>{
            noteItem("Metformin",
                     "Renal yetmezlikte doz azaltılmalıdır.\nKaraciğer yetmezliğinde kaçınılmalıdır."),
        }));
    // Six names contain "MG", one more than the search lists, and the seventh drug has no
    // substance; tests rely on both the count and the positions 0 and 6.
    QList<PaidDrug> drugs{
        drug("GLUCOPHAGE 1000 MG 100 TABLET", "8690001", QString("metformin hidroklorür")),
        drug("GLIFOR 500 MG 100 TABLET", "8690002", QString("metformin hidroklorür")),
        drug("GLUCOVANCE 500/5 MG 30 TABLET", "8690003", QString("metformin + glibenklamid")),
        drug("MATOFIN 850 MG 100 TABLET", "8690004", QString("metformin hidroklorür")),
        drug("DIAFORMIN 1000 MG 60 TABLET", "8690005", QString("metformin hidroklorür")),
        drug("GLIFOR 1000 MG 60 TABLET", "8690006", QString("metformin hidroklorür")),
        drug("SERUM FIZYOLOJIK 500 ML", "8690007", std::nullopt),
    };
    QList<ContentItem> opened;

    // The open callback keeps a pointer to this fixture, so the fixture must outlive the screen.
    // Tests declare it before the harness, which makes it the last of the two to be destroyed.
    DozAyariSources sources() {
        // This copies the outer pointer, so each call of the callback reads the list that is
        // current then. The drugs are copied by value and stay as they were at this moment.
        auto list = notes;
        auto drugList = drugs;
        return {[list] { return *list; }, [drugList] { return PaidDrugIndex(drugList); },
                [this](QWidget*, const ContentItem& item) { opened << item; }};
    }
};

}  // namespace

// --- adult BMI

TEST(VkiBmiScreen, WorkedCaseUnderEighteenCardAndErrors) {
    ScreenHarness harness;
    auto* s = harness.push(new VkiBmiScreen);
    typeInto(s, "bmi-age", "40");
    typeInto(s, "bmi-height", "175");
    typeInto(s, "bmi-weight", "78.5");
    submit(s, "bmi-weight");
    EXPECT_EQ(errorOf(s), "");
    EXPECT_EQ(shownText(s, "bmi-measures"), "175 cm · 78.5 kg");
    // 78.5 / 1.75² = 25.6. The healthy range runs from 18.5 × 3.0625 = 56.7 kg to 24.9 × 3.0625 =
    // 76.3 kg.
    EXPECT_EQ(shownText(s, "bmi-value"), "25.6 kg/m²");
    EXPECT_EQ(shownText(s, "bmi-category"), "Fazla Kilolu (25.0 – 29.9)");
    EXPECT_EQ(shownText(s, "bmi-range"),
              "Boyunuza göre sağlıklı kilo aralığınız 56.7 kg ile 76.3 kg arasındadır.");
    // The excess is 78.5 − 76.26 = 2.24 kg and is rounded up to 2.3, because losing 2.2 kg would
    // end just above the range.
    EXPECT_EQ(shownText(s, "bmi-advice"), "Normal aralığa inmek için en az 2.3 kg vermelisiniz.");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "bmi-result")->borderColor(), QColor(0xFB, 0xC0, 0x2D));
    EXPECT_TRUE(shownByKey<QPushButton>(s, "related-notes")->text().contains("\"obezite\""));

    typeInto(s, "bmi-height", "180");
    // 80.8 / 1.8² = 24.94 falls between 24.9 and 25.0. It must still count as healthy, with no
    // advice to lose weight, although 24.9 × 3.24 puts the top of the range at 80.7 kg.
    typeInto(s, "bmi-weight", "80.8");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "bmi-advice"), "Kilonuz sağlıklı aralıkta; mevcut kilonuzu korumanız yeterlidir.");

    // Fractions of a year are accepted. Below 18 the BMI itself is still shown, but the adult
    // class, the advice and the class colour give way to a note and a neutral border.
    typeInto(s, "bmi-age", "17.5");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "bmi-value"), "24.9 kg/m²");
    EXPECT_EQ(
        shownText(s, "bmi-child-note"),
        "18 yaş altı için pediatrik büyüme eğrileri (Z-skoru) kullanılmalıdır. Yetişkin sınıflaması bu yaşta "
        "geçerli değildir; \"Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)\" aracını kullanın.");
    EXPECT_FALSE(shownByKey(s, "bmi-category"));
    EXPECT_FALSE(shownByKey(s, "bmi-advice"));
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "bmi-result")->borderColor(), currentTheme().scheme.outline);
    // The name it points to is a calculator the hub really lists.
    bool listed = false;
    for (const HesaplamaMaddesi& m : HesaplamalarScreen::maddeler())
        listed = listed || m.title == "Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)";
    EXPECT_TRUE(listed);

    typeInto(s, "bmi-age", "40");
    // A height typed in metres reads as 1.75 cm. It is refused, not converted, and the previous
    // result is cleared.
    typeInto(s, "bmi-height", "1,75");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s),
              "Boy 100-250 cm arasında olmalıdır. Girilen 1.75 cm olası değil; birimi (cm) kontrol edin.");
    EXPECT_FALSE(shownByKey(s, "bmi-result"));
}

// --- pediatric dose

TEST(PediatrikDozScreen, WorkedCaseAndPerDay) {
    ScreenHarness harness;
    auto* s = harness.push(new PediatrikDozScreen);
    typeInto(s, "ped-weight", "12.5");
    typeInto(s, "ped-mgkg", "15");
    submit(s, "ped-mgkg");
    // 12.5 kg × 15 mg/kg = 187.5 mg per dose; the default of three doses makes 562.5 mg a day.
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-per-dose")->accessibleName(), "187.5 mg");
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-daily")->accessibleName(), "562.5 mg");
    EXPECT_EQ(shownText(s, "ped-summary"), "Günde 3 defa, her seferinde 187.5 mg verilecektir.");
    EXPECT_EQ(shownText(s, "ped-calc"), "Hesap: 12.5 kg × 15 mg/kg/doz = 187.5 mg (tek doz)");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "ped-card")->borderColor(), currentTheme().scheme.primary);
    EXPECT_FALSE(shownByKey(s, "ped-cap-warning"));
    EXPECT_TRUE(shownByKey<QPushButton>(s, "related-notes")->text().contains("\"pediatrik doz\""));

    click(s, "ped-type-day");
    EXPECT_FALSE(shownByKey(s, "ped-card"));  // a selector removes the result
    click(s, "calc-submit");
    // Now 15 mg/kg covers the whole day, so 187.5 mg is the daily amount and each of the three
    // doses is a third of it, 62.5 mg.
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-per-dose")->accessibleName(), "62.5 mg");
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-daily")->accessibleName(), "187.5 mg");
    EXPECT_TRUE(shownText(s, "ped-calc").endsWith("= 187.5 mg (günlük)"));
}

TEST(PediatrikDozScreen, CapPulsesRedAndStopsWhenRemoved) {
    ScreenHarness harness;
    auto* s = harness.push(new PediatrikDozScreen);
    typeInto(s, "ped-weight", "40");
    typeInto(s, "ped-mgkg", "15");
    auto* times = findByKey<QComboBox>(s, "ped-times");
    // The fifth entry is six times a day, so a list index must not be taken for the number of
    // doses; setTimesPerDay takes the number itself.
    EXPECT_EQ(times->count(), 5);
    EXPECT_EQ(times->itemText(4), "Günde 6 defa");
    s->setTimesPerDay(4);
    // This reminder depends on the maximum field alone: it shows while the field is empty and goes
    // as soon as a maximum is typed, without a submit.
    EXPECT_TRUE(shownByKey(s, "ped-tavan-uyari"));
    typeInto(s, "ped-max", "2000");
    EXPECT_FALSE(shownByKey(s, "ped-tavan-uyari"));
    click(s, "calc-submit");
    // QPointer turns null when the box is deleted, so it can still be examined after the result
    // has been removed.
    QPointer<CapWarningBox> warning = shownByKey<CapWarningBox>(s, "ped-cap-warning");
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->pulsing());
    EXPECT_EQ(shownText(s, "ped-cap-text"),
              "DİKKAT: Hesaplanan doz maksimum günlük dozu aşmaktadır. Doz, güvenlik sınırına (2000 mg) "
              "düşürülmüştür!");
    EXPECT_EQ(shownByKey<CalcResultCard>(s, "ped-card")->borderColor(), currentTheme().status.danger);
    // 40 × 15 × 4 = 2400 mg a day exceeds 2000, so the day is cut to 2000 mg and each of the four
    // doses to 500 mg. The uncut 2400 stays visible in its own line.
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-daily")->accessibleName(), "2000 mg");
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-per-dose")->accessibleName(), "500 mg");
    EXPECT_EQ(shownText(s, "ped-raw"), "Sınırlandırılmadan önceki günlük doz: 2400 mg");

    s->setForm(DrugForm::liquid);  // the result and its warning go
    // The box may be gone already or still await deletion; in the second case its animation must
    // have stopped.
    if (warning) {
        EXPECT_FALSE(warning->pulsing());
    }
    EXPECT_FALSE(shownByKey(s, "ped-cap-warning"));
    s->setForm(DrugForm::solid);

    // A maximum equal to the calculated 2400 mg isn't exceeded, so there is no cut and no warning.
    typeInto(s, "ped-max", "2400");
    click(s, "calc-submit");
    EXPECT_FALSE(shownByKey(s, "ped-cap-warning"));
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-daily")->accessibleName(), "2400 mg");
    typeInto(s, "ped-max", "");
    EXPECT_TRUE(shownByKey(s, "ped-tavan-uyari"));
}

TEST(PediatrikDozScreen, LiquidAndSelectorsKeepTheErrorAndTexts) {
    ScreenHarness harness;
    auto* s = harness.push(new PediatrikDozScreen);
    typeInto(s, "ped-weight", "10");
    typeInto(s, "ped-mgkg", "15");
    click(s, "ped-form-liquid");
    typeInto(s, "ped-conc-mg", "250");
    typeInto(s, "ped-conc-ml", "5");
    click(s, "calc-submit");
    // 250 mg in 5 mL is 50 mg/mL, so a dose of 10 × 15 = 150 mg is 3 mL and the day's 450 mg is 9
    // mL. For a liquid the summary gives the volume instead of the milligrams.
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-per-dose")->accessibleName(), "150 mg  (3 mL)");
    EXPECT_EQ(shownByKey<QLabel>(s, "ped-daily")->accessibleName(), "450 mg  (9 mL)");
    EXPECT_EQ(shownText(s, "ped-summary"), "Günde 3 defa, her seferinde 3 mL verilecektir.");

    // Going back to solid hides the concentration fields without emptying them, so the values
    // return with the next switch to liquid.
    click(s, "ped-form-solid");
    EXPECT_FALSE(shownByKey(s, "ped-card"));
    EXPECT_FALSE(shownByKey(s, "ped-conc-mg"));
    click(s, "ped-form-liquid");
    EXPECT_EQ(shownByKey<QLineEdit>(s, "ped-conc-mg")->text(), "250");
    EXPECT_EQ(shownByKey<QLineEdit>(s, "ped-conc-ml")->text(), "5");

    // Just under the limit of 0.3. The message has to keep two decimals, since 0.29 rounded to one
    // would read 0.3 and seem to be in range.
    typeInto(s, "ped-weight", "0.29");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s),
              "Kilo 0.3-150 kg arasında olmalıdır. Girilen 0.29 kg olası değil; birimi (kg) kontrol edin.");
    s->setTimesPerDay(2);  // a selector leaves the error
    click(s, "ped-type-day");
    EXPECT_EQ(errorOf(s),
              "Kilo 0.3-150 kg arasında olmalıdır. Girilen 0.29 kg olası değil; birimi (kg) kontrol edin.");
    typeInto(s, "ped-weight", "200");
    click(s, "calc-submit");
    EXPECT_TRUE(errorOf(s).contains("Girilen 200.0 kg"));
}

// --- dose adjustment assistant

TEST(DozAyariScreen, KidneyAndLiverFollowTheTexts) {
    DozFixture f;
    ScreenHarness harness;
    // No drug is given at the start. Nothing is submitted in this test: the prompts and results
    // follow the typed text directly.
    auto* s = harness.push(new DozAyariScreen(std::nullopt, f.sources()));
    EXPECT_EQ(shownText(s, "doz-kidney-prompt"), "Yaş ve serum kreatinin girin.");
    EXPECT_EQ(shownText(s, "doz-liver-prompt"), "Bilirubin, albümin ve INR girin.");
    // The kidney formulas apply to adults, so at 17 a notice takes the place of a number.
    typeInto(s, "doz-age", "17");
    EXPECT_TRUE(shownText(s, "doz-kidney-pediatric").startsWith("Cockcroft-Gault ve CKD-EPI yetişkinler"));
    typeInto(s, "doz-age", "60");
    typeInto(s, "doz-creatinine", "1");
    // The expected figure comes from the same ckdEpi2021 function, so this checks the inputs, the
    // format and the stage label, not the formula.
    EXPECT_EQ(shownText(s, "doz-egfr"),
              QString("eGFR (CKD-EPI 2021): %1 mL/dk/1,73 m²  ·  G2 — Hafif azalmış (60–89)")
                  .arg(formatFixed(ckdEpi2021(60, Sex::male, 1), 1)));
    EXPECT_EQ(shownText(s, "doz-crcl-prompt"), "Kreatinin klirensi için ağırlık girin.");
    // Clearance needs a weight, unlike eGFR. No height is entered, so the actual weight is the one
    // used.
    typeInto(s, "doz-weight", "70");
    EXPECT_TRUE(shownText(s, "doz-crcl").endsWith(" mL/dk — gerçek ağırlık kullanıldı"));
    click(s, "doz-creatinine-unit");  // 1 µmol/L: the same text read in the other unit
    EXPECT_TRUE(shownText(s, "doz-egfr").contains(formatFixed(ckdEpi2021(60, Sex::male, 1 / 88.4), 1)));
    click(s, "doz-sex-female");
    EXPECT_TRUE(shownText(s, "doz-egfr").contains(formatFixed(ckdEpi2021(60, Sex::female, 1 / 88.4), 1)));

    typeInto(s, "doz-bilirubin", "2");
    typeInto(s, "doz-albumin", "3");
    typeInto(s, "doz-inr", "1");
    // Bilirubin 2 and albumin 3 score 2 points each, INR 1 scores 1, and the two untouched
    // selectors 1 each: 7 points, the lower end of class B.
    EXPECT_EQ(shownText(s, "doz-child-pugh"),
              "Child-Pugh: 7 puan → Sınıf B (Orta (belirgin işlev bozukluğu))");
    // The third choice is worth 3 points instead of 1, giving 9, the upper end of the same class.
    findByKey<QComboBox>(s, "doz-encephalopathy")->setCurrentIndex(2);
    EXPECT_EQ(shownText(s, "doz-child-pugh"),
              "Child-Pugh: 9 puan → Sınıf B (Orta (belirgin işlev bozukluğu))");
    // One unreadable value removes the whole score; a partial one would look valid.
    typeInto(s, "doz-inr", "abc");
    EXPECT_EQ(shownText(s, "doz-liver-prompt"), "Bilirubin, albümin ve INR girin.");
}

TEST(DozAyariScreen, SearchPickRemoveAndNotesScannedOncePerContent) {
    DozFixture f;
    ScreenHarness harness;
    auto* s = harness.push(new DozAyariScreen(std::nullopt, f.sources()));
    // A single letter lists nothing; the search starts with two.
    typeInto(s, "doz-drug-query", "m");
    EXPECT_FALSE(shownByKey(s, "doz-drug-row-0"));
    typeInto(s, "doz-drug-query", "mg");
    EXPECT_TRUE(shownByKey(s, "doz-drug-row-4"));
    // Six drugs match "mg", but the list stops at five rows, 0 to 4.
    EXPECT_FALSE(shownByKey(s, "doz-drug-row-5"));
    typeInto(s, "doz-drug-query", "glucophage");
    ASSERT_TRUE(shownByKey(s, "doz-drug-row-0"));
    EXPECT_EQ(shownText(shownByKey(s, "doz-drug-row-0"), "doz-drug-substance"), "metformin hidroklorür");
    // Searching for a drug leaves the notes alone; they are scanned once a drug is picked.
    EXPECT_EQ(s->noteScans(), 0);
    // Rows of the previous search may still await deletion under the same key, so let them go
    // before clicking.
    ScreenHarness::settle();
    click(s, "doz-drug-row-0");
    EXPECT_EQ(shownText(s, "doz-drug-chip-name"), "GLUCOPHAGE 1000 MG 100 TABLET");
    // The chip of the picked drug replaces both the search field and its rows.
    EXPECT_FALSE(shownByKey(s, "doz-drug-query"));
    EXPECT_FALSE(shownByKey(s, "doz-drug-row-0"));
    ASSERT_TRUE(shownByKey(s, "doz-note-hit-0"));
    EXPECT_EQ(shownText(shownByKey(s, "doz-note-hit-0"), "doz-note-title"), "Metformin");
    EXPECT_EQ(s->noteScans(), 1);

    typeInto(s, "doz-age", "65");
    typeInto(s, "doz-creatinine", "1.2");
    EXPECT_EQ(s->noteScans(), 1);  // typing never searches the notes again
    *f.notes = std::make_shared<const QList<ContentItem>>(**f.notes);  // the content changed
    typeInto(s, "doz-weight", "7");
    // The new list holds equal items yet still causes a scan, so a change is told by the list
    // being another one, not by its text. It is noticed at the next edit.
    EXPECT_EQ(s->noteScans(), 2);

    ScreenHarness::settle();  // the cards of the last refresh only
    click(s, "doz-note-hit-0");
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened[0].title, "Metformin");

    ScreenHarness::settle();
    click(s, "doz-drug-remove");
    // Removing the drug brings the search back with an empty field, ready for another one.
    EXPECT_TRUE(shownByKey(s, "doz-drug-query"));
    EXPECT_EQ(shownByKey<QLineEdit>(s, "doz-drug-query")->text(), "");
    EXPECT_FALSE(shownByKey(s, "doz-drug-chip"));
}

TEST(DozAyariScreen, InitialDrugWithoutSubstanceOrWithoutNotes) {
    DozFixture f;
    ScreenHarness harness;
    // Drug 6 has no substance, so there is nothing to search the notes for and a separate message
    // says so.
    auto* none = harness.push(new DozAyariScreen(f.drugs[6], f.sources()));
    EXPECT_EQ(shownText(none, "doz-drug-chip-name"), "SERUM FIZYOLOJIK 500 ML");
    EXPECT_EQ(shownText(none, "doz-no-substance"), "Bu ilaçta etkin madde bilgisi yok.");
    // Here the substance is known but the fixture's single note is about metformin, so the message
    // names the substance that was searched.
    auto* other =
        harness.push(new DozAyariScreen(drug("PAROL 500 MG", "1", QString("parasetamol")), f.sources()));
    EXPECT_EQ(shownText(other, "doz-notes-none"),
              "Uygulamadaki notlarda \"parasetamol\" için böbrek/karaciğer doz bilgisi bulunamadı. Güncel "
              "SmPC/Lexicomp'a başvurun.");
}

TEST(DozAyariScreen, ACardOpensItsItemAsTheKnowledgeBaseDoes) {
    // The text names both the substance and a kidney dose change, so that the link is listed as a
    // hit and has a card to click.
    ContentItem link = noteItem("Metformin KÜB", "Metformin: renal yetmezlikte doz azaltılmalıdır.");
    link.type = ContentType::link;
    link.linkUrl = "https://example.org/kub";
    DozFixture f;
    *f.notes = std::make_shared<const QList<ContentItem>>(QList<ContentItem>{link});
    DozAyariSources sources = f.sources();
    sources.open = nullptr;  // the program's own opener
    auto opener = std::make_shared<RecordingLinkOpener>();
    // The opener is shared by the whole program, so the recorder replaces it just for this click.
    LinkOpener::setInstance(opener);
    ScreenHarness harness;
    auto* s = harness.push(new DozAyariScreen(f.drugs[0], sources));
    click(s, "doz-note-hit-0");
    ScreenHarness::settle();
    // Taken out before the checks, because a failing ASSERT leaves the test at once and the
    // recorder would stay in place for later tests. The settle before it lets any opening still
    // queued reach the recorder.
    LinkOpener::setInstance(nullptr);
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0], QUrl("https://example.org/kub"));
}

TEST(DoseAndBmiScreens, HubBuildsThem) {
    ScreenHarness harness;
    for (auto [id, key] : {std::pair{CalculatorId::vkiBmi, "vki-bmi-screen"},
                           {CalculatorId::pediatrikDoz, "pediatrik-doz-screen"},
                           {CalculatorId::dozAyari, "doz-ayari-screen"}}) {
        // The caller owns the built screen, which is why each round ends with a delete; the object
        // name shows that the id led to the right class.
        QWidget* screen = HesaplamalarScreen::build(id);
        EXPECT_EQ(screen->objectName(), key);
        delete screen;
    }
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(DoseAndBmiScreens, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new VkiBmiScreen);
            typeInto(s, "bmi-age", "40");
            typeInto(s, "bmi-height", "175");
            typeInto(s, "bmi-weight", "78.5");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/bmi-" + tag + ".png");
            // The same screen at age 16 shows the note for children in place of the adult class.
            typeInto(s, "bmi-age", "16");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/bmi-child-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new PediatrikDozScreen);
            typeInto(s, "ped-weight", "40");
            typeInto(s, "ped-mgkg", "15");
            s->setTimesPerDay(4);
            // The concentration fields appear with the liquid form, so it is chosen before they
            // are filled; a selector used after submitting would remove the result.
            click(s, "ped-form-liquid");
            typeInto(s, "ped-conc-mg", "250");
            typeInto(s, "ped-conc-ml", "5");
            typeInto(s, "ped-max", "2000");
            click(s, "calc-submit");
            ScreenHarness::settle();
            // Keeps the event loop running, so the pulsing cap box, here for 2400 mg against 2000
            // mg, has been animating for a while when the picture is taken.
            QTest::qWait(400);
            h.window()->grab().save(folder + "/ped-" + tag + ".png");
            // The window picture holds what fits on the screen; the body is grabbed as well to
            // show the content beyond it.
            s->body()->grab().save(folder + "/ped-body-" + tag + ".png");
        }
        {
            // Declared before the harness so that it outlives the screen, whose open callback
            // points back to it.
            DozFixture f;
            ScreenHarness h(size);
            h.window()->show();
            // Starting with a drug puts its chip and matching notes into the picture without a
            // search.
            auto* s = h.push(new DozAyariScreen(f.drugs[0], f.sources()));
            typeInto(s, "doz-age", "72");
            typeInto(s, "doz-weight", "95");
            typeInto(s, "doz-height", "170");
            typeInto(s, "doz-creatinine", "1.4");
            typeInto(s, "doz-bilirubin", "2.5");
            typeInto(s, "doz-albumin", "3.1");
            typeInto(s, "doz-inr", "1.5");
            ScreenHarness::settle();
            h.window()->grab().save(folder + "/doz-" + tag + ".png");
            s->body()->grab().save(folder + "/doz-body-" + tag + ".png");
        }
    });
}
