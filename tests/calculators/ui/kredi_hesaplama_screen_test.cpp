/*
 * Drives the loan calculator screen through its widgets and compares the displayed texts with
 * worked figures. The fixture fixes the clock and then pushes a new screen for each test, so the
 * dates it shows can be predicted. A test types into fields found by key, presses the calculate
 * button and reads the result card, the error text or the schedule table. Results change only on
 * that press, so each expectation belongs to the last calculation and not to later edits. The
 * picture test at the end builds its own harness and saves images instead of checking values.
 */
#include "calculators/ui/kredi_hesaplama_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>

#include "calculators/ui/calc_probe.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/collapsible_section.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

QString errorOf(const QWidget* s) {
    return shownError(s, "loan-error");
}

// The muted label on the left of a result line.
QStringList resultLabels(const QWidget* s) {
    QStringList labels;
    // With no result card shown the list stays empty, so a contains() check fails instead of
    // crashing. Labels that carry an object name are skipped.
    if (auto* card = shownByKey(s, "loan-result"))
        for (auto* l : card->findChildren<QLabel*>())
            if (l->objectName().isEmpty() && l->isVisibleTo(card)) labels << l->text();
    return labels;
}

struct KrediScreenTest : DavoTest {
    ScreenHarness h;
    KrediHesaplamaScreen* s = nullptr;
    void SetUp() override {
        DavoTest::SetUp();
        // Must come before the screen is built, because the suggested first due date follows from
        // today: 31 January 2027 gives 28 February 2027, the last day of the shorter month.
        Clock::setNow(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
        s = h.push(new KrediHesaplamaScreen);
    }
    void fill(const QString& amount, const QString& term, const QString& rate) {
        typeInto(s, "loan-amount", amount);
        typeInto(s, "loan-term", term);
        typeInto(s, "loan-rate", rate);
    }
    // A click on the header toggles the section, so it is sent only while the section is closed;
    // otherwise a second call would hide the tax and fee fields again.
    void openExtras() {
        if (!findByKey<CollapsibleSection>(s, "loan-extras")->isExpanded()) click(s, "loan-extras-header");
    }
};

}  // namespace

// The taxes are charged on the interest, so 3% a month with 15% and 15% on top costs 3 × 1.30 =
// 3.9%. The first month's interest is therefore 100,000 × 0.039 = 3,900, and the instalment of
// 10,593.48 leaves 6,693.48 for principal.
TEST_F(KrediScreenTest, EqualInstalmentsWithTaxesAndCommission) {
    EXPECT_EQ(findByKey<QLineEdit>(s, "loan-term")->text(), "12");
    EXPECT_FALSE(shownByKey(s, "loan-kkdf"));  // the extras start closed
    fill("100.000", "12", "3");
    openExtras();
    typeInto(s, "loan-kkdf", "15");
    typeInto(s, "loan-bsmv", "15");
    typeInto(s, "loan-fee-komisyon", "1");
    click(s, "loan-calc");
    ASSERT_TRUE(shownByKey(s, "loan-result")) << errorOf(s).toStdString();
    EXPECT_TRUE(resultLabels(s).contains("Aylık taksit"));
    EXPECT_EQ(shownText(s, "loan-payment"), "10.593,48 TL");
    EXPECT_EQ(shownText(s, "loan-total"), "127.121,82 TL");
    EXPECT_EQ(shownText(s, "loan-interest"), "27.121,82 TL");
    // The tax is the 0.30 part of each 1.30 charged: 27,121.82 × 0.30 / 1.30 = 6,258.88.
    EXPECT_EQ(shownText(s, "loan-tax"), "6.258,88 TL");
    EXPECT_EQ(shownText(s, "loan-fee-item-Kredi Kullandırım Komisyonu"), "1.000,00 TL");
    EXPECT_EQ(shownText(s, "loan-fees-total"), "1.000,00 TL");
    // The 1% commission is 1,000, taken from the amount paid out and added to the cost: 27,121.82
    // + 1,000 = 28,121.82. It leaves the instalment as it is.
    EXPECT_EQ(shownText(s, "loan-net"), "99.000,00 TL");
    EXPECT_EQ(shownText(s, "loan-cost"), "28.121,82 TL");
    EXPECT_EQ(shownText(s, "loan-eff-monthly"), "%3,90");
    // Compounded from the monthly cost, 1.039^12 − 1 = 58.27%. The figure below it is higher
    // because it also counts the commission.
    EXPECT_EQ(shownText(s, "loan-eff-annual"), "%58,27");
    EXPECT_EQ(shownText(s, "loan-ymo"), "%61,46");

    // The schedule: closed at first, its rows dated from the first due date (28 February, as the
    // screen was opened on 31 January) and keeping the 31st afterwards.
    EXPECT_EQ(shownText(s, "loan-first-date-value"), "28 Şubat 2027");
    EXPECT_FALSE(shownByKey(s, "loan-schedule-table"));
    EXPECT_EQ(findByKey<QAbstractButton>(s, "loan-schedule-section-header")->accessibleName(),
              "Ödeme planı (12 taksit)");
    click(s, "loan-schedule-section-header");
    auto* table = shownByKey<QTableWidget>(s, "loan-schedule-table");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 12);
    // Columns run number, due date, instalment, principal, interest with taxes, and remaining
    // debt: 100,000 − 6,693.48 = 93,306.52.
    const QStringList first{"1", "28.02.2027", "10.593,48", "6.693,48", "3.900,00", "93.306,52"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(table->item(0, c)->text(), first[c]);
    // Eleven months after the first due date; the debt must end at exactly zero in this row.
    EXPECT_EQ(table->item(11, 1)->text(), "28.01.2028");
    EXPECT_EQ(table->item(11, 5)->text(), "0,00");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Anapara");
}

