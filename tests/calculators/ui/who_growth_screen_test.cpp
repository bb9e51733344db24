/*
 * Drives the WHO growth screen and the age calculation screen as a user would: widgets are found
 * by string keys, filled and clicked, and the texts then shown are compared. Growth tests first
 * prepare the table source, since the screen loads its tables when it is built, and tests that
 * depend on today's date fix the clock before building the screen. Guards are declared ahead of
 * the harness, so they are destroyed after it. The last test compares nothing and only saves
 * pictures.
 */
#include "calculators/ui/who_growth_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "calculators/ui/calc_probe.h"
#include "calculators/ui/yas_hesaplama_screen.h"
#include "calculators/who_lms_tables.h"
#include "support/ui_test_helpers.h"
#include "support/who_fixture.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// The message of the error box inside the wrapper that carries `key`.
QString boxMessage(const QWidget* s, const QString& key) {
    // A key that is not shown gives a null wrapper and so an empty message. An expected empty
    // string therefore passes both for a missing box and for a box without text.
    auto* wrapper = shownByKey(s, key);
    auto* box = wrapper ? wrapper->findChild<CalcErrorBox*>() : nullptr;
    return box ? box->message() : QString();
}

QString errorOf(const QWidget* s) {
    return boxMessage(s, "who-error");
}

bool shown(const QWidget* s, const QString& key) {
    return shownByKey(s, key) != nullptr;
}

// All three fields are typed on each call, so an empty argument clears what an earlier call left
// there. The age must be in months mode, because the first field is the months field.
void compute(QWidget* s, const QString& months, const QString& height, const QString& weight) {
    typeInto(s, "who-months", months);
    typeInto(s, "who-height", height);
    typeInto(s, "who-weight", weight);
    click(s, "calc-submit");
}

// The shipped tables, loaded afresh.
struct ShippedTables {
    // Runs before the screen is built, so the screen loads its tables again instead of reusing
    // ones that another test cached.
    ShippedTables() {
        WhoLms::resetForTests();
        AssetBundle::setRoot({});
    }
    // Drops the loaded tables again, so that the next test cannot see them.
    ~ShippedTables() { WhoLms::resetForTests(); }
};

}  // namespace

// The measuring mode follows the typed age until the user picks one. After that only the notice
// reacts to the age.
TEST(WhoGrowthScreen, DefaultModeSubtitleAndNoticeFollowTyping) {
    ShippedTables tables;
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthScreen);
    // No age yet: standing selected, no subtitle, no notice.
    EXPECT_TRUE(findByKey<QRadioButton>(s, "who-mode-standing")->isChecked());
    EXPECT_FALSE(shown(s, "who-mode-standing-default"));
    EXPECT_FALSE(shown(s, "who-correction-notice"));

    typeInto(s, "who-months", "23");
    EXPECT_TRUE(findByKey<QRadioButton>(s, "who-mode-lying")->isChecked());
    EXPECT_TRUE(shown(s, "who-mode-lying-default"));
    EXPECT_FALSE(shown(s, "who-mode-standing-default"));
    typeInto(s, "who-months", "24");
    EXPECT_TRUE(findByKey<QRadioButton>(s, "who-mode-standing")->isChecked());
    EXPECT_TRUE(shown(s, "who-mode-standing-default"));

    click(s, "who-mode-lying");  // the user's choice stays
    EXPECT_EQ(
        shownText(s, "who-correction-notice-text"),
        "Ölçüm şekli yaşa uygun değil (24 ay ve üzeri, yatarak): boydan 0.7 cm çıkarılarak hesaplanacak.");
    // Lying suits 10 months, so the notice goes although the mode is still the one the user
    // clicked. The next click makes it unsuitable again in the other direction.
    typeInto(s, "who-months", "10");
    EXPECT_FALSE(shown(s, "who-correction-notice"));
    click(s, "who-mode-standing");
    EXPECT_EQ(shownText(s, "who-correction-notice-text"),
              "Ölçüm şekli yaşa uygun değil (24 ay altı, ayakta): boya +0.7 cm eklenerek hesaplanacak.");

    // 24 months lying: 85 cm is rated as 84.3 cm with its note.
    typeInto(s, "who-months", "24");
    click(s, "who-mode-lying");
    // 24 months count as 24 × 30.4375 = 730.5 days, the first age at which a lying length is
    // reduced: 85 − 0.7 = 84.3.
    compute(s, "24", "85", "");
    EXPECT_EQ(shownText(s, "who-card-height-value"), "84.3 cm");
    EXPECT_EQ(shownText(s, "who-card-height-note"),
              "Ölçüm düzeltmesi: 85.0 cm − 0.7 cm → 84.3 cm kullanıldı.");
}

