/*
 * Checks the EYS score screen and the ovulation screen through their visible texts, then that the
 * calculators hub can build its whole list. A test types into fields by key, submits with the
 * button or the Return key, and reads back the result lines or the error. On the score screen a
 * switch, a tick or a removed row clears the result, so a test submits again before it reads the
 * next one. The ovulation tests fix the clock before they push the screen, since the picker's
 * limit and the mark for today depend on it.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "calculators/calculator_catalog.h"
#include "calculators/eys_reference.h"
#include "calculators/ui/calc_probe.h"
#include "calculators/ui/eys_puan_screen.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "calculators/ui/ovulasyon_screen.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

QString errorOf(const QWidget* s) {
    return shownError(s, "calc-error");
}

// The index is the row's present position, counted from 0, while the error messages count rows
// from 1. Removing a row moves the later ones down, so their keys change too.
void fillRow(QWidget* s, int i, const QString& district, const QString& years, const QString& coef) {
    typeInto(s, QString("eys-district-%1").arg(i), district);
    typeInto(s, QString("eys-years-%1").arg(i), years);
    typeInto(s, QString("eys-coef-%1").arg(i), coef);
}

// click() flips the box, so a second call with the same key switches it off again. A failed ASSERT
// leaves only this helper; the calling test goes on.
void tick(QWidget* s, const QString& key) {
    auto* box = shownByKey<QCheckBox>(s, key);
    ASSERT_TRUE(box) << key.toStdString();
    box->click();
    ScreenHarness::settle();
}

bool removeShown(QWidget* s, int i) {
    return shownByKey<QToolButton>(s, QString("eys-remove-%1").arg(i)) != nullptr;
}

}  // namespace

TEST(EysPuanScreen, FreshScreenRowNumbersAndRowChecks) {
    ScreenHarness h;
    auto* s = h.push(new EysPuanScreen);
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "En az bir hizmet satırı girin: ilçe, süre (yıl) ve ilçe katsayısı.");

    fillRow(s, 0, "Sorgun", "7", "4");
    click(s, "eys-add-row");
    click(s, "eys-add-row");
    // Row 1 stays blank and is passed over, but it keeps its number: the error in index 2 is
    // reported as row 3.
    fillRow(s, 2, "Kozan", "75", "2");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "3. satır: hizmet süresi 60 yıldan uzun olamaz. Girilen 75.0 yıl olası değil.");

    typeInto(s, "eys-years-2", "7,5");
    // The years typed with a decimal comma pass, so the check moves on to the coefficient. There
    // 10.5 is over the limit, while 10 itself is still valid.
    typeInto(s, "eys-coef-2", "10.5");
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s),
              "3. satır: ilçe katsayısı 10'dan büyük olamaz. Katsayıyı TİTCK'nın ilan ettiği listeden "
              "kontrol edin.");
    typeInto(s, "eys-coef-2", "10");
    // Return in a field has to submit just as the button does.
    QTest::keyClick(findByKey<QLineEdit>(s, "eys-coef-2"), Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_TRUE(errorOf(s).isEmpty());
    // 7 × 4 + 7.5 × 10 + 14.5 years.
    EXPECT_EQ(shownText(s, "eys-score"), "117,50");
}

TEST(EysPuanScreen, ResultLinesTransferAndTotalYears) {
    ScreenHarness h;
    auto* s = h.push(new EysPuanScreen);
    // 7 years × coefficient 4 gives 28 service points, and one point for each year adds 7, hence
    // 35. Without a transfer there is no deduction line and the final score equals the score.
    fillRow(s, 0, "Sorgun", "7", "4");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "eys-score"), "35");
    EXPECT_EQ(shownText(s, "eys-service"), "28");
    EXPECT_EQ(shownText(s, "eys-years"), "7");
    EXPECT_EQ(shownText(s, "eys-final"), "35");
    EXPECT_FALSE(shownByKey(s, "eys-deduction"));

    // The transfer switch clears the result and shows the row's box.
    EXPECT_FALSE(shownByKey(s, "eys-before-0"));
    tick(s, "eys-transfer");
    EXPECT_FALSE(shownByKey(s, "eys-result"));
    // The row's 35 points now count as earned before the transfer, and half of them is taken off:
    // 35 − 17.50 = 17.50.
    tick(s, "eys-before-0");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "eys-before-portion"), "35");
    EXPECT_EQ(shownText(s, "eys-deduction"), "− 17,50");
    EXPECT_EQ(shownText(s, "eys-final"), "17,50");

    // Years by hand: 8 against rows of 9.
    tick(s, "eys-transfer");
    fillRow(s, 0, "Sorgun", "5", "3");
    click(s, "eys-add-row");
    fillRow(s, 1, "Kozan", "4", "2");
    // With this box ticked the total years come from a field of their own. The total may equal the
    // sum of the rows but not fall below it: 8 is refused against 5 + 4, while 9 passes and gives
    // 5 × 3 + 4 × 2 + 9 = 32.
    tick(s, "eys-row-years");
    typeInto(s, "eys-total", "8");
    click(s, "calc-submit");
    EXPECT_EQ(
        errorOf(s),
        "Meslekte geçirilen toplam yıl (8), ilçe satırlarındaki sürelerin toplamından (9) küçük olamaz.");
    typeInto(s, "eys-total", "9");
    QTest::keyClick(findByKey<QLineEdit>(s, "eys-total"), Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_EQ(shownText(s, "eys-score"), "32");
}

TEST(EysPuanScreen, RowsComeAndGoAndDoctorateNote) {
    ScreenHarness h;
    auto* s = h.push(new EysPuanScreen);
    // A lone row has no remove button. Both rows get one as soon as there are two, and it goes
    // away again when one row is left.
    EXPECT_FALSE(removeShown(s, 0));
    click(s, "eys-add-row");
    EXPECT_TRUE(removeShown(s, 0));
    EXPECT_TRUE(removeShown(s, 1));
    fillRow(s, 1, "Kozan", "3", "3");
    // The blank first row is skipped, so the score comes from the second alone: 3 × 3 + 3 = 12.
    fillRow(s, 0, "", "", "");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "eys-score"), "12");
    click(s, "eys-remove-0");
    ScreenHarness::settle();
    EXPECT_FALSE(shownByKey(s, "eys-result"));  // removing clears the result
    EXPECT_FALSE(removeShown(s, 0));
    // The remaining row has moved to position 0 and kept its texts.
    EXPECT_EQ(findByKey<QLineEdit>(s, "eys-district-0")->text(), "Kozan");

    const QString formula = shownText(s, "eys-formula");
    EXPECT_FALSE(formula.contains("iki satıra bölün"));
    // Calculated again so that the tick has a result to clear. The removal had already taken the
    // earlier one away, and the last check would hold even if the tick did nothing.
    click(s, "calc-submit");
    tick(s, "eys-doctorate-0");
    EXPECT_TRUE(shownText(s, "eys-formula")
                    .endsWith("\n\nDoktora bitiş tarihini ortasında bırakan bir dönemi, öncesi ve sonrası "
                              "olmak üzere iki satıra bölün."));
    EXPECT_FALSE(shownByKey(s, "eys-result"));
}

TEST(EysPuanScreen, PickingSorgunFillsTheRow) {
    ScreenHarness h;
    auto* s = h.push(new EysPuanScreen);
    DialogScript script;
    QString emptyText;
    // Starts as true, so the check after the click fails if the script never runs and never
    // assigns it.
    bool manualLevel = true;
    script.then([&](QDialog& d) {
        emptyText = DialogScript::textOf(d, "eys-district-empty");
        manualLevel = d.findChild<QWidget*>("eys-manual-level-1") != nullptr;
        // The lower-case text must find "Sorgun", and find it as the single option.
        DialogScript::fill(d, "eys-district-search", "sorgun");
        // Lets the option list catch up with the typed text before the options are looked up.
        ScreenHarness::settle();
        EXPECT_TRUE(d.findChild<QWidget*>("eys-district-option-0"));
        EXPECT_FALSE(d.findChild<QWidget*>("eys-district-option-1"));
        DialogScript::pressButton(d, "eys-district-option-0");
    });
    click(s, "eys-pick-0");
    EXPECT_EQ(script.answered(), 1);
    EXPECT_EQ(emptyText, "Aramak için yazmaya başlayın.");
    EXPECT_FALSE(manualLevel);  // the whole table is there: no level by hand
    EXPECT_EQ(findByKey<QLineEdit>(s, "eys-district-0")->text(), "Sorgun");
    EXPECT_EQ(findByKey<QLineEdit>(s, "eys-coef-0")->text(), "3");
    EXPECT_EQ(
        shownText(s, "eys-level-note-0"),
        "SEGE-2022 gelişmişlik kademesi: 3 → katsayı olarak yazıldı (TAHMİNİ; kesin katsayı EYS panelinizde "
        "görünür).");

    // A district of a metropolitan province, picked by its own name.
    DialogScript other;
    // Row 0 still holds Sorgun with coefficient 3. The second pick must overwrite both the name
    // and the coefficient.
    other.then([&](QDialog& d) {
        DialogScript::fill(d, "eys-district-search", "Çankaya");
        ScreenHarness::settle();
        EXPECT_FALSE(d.findChild<QWidget*>("eys-district-option-1"));
        DialogScript::pressButton(d, "eys-district-option-0");
    });
    click(s, "eys-pick-0");
    EXPECT_EQ(findByKey<QLineEdit>(s, "eys-district-0")->text(), "Çankaya");
    EXPECT_EQ(findByKey<QLineEdit>(s, "eys-coef-0")->text(), "1");
}

TEST(EysPuanScreen, CutoffCardSummaryToggleAndPeriod) {
    ScreenHarness h;
    auto* s = h.push(new EysPuanScreen);
    // The district may stay empty here: years and coefficient are enough for a score, 7 × 4 + 7 =
    // 35.
    fillRow(s, 0, "", "7", "4");
    click(s, "calc-submit");
    const QList<EysCutoffPeriod>& periods = eysCutoffPeriods();
    // The expected counts are taken from the reference data instead of being written as numbers,
    // so places added to a period do not break the comparison.
    const int held0 = int(cutoffsOf(periods[0]).size());
    const int within0 = int(placesWithin(periods[0], 35).size());
    // A period held in part is counted against the places held, a complete one against the 135
    // announced. The summary must use the matching wording.
    const QString places0 = periods[0].partial() ? QString("uygulamadaki %1 yerin ").arg(held0)
                                                 : QString("bu dönemde ilan edilen 135 yerin ");
    EXPECT_EQ(shownText(s, "eys-cutoff-summary"),
              "35 puan, " + places0 + QString::number(within0) + " tanesine yeterdi.");
    if (periods[0].partial()) {
        EXPECT_EQ(shownText(s, "eys-cutoff-partial"),
                  QString("Liste eksik: bu dönemde ilan edilen 135 yerden yalnız %1 tanesi uygulamada var.")
                      .arg(held0));
    }

    auto* toggle = shownByKey<QPushButton>(s, "eys-cutoff-toggle");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), "Yerleri göster");
    click(s, "eys-cutoff-toggle");
    // Looked up again after the click, so the check does not depend on whether the button was kept
    // or rebuilt.
    EXPECT_EQ(shownByKey<QPushButton>(s, "eys-cutoff-toggle")->text(), "Listeyi gizle");
    ASSERT_TRUE(shownByKey(s, "eys-cutoff-list"));
    // From the highest cut-off down.
    QList<QWidget*> items = shownByKey(s, "eys-cutoff-list")->findChildren<QWidget*>("eys-cutoff-item");
    // One item for each place that 35 points reach, the same number as in the summary.
    EXPECT_EQ(items.size(), within0);

    auto* period = shownByKey<QComboBox>(s, "eys-cutoff-period");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->itemText(0), "2026 yılı 1. dönem");
    EXPECT_EQ(period->itemText(1), "12.06.2025 – 11.07.2025 dönemi");
    // Choosing another period closes the open list and counts the same 35 points against that
    // period's own cut-offs.
    period->setCurrentIndex(1);
    ScreenHarness::settle();
    EXPECT_FALSE(shownByKey(s, "eys-cutoff-list"));
    EXPECT_TRUE(shownText(s, "eys-cutoff-summary")
                    .endsWith(QString::number(placesWithin(periods[1], 35).size()) + " tanesine yeterdi."));

    // A new result brings the first period back with the list hidden.
    click(s, "calc-submit");
    EXPECT_EQ(shownByKey<QComboBox>(s, "eys-cutoff-period")->currentIndex(), 0);
    EXPECT_EQ(shownByKey<QPushButton>(s, "eys-cutoff-toggle")->text(), "Yerleri göster");

    // 1,50 reaches none: the lowest cut-off and a place that has it.
    typeInto(s, "eys-years-0", "1.5");
    typeInto(s, "eys-coef-0", "0");
    click(s, "calc-submit");
    const QString summary = shownText(s, "eys-cutoff-summary");
    EXPECT_TRUE(summary.startsWith("1,50 puan, ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("yerin hiçbirine yetmezdi (en düşük taban: 2 – ")) << summary.toStdString();
    EXPECT_FALSE(shownByKey(s, "eys-cutoff-toggle"));
}

// --- ovulation

namespace {

// If earliest is given, it receives the picker's lower limit, read before a date is chosen. The
// lambda can capture by reference because the dialog is answered within click(), while the
// arguments are still alive.
void pickOvulationDate(QWidget* s, const QDate& date, QDate* earliest = nullptr) {
    DialogScript script;
    script.then([&](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>("date-picker-calendar");
        if (earliest) *earliest = cal->minimumDate();
        cal->setSelectedDate(date);
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(s, "ovu-date");
}

}  // namespace

TEST(OvulasyonScreen, FirstOfMarchResultStripAndCycles) {
    ScreenHarness h;
    ScopedClock clock(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    auto* s = h.push(new OvulasyonScreen);
    EXPECT_EQ(shownText(s, "ovu-date-value"), "Tarih seçin");
    click(s, "ovu-calc");
    EXPECT_EQ(shownError(s, "ovu-error"), "Son adetin ilk gününü seçin.");
    // With nothing typed, the figures are those of a 28-day cycle with ovulation 14 days before
    // the next period: 1 March + 28 days is 29 March, and 14 days back is 15 March. That is cycle
    // day 15, since the first day counts as 1. The fertile window opens five days earlier, on the
    // 10th.
    pickOvulationDate(s, QDate(2025, 3, 1));
    EXPECT_EQ(shownText(s, "ovu-date-value"), "Cumartesi, 1 Mart 2025");
    click(s, "ovu-calc");
    EXPECT_TRUE(shownError(s, "ovu-error").isEmpty());
    EXPECT_EQ(shownText(s, "ovu-ovulation"), "Cumartesi, 15 Mart 2025 (döngünün 15. günü)");
    EXPECT_EQ(shownText(s, "ovu-fertile"), "10–15 Mart · en verimli: 13–15 Mart");
    EXPECT_EQ(shownText(s, "ovu-next"), "Cumartesi, 29 Mart 2025");
    EXPECT_EQ(shownText(s, "ovu-test"), "adet gecikmesinin ilk günü (29 Mart) ve sonrası");
    // The due date is 280 days after the first day of the last period: 1 March + 280 days is 6
    // December.
    EXPECT_EQ(shownText(s, "ovu-due"), "Cumartesi, 6 Aralık 2025");
    EXPECT_EQ(shownText(s, "cycle-0"), "1. döngü · adet 1 Mart · ovulasyon 15 Mart · verimli 10–15 Mart");
    // The second and third lines are the first one moved on by 28 and 56 days, across the month
    // ends.
    EXPECT_EQ(shownText(s, "cycle-1"), "2. döngü · adet 29 Mart · ovulasyon 12 Nisan · verimli 7–12 Nisan");
    EXPECT_EQ(shownText(s, "cycle-2"), "3. döngü · adet 26 Nisan · ovulasyon 10 Mayıs · verimli 5–10 Mayıs");
    EXPECT_FALSE(shownByKey(s, "ovu-irregular"));
    // Today is cycle day 20.
    EXPECT_TRUE(shownByKey<QLabel>(s, "strip-20")->styleSheet().contains("2px solid"));
    EXPECT_FALSE(shownByKey<QLabel>(s, "strip-19")->styleSheet().contains("2px solid"));
    EXPECT_EQ(shownText(s, "ovu-legend-today"), "Bugün");
    // The colours follow the window: day 15 is ovulation, day 13 belongs to the most fertile days,
    // day 10 opens the window and day 9 lies outside it. The strip ends with the cycle, so there
    // is no cell 29.
    EXPECT_TRUE(shownByKey<QLabel>(s, "strip-15")->styleSheet().contains("color: rgba(255,255,255"));
    EXPECT_TRUE(shownByKey<QLabel>(s, "strip-13")->styleSheet().contains("rgba(67,160,71"));
    EXPECT_TRUE(shownByKey<QLabel>(s, "strip-10")->styleSheet().contains("rgba(165,214,167"));
    EXPECT_FALSE(shownByKey<QLabel>(s, "strip-9")->styleSheet().contains("rgba(165,214,167"));
    EXPECT_FALSE(shownByKey(s, "strip-29"));

    // A new date keeps the old result; a failed calculation removes it.
    pickOvulationDate(s, QDate(2025, 3, 5));
    EXPECT_EQ(shownText(s, "ovu-ovulation"), "Cumartesi, 15 Mart 2025 (döngünün 15. günü)");
    // A half day is refused, not rounded to a whole number.
    typeInto(s, "ovu-cycle", "28.5");
    click(s, "ovu-calc");
    EXPECT_EQ(shownError(s, "ovu-error"), "Döngü uzunluğunu gün olarak, tam sayı girin (örn. 28).");
    EXPECT_FALSE(shownByKey(s, "ovu-result"));
    EXPECT_FALSE(shownByKey(s, "ovu-strip"));
    EXPECT_FALSE(shownByKey(s, "ovu-cycles"));
}

TEST(OvulasyonScreen, IrregularNoteTodayOutsideAndLuteal) {
    ScreenHarness h;
    ScopedClock clock(QDateTime(QDate(2025, 4, 10), QTime(9, 0)));
    auto* s = h.push(new OvulasyonScreen);
    pickOvulationDate(s, QDate(2025, 3, 1));  // 40 days back
    // Lengths from 24 to 35 days count as regular, both ends included; 23 and 36 are the nearest
    // ones that bring up the note.
    for (auto [cycle, irregular] : {std::pair{"23", true}, {"24", false}, {"35", false}, {"36", true}}) {
        typeInto(s, "ovu-cycle", cycle);
        click(s, "ovu-calc");
        EXPECT_EQ(shownByKey(s, "ovu-irregular") != nullptr, irregular) << cycle;
    }
    typeInto(s, "ovu-cycle", "28");
    click(s, "ovu-calc");
    // 10 April is cycle day 41, past the 28 cells of the strip. No cell may carry the border for
    // today, and the legend leaves today out too.
    for (int d = 1; d <= 28; ++d)
        EXPECT_FALSE(shownByKey<QLabel>(s, QString("strip-%1").arg(d))->styleSheet().contains("2px solid"));
    EXPECT_FALSE(shownByKey(s, "ovu-legend-today"));

    // The luteal field sits in a collapsible section, which is opened before the field is used.
    findByKey<CollapsibleSection>(s, "ovu-advanced")->setExpanded(true);
    typeInto(s, "ovu-cycle", "21");
    // 21 − 16 leaves 5 days, one short of the 6 required. With 15 the difference is exactly 6, and
    // ovulation falls on day 21 − 15 + 1 = 7.
    typeInto(s, "ovu-luteal", "16");
    QTest::keyClick(findByKey<QLineEdit>(s, "ovu-luteal"), Qt::Key_Return);
    ScreenHarness::settle();
    EXPECT_EQ(shownError(s, "ovu-error"), "Luteal faz, döngü uzunluğundan en az 6 gün kısa olmalı.");
    typeInto(s, "ovu-luteal", "15");
    click(s, "ovu-calc");
    EXPECT_TRUE(shownText(s, "ovu-ovulation").endsWith("(döngünün 7. günü)"));
}

TEST(OvulasyonScreen, PickerBoundsAndTodayOnTheFirstDay) {
    ScreenHarness h;
    {
        // 2023 has no 29 February, so the limit one year back becomes 1 March. Picking today's
        // date makes today cycle day 1, the first cell of the strip.
        ScopedClock clock(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
        auto* s = h.push(new OvulasyonScreen);
        QDate earliest;
        pickOvulationDate(s, QDate(2024, 2, 29), &earliest);
        EXPECT_EQ(earliest, QDate(2023, 3, 1));
        click(s, "ovu-calc");
        EXPECT_TRUE(shownByKey<QLabel>(s, "strip-1")->styleSheet().contains("2px solid"));
        EXPECT_EQ(shownText(s, "ovu-legend-today"), "Bugün");
    }
    {
        // One year back is again 1 March 2023, now 366 days away because 29 February 2024 lies
        // between. The picker still offers that day, but the calculation refuses it as older than
        // a year.
        ScopedClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        auto* s = h.push(new OvulasyonScreen);
        QDate earliest;
        pickOvulationDate(s, QDate(2023, 3, 1), &earliest);
        EXPECT_EQ(earliest, QDate(2023, 3, 1));
        click(s, "ovu-calc");
        EXPECT_EQ(shownError(s, "ovu-error"), "Son adet tarihi bir yıldan eski; güncel bir tarih girin.");
    }
}

// --- the hub with every calculator built

TEST(EysAndOvulationScreens, HubBuildsThemAndNoStandInRemains) {
    ScreenHarness harness;
    for (auto [id, key] : {std::pair{CalculatorId::eysPuan, "eys-puan-screen"},
                           {CalculatorId::ovulasyon, "ovulasyon-screen"}}) {
        // The caller owns the screen that build() returns, hence the delete below.
        QWidget* screen = HesaplamalarScreen::build(id);
        EXPECT_EQ(screen->objectName(), key);
        delete screen;
    }
    // Every calculator of the catalogue opens a screen of its own.
    for (const CalculatorEntry& e : HesaplamalarScreen::entries()) {
        // The builder's widget is owned here and destroyed at the end of each pass. The title is
        // printed on failure to show which entry it was.
        std::unique_ptr<QWidget> screen(e.builder());
        EXPECT_TRUE(e.ready);
        ASSERT_NE(screen, nullptr) << e.info.title.toStdString();
        EXPECT_FALSE(screen->objectName().isEmpty()) << e.info.title.toStdString();
    }
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(EysAndOvulationScreens, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    // Fixed so that today falls inside the strip, on day 20 counted from 1 March, whenever the
    // pictures are taken.
    ScopedClock clock(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new EysPuanScreen);
            fillRow(s, 0, "Sorgun", "7", "4");
            // The transfer has to be switched on first, because the row's own box is not shown
            // without it.
            tick(s, "eys-transfer");
            tick(s, "eys-before-0");
            click(s, "calc-submit");
            click(s, "eys-cutoff-toggle");
            ScreenHarness::settle();
            // The screen itself is stretched well past the window height and then grabbed, so that
            // cards further down come into the picture.
            s->resize(size.width(), 2600);
            s->grab().save(folder + "/eys-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new OvulasyonScreen);
            pickOvulationDate(s, QDate(2025, 3, 1));
            click(s, "ovu-calc");
            ScreenHarness::settle();
            s->resize(size.width(), 2000);
            s->grab().save(folder + "/ovu-" + tag + ".png");
        }
    });
}