// A yearly 36% is divided by 12, giving 3% a month. Equal principal is 120,000 / 12 = 10,000, so
// the first instalment is 10,000 + 3,600 and the last 10,000 + 300. Interest falls by 300 each
// month and sums to 23,400.
TEST_F(KrediScreenTest, EqualPrincipalOnAYearlyRateAndAPlanChangeKeepsTheResult) {
    click(s, "loan-basis-1");
    EXPECT_EQ(findByKey<QLineEdit>(s, "loan-rate")->accessibleName(), "Yıllık faiz (%)");
    click(s, "loan-plan-1");
    fill("120.000", "12", "36");
    click(s, "loan-calc");
    ASSERT_TRUE(shownByKey(s, "loan-result")) << errorOf(s).toStdString();
    EXPECT_TRUE(resultLabels(s).contains("İlk taksit → son taksit"));
    EXPECT_EQ(shownText(s, "loan-payment"), "13.600,00 TL → 10.300,00 TL");
    EXPECT_EQ(shownText(s, "loan-interest"), "23.400,00 TL");
    // Rows for taxes and fees are left out when none were entered. With no fees the two yearly
    // rates below also agree, both at 1.03^12 − 1 = 42.58%.
    EXPECT_FALSE(shownByKey(s, "loan-tax"));
    EXPECT_FALSE(shownByKey(s, "loan-fees-total"));
    EXPECT_EQ(shownText(s, "loan-eff-annual"), "%42,58");
    EXPECT_EQ(shownText(s, "loan-ymo"), "%42,58");

    // A new plan or basis waits for the next calculation.
    click(s, "loan-plan-0");
    click(s, "loan-basis-0");
    EXPECT_EQ(findByKey<QLineEdit>(s, "loan-rate")->accessibleName(), "Aylık faiz (%)");
    EXPECT_EQ(shownText(s, "loan-payment"), "13.600,00 TL → 10.300,00 TL");
    typeInto(s, "loan-rate", "3");
    click(s, "loan-calc");
    EXPECT_TRUE(resultLabels(s).contains("Aylık taksit"));
    EXPECT_EQ(shownText(s, "loan-payment"), "12.055,45 TL");
}

// A valid result is put on screen first, so that each failing case can show the result being
// removed and not merely never appearing.
TEST_F(KrediScreenTest, BadInputShowsItsMessageAndRemovesTheResult) {
    fill("100.000", "12", "3");
    click(s, "loan-calc");
    ASSERT_TRUE(shownByKey(s, "loan-result"));

    // Several values sit right at a limit: 361 is one month over, 50,01 just above the monthly
    // cap, and a 100.000 fee equals the loan, which is already refused because fees must be
    // smaller than it.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"loan-amount", "", "Kredi tutarını girin (örn. 250.000)."},
        {"loan-term", "12,5", "Vadeyi ay olarak, tam sayı girin (örn. 36)."},
        {"loan-term", "361", "Vade 1 ile 360 ay arasında olmalı."},
        {"loan-rate", "50,01", "Aylık faiz %50'yi aşamaz; faiz türünü (aylık/yıllık) kontrol edin."},
        {"loan-fee-komisyon", "150",
         "Kredi Kullandırım Komisyonu: yüzdeyi 0-100 arasında sayı olarak girin."},
        {"loan-fee-dosya", "100.000", "Peşin masraflar kredi tutarından küçük olmalı."},
    };
    openExtras();
    for (const auto& c : cases) {
        // The old text is put back after each case, so just one field is wrong at a time and the
        // message can only come from that field.
        const QString before = findByKey<QLineEdit>(s, c.field)->text();
        typeInto(s, c.field, QString::fromUtf8(c.text));
        click(s, "loan-calc");
        EXPECT_EQ(errorOf(s), QString::fromUtf8(c.message)) << c.field;
        EXPECT_FALSE(shownByKey(s, "loan-result")) << c.field;
        EXPECT_FALSE(shownByKey(s, "loan-schedule")) << c.field;
        typeInto(s, c.field, before);
    }
    // With all fields restored the same form calculates again, which clears the error and gives
    // the plain 3% instalment without taxes.
    click(s, "loan-calc");
    EXPECT_TRUE(errorOf(s).isEmpty());
    EXPECT_EQ(shownText(s, "loan-payment"), "10.046,21 TL");
}