TEST(WhoGrowthScreen, ChecksCardsAndTexts) {
    ShippedTables tables;
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthScreen);
    // A fraction of a month is refused, not rounded. The next two calls sit just outside the
    // limits: 229 is one month past 228, and 29.9 cm is just under 30.
    compute(s, "12.5", "80", "");
    EXPECT_EQ(errorOf(s), "Yaş, 0 veya daha büyük bir tam sayı (ay) olmalıdır.");
    compute(s, "229", "80", "");
    EXPECT_EQ(errorOf(s), "Bu araç 0-19 yaş (0-228 ay) arası içindir.");
    compute(s, "24", "29.9", "");
    EXPECT_EQ(errorOf(s),
              "Boy 30-250 cm arasında olmalıdır. Girilen 29.9 cm olası değil; birimi (cm) kontrol edin.");

    // Weight for age ends at 120 months, so a weight without a height leaves nothing to rate at
    // 121 and becomes an error. At 120 the same weight is still rated.
    compute(s, "121", "", "30");
    EXPECT_TRUE(
        errorOf(s).startsWith("Yaşa göre ağırlık, DSÖ referansında 10 yaşa (120 ay) kadar tanımlıdır."));
    EXPECT_FALSE(shown(s, "who-card-weight"));
    compute(s, "120", "", "30");
    EXPECT_EQ(errorOf(s), "");
    EXPECT_EQ(shownText(s, "who-card-weight-value"), "30 kg");
    EXPECT_TRUE(
        shownText(s, "who-card-weight-reference").startsWith("Medyan (0 SD): 31.9"));  // girls, month 120

    // With a height present, the age limit on weight is no error: the weight card is left out,
    // while height and BMI are still rated.
    compute(s, "150", "140", "35");
    EXPECT_TRUE(shown(s, "who-card-info"));
    EXPECT_TRUE(shown(s, "who-card-height"));
    EXPECT_TRUE(shown(s, "who-card-bmi"));
    EXPECT_FALSE(shown(s, "who-card-weight"));
    EXPECT_EQ(shownText(s, "who-card-bmi-note"), "DSÖ sınıflaması: 5-19 yaş kriterleri");

    // Far below the median the percentile is shown as a bound, not as a rounded zero.
    compute(s, "12", "", "5");
    EXPECT_EQ(shownText(s, "who-card-weight-percentile"), "Yüzdelik dilim: < 0.1. persentil");
    EXPECT_EQ(shownText(s, "who-card-weight-badge-label"), "Şiddetli Düşük Kilolu (< -3 SD)");
    // Trailing zeros are dropped from the weight, but 10.05 further down must keep both decimals.
    compute(s, "48", "", "16");
    EXPECT_EQ(shownText(s, "who-card-weight-value"), "16 kg");
    compute(s, "12", "", "10.05");
    EXPECT_EQ(shownText(s, "who-card-weight-value"), "10.05 kg");

    // A sex change removes the result but keeps an error; an age-mode change removes both.
    click(s, "who-sex-boy");
    EXPECT_FALSE(shown(s, "who-card-weight"));
    // Creates a fresh error, so that the sex change has something to keep and the age-mode change
    // something to clear.
    compute(s, "-1", "80", "");
    click(s, "who-sex-girl");
    EXPECT_EQ(errorOf(s), "Yaş, 0 veya daha büyük bir tam sayı (ay) olmalıdır.");
    click(s, "who-age-birth");
    EXPECT_EQ(errorOf(s), "");
    // Submitted without compute(), because in this mode the age comes from the dates and not from
    // the months field.
    click(s, "calc-submit");
    EXPECT_EQ(errorOf(s), "Doğum tarihini seçin.");
}