TEST_F(KrediScreenTest, TermChipsFeeModesAndTheFirstDueDate) {
    click(s, "term-36");
    EXPECT_EQ(findByKey<QLineEdit>(s, "loan-term")->text(), "36");

    // Switching a fee to lira keeps its text and only changes the hint.
    openExtras();
    auto* commission = findByKey<QLineEdit>(s, "loan-fee-komisyon");
    EXPECT_EQ(commission->placeholderText(), "örn. 1,5");
    typeInto(s, "loan-fee-komisyon", "2.500");
    click(s, "loan-fee-mode-komisyon-0");
    EXPECT_EQ(commission->placeholderText(), "örn. 1.500");
    EXPECT_EQ(commission->text(), "2.500");
    // A space is accepted as a thousands separator here, as the dot is elsewhere. The commission
    // is now a lira amount, so the net is 250,000 − 2,500 = 247,500.
    fill("250 000", "36", "2,5");
    click(s, "loan-calc");
    EXPECT_EQ(shownText(s, "loan-fee-item-Kredi Kullandırım Komisyonu"), "2.500,00 TL");
    EXPECT_EQ(shownText(s, "loan-net"), "247.500,00 TL");

    // The answers are queued before the clicks that open the picker: the first dialog is
    // dismissed, the second picks a date and confirms. The count of unexpected dialogs shows that
    // no further one opened.
    DialogScript dialogs;
    dialogs.dismiss().then([](QDialog& d) {
        auto* calendar = d.findChild<QCalendarWidget*>("date-picker-calendar");
        // Selectable from 1 January of last year to 31 December five years ahead.
        EXPECT_EQ(calendar->minimumDate(), QDate(2026, 1, 1));
        EXPECT_EQ(calendar->maximumDate(), QDate(2032, 12, 31));
        EXPECT_EQ(calendar->selectedDate(), QDate(2027, 2, 28));
        calendar->setSelectedDate(QDate(2027, 3, 31));
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(s, "loan-first-date");
    // Dismissing the picker must leave the suggested date as it was.
    EXPECT_EQ(s->firstDueDate(), QDate(2027, 2, 28));
    click(s, "loan-first-date");
    EXPECT_EQ(dialogs.unexpected(), 0);
    EXPECT_EQ(s->firstDueDate(), QDate(2027, 3, 31));
    EXPECT_EQ(shownText(s, "loan-first-date-value"), "31 Mart 2027");
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST(KrediScreenShots, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    // This test has no DavoTest fixture, so it resets the process state itself, before the clock
    // is set and again after the last picture.
    resetProcessState();
    Clock::setNow(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    forEachPictureLook([&](const QString& tag, QSize size) {
        // Each look gets its own window and a new screen, so the extras start closed and one click
        // on their header opens them. The term is not typed because it starts at 12.
        ScreenHarness h(size);
        h.window()->show();
        auto* s = h.push(new KrediHesaplamaScreen);
        typeInto(s, "loan-amount", "100.000");
        typeInto(s, "loan-rate", "3");
        click(s, "loan-extras-header");
        typeInto(s, "loan-kkdf", "15");
        typeInto(s, "loan-bsmv", "15");
        typeInto(s, "loan-fee-komisyon", "1");
        typeInto(s, "loan-fee-dosya", "750");
        ScreenHarness::settle();
        h.window()->grab().save(folder + "/loan-form-" + tag + ".png");
        click(s, "loan-calc");
        click(s, "loan-schedule-section-header");
        ScreenHarness::settle();
        auto* result = findByKey(s, "loan-result");
        // A grab shows only what is scrolled into view, so the result and then the schedule are
        // brought into the viewport and the layout settled before each picture.
        s->scrollArea()->ensureWidgetVisible(result, 0, 0);
        ScreenHarness::settle();
        h.window()->grab().save(folder + "/loan-result-" + tag + ".png");
        s->scrollArea()->ensureWidgetVisible(findByKey(s, "loan-schedule"), 0, 0);
        ScreenHarness::settle();
        h.window()->grab().save(folder + "/loan-schedule-" + tag + ".png");
    });
    resetProcessState();
}