// The two window widths fall on either side of the panel's 900 pixel limit, so each layout is
// checked once.
TEST(WhoGrowthScreen, CardsSideBySideWhenWideStackedWithCaptionWhenNarrow) {
    ShippedTables tables;
    for (int width : {1100, 600}) {
        ScreenHarness harness(QSize(width, 900));
        // The window has to be visible and the layout settled before positions are read; otherwise
        // y() and width() would not be final.
        harness.window()->show();
        auto* s = harness.push(new WhoGrowthScreen);
        compute(s, "36", "95", "14");
        ScreenHarness::settle();
        auto* panel = shownByKey(s, "who-result-panel");
        ASSERT_TRUE(panel);
        auto* weight = shownByKey(s, "who-card-weight");
        auto* bmi = shownByKey(s, "who-card-bmi");
        ASSERT_TRUE(weight && bmi);
        // The branch follows the panel's own width, not the window's. The last check in the loop
        // ties the two together, so the 1100 run must take the wide branch and the 600 run the
        // narrow one.
        if (panel->width() >= 900) {
            EXPECT_EQ(weight->y(), bmi->y());
            EXPECT_FALSE(shown(s, "who-caption"));
        } else {
            EXPECT_LT(weight->y(), bmi->y());
            EXPECT_EQ(shownText(s, "who-caption"), "Kız · 36 ay");
            EXPECT_GT(shownByKey(s, "who-caption")->y(), bmi->y());
        }
        EXPECT_EQ(width >= 1000, panel->width() >= 900);
    }
}

TEST(WhoGrowthScreen, BirthDateModeShowsTheClinicalAge) {
    ShippedTables tables;
    // Fixes today at 14.12.2026, which makes the default measurement date and the picker's
    // starting date predictable.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthScreen);
    click(s, "who-age-birth");
    DialogScript script;
    QDate opened;
    // The script must be in place before the click, because the dialog opens during it. The click
    // returns once the dialog is confirmed, so the captured date can be read right after.
    script.then([&](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>("date-picker-calendar");
        opened = cal->selectedDate();
        cal->setSelectedDate(QDate(2024, 12, 14));
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(s, "who-birth-pick");
    EXPECT_EQ(opened, QDate(2024, 12, 14));  // two years back
    EXPECT_EQ(findByKey<QPushButton>(s, "who-birth-pick")->text(), "Doğum: 14.12.2024");
    EXPECT_EQ(findByKey<QPushButton>(s, "who-measure-pick")->text(), "Ölçüm: 14.12.2026");
    // The calendar gives exactly two years, but 365 + 365 = 730 days is half a day short of 730.5.
    // The age line thus says 2 years while the default mode is still lying.
    EXPECT_EQ(shownText(s, "who-age-line"), "Yaş: 2 Yıl, 0 Ay, 0 Gün");
    // 730 days: lying by default.
    EXPECT_TRUE(findByKey<QRadioButton>(s, "who-mode-lying")->isChecked());
    typeInto(s, "who-height", "86");
    click(s, "calc-submit");
    EXPECT_EQ(shownText(s, "who-caption"), "Kız · 2 yıl 0 ay 0 gün");
}

TEST(WhoGrowthScreen, MissingTableShowsTheLoadErrorAndRetryBuildsTheForm) {
    WhoFixture fx;
    // The table is removed before the screen is built, so the screen opens with the load error in
    // place of the form.
    fx.remove("wfl_girls");
    ScreenHarness harness;
    auto* s = harness.push(new WhoGrowthScreen);
    EXPECT_EQ(boxMessage(s, "who-load-error"),
              "DSÖ tabloları yüklenemedi (assets/who/wfl_girls.bin): dosya bulunamadı");
    EXPECT_FALSE(shown(s, "who-months"));
    // A row takes 24 bytes: 100 rows make 2400, while the full 651 rows make 15624. The retry must
    // report the wrong size instead of reading a short table.
    fx.write("wfl_girls", 100);
    click(s, "who-load-retry");
    EXPECT_EQ(boxMessage(s, "who-load-error"),
              "DSÖ tabloları yüklenemedi (assets/who/wfl_girls.bin): beklenen 15624 bayt, dosyada 2400 bayt");
    // With the full row count, the retry replaces the error with the form on the same screen, and
    // the form can calculate at once.
    fx.write("wfl_girls", 651);
    click(s, "who-load-retry");
    EXPECT_FALSE(shown(s, "who-load-error"));
    EXPECT_TRUE(shown(s, "who-months"));
    compute(s, "30", "90", "");
    EXPECT_TRUE(shown(s, "who-card-height"));
}

TEST(YasHesaplamaScreen, FollowsTheDates) {
    ScopedClock clock(QDateTime(QDate(2025, 7, 20), QTime(15, 0)));
    ScreenHarness harness;
    auto* s = harness.push(new YasHesaplamaScreen);
    EXPECT_EQ(shownText(s, "age-hint"),
              "Sonuç için doğum tarihini seçin. Ölçüm tarihi varsayılan olarak bugündür.");
    EXPECT_EQ(findByKey<QPushButton>(s, "age-birth-pick")->text(), "Doğum tarihi seç");
    // Six whole months end on 1 July and 19 days remain. In days that is 181 + 19 = 200, too many
    // for the note in weeks.
    s->setBirth(QDate(2025, 1, 1));
    EXPECT_EQ(shownText(s, "age-tile-clinical-value"), "0 Yıl, 6 Ay, 19 Gün");
    EXPECT_EQ(shownText(s, "age-tile-months-value"), "6 Ay");
    EXPECT_EQ(shownText(s, "age-tile-days-value"), "Toplam 200 gün");
    EXPECT_EQ(shownText(s, "age-tile-days-note"), "Doğumdan ölçüm tarihine geçen takvim günü.");
    s->setMeasurement(QDate(2025, 1, 1));
    EXPECT_EQ(shownText(s, "age-tile-days-note"),
              "Yenidoğan ve ilk 6 ay değerlendirmesi için: 0 hafta 0 gün.");
    // One day before the birth date: the error replaces the tiles, so no stale age stays visible.
    s->setMeasurement(QDate(2024, 12, 31));
    EXPECT_EQ(boxMessage(s, "age-error"), "Ölçüm tarihi doğum tarihinden daha eski olamaz.");
    EXPECT_FALSE(shown(s, "age-tile-clinical"));
    // Brings the measurement back to the fixed today, 20.07.2025. The birth date set next is one
    // day later and so lies in the future.
    click(s, "age-today");
    EXPECT_EQ(findByKey<QPushButton>(s, "age-measure-pick")->text(), "Ölçüm: 20.07.2025");
    s->setBirth(QDate(2025, 7, 21));
    EXPECT_EQ(boxMessage(s, "age-error"), "Doğum tarihi gelecekte olamaz.");
    // One day short of the 25th birthday. The age is 24 × 12 + 11 = 299 whole months, past the 228
    // that the note's key names.
    s->setBirth(QDate(2000, 5, 15));
    s->setMeasurement(QDate(2025, 5, 14));
    EXPECT_EQ(shownText(s, "age-tile-clinical-value"), "24 Yıl, 11 Ay, 29 Gün");
    EXPECT_TRUE(shown(s, "age-note-228"));
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(WhoGrowthShots, LightDarkNarrowWide) {
    SKIP_UNLESS_PICTURES();
    const QString dir = pictureFolder();
    ShippedTables tables;
    forEachPictureLook([&](const QString& tag, QSize size) {
        {
            // Each screen gets its own block, so the first window is destroyed before the second
            // one is built.
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new WhoGrowthScreen);
            compute(s, "20", "88", "9.2");
            // Standing does not suit 20 months, so the picture includes a corrected height. The
            // second submit calculates with this mode, since compute() ran with the default one.
            click(s, "who-mode-standing");
            click(s, "calc-submit");
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/who-growth-" + tag + ".png");
            // Scrolls down to the cards. The scroll bar limits the value to its maximum, so a tall
            // window simply shows the end of the page.
            s->scrollArea()->verticalScrollBar()->setValue(700);
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/who-growth-cards-" + tag + ".png");
        }
        {
            ScreenHarness h(size);
            h.window()->show();
            auto* s = h.push(new YasHesaplamaScreen);
            s->setBirth(QDate(2024, 3, 31));
            ScreenHarness::settle();
            h.window()->grab().save(dir + "/age-" + tag + ".png");
        }
    });
}
