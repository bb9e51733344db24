/*
 * Checks the severance and notice pay screen, mostly with one prefilled employee whose figures are
 * worked out by hand. The screen reads its pay ceiling from a settings box and writes it back
 * after a successful calculation. The fixture only prepares the store in a temporary folder; each
 * test opens the box itself before pushing the screen, because one of them needs it read-only.
 * Tests then press calculate and read the result rows, the error text or the stored ceiling.
 */
#include "calculators/ui/tazminat_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "calculators/severance_ceiling_store.h"
#include "calculators/ui/calc_probe.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using namespace davo::test;

namespace {

QString errorOf(const QWidget* s) {
    return shownError(s, "severance-error");
}

// All dates are fixed, including the reference date, so the expected amounts do not depend on the
// day the tests run.
TazminatPrefill staff() {
    TazminatPrefill p;
    p.employeeName = QStringLiteral("Ayşe Yılmaz");
    p.hireDate = QDate(2020, 1, 15);
    p.exitDate = QDate(2024, 7, 31);
    p.grossMonthlyWage = 40000;
    p.referenceDate = QDate(2024, 8, 1);
    return p;
}

struct TazminatScreenTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
    }
    void TearDown() override {
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
};

}  // namespace

// Without a prefill the hire date is the first thing asked for, and an empty ceiling is not an
// error.
TEST_F(TazminatScreenTest, FreshScreenAsksForTheHireDate) {
    BoxStore::openBox("be_settings");
    ScreenHarness h;
    auto* s = h.push(new TazminatScreen);
    EXPECT_EQ(findByKey<CalcDateLine>(s, "severance-hire")->value(), "Seçilmedi");
    EXPECT_TRUE(findByKey<QLineEdit>(s, "severance-ceiling")->text().isEmpty());
    click(s, "severance-calc");
    EXPECT_EQ(errorOf(s), "İşe giriş tarihini seçin.");
    EXPECT_FALSE(shownByKey(s, "severance-result"));
}

TEST_F(TazminatScreenTest, StaffPrefillCeilingRememberedAndLeaveMessage) {
    BoxStore::openBox("be_settings");
    ScreenHarness h;
    auto* s = h.push(new TazminatScreen(staff()));
    EXPECT_EQ(shownText(s, "severance-staff"), "Ayşe Yılmaz");
    EXPECT_EQ(findByKey<QLineEdit>(s, "severance-wage")->text(), "40.000,00");
    click(s, "severance-calc");
    // The last day counts: 15 July to 31 July is 17 days.
    EXPECT_EQ(shownText(s, "severance-span"), "4 yıl 6 ay 17 gün");
    // 40,000 × (4 + 199/365) = 181,808.22, where 199 is the number of days from 15 January to 31
    // July 2024 with both ends counted.
    EXPECT_EQ(shownText(s, "severance-gross"), "181.808,22 TL");
    // Eight weeks of notice at a thirtieth of the monthly wage per day: 40,000 / 30 × 56 =
    // 74,666.67.
    EXPECT_EQ(shownText(s, "severance-notice"), "74.666,67 TL");
    EXPECT_EQ(shownText(s, "severance-leave-pay"), "0,00 TL");
    // Five years after the exit date.
    EXPECT_TRUE(shownText(s, "severance-limitation").startsWith("31.07.2029"));
    EXPECT_EQ(shownText(s, "severance-total"), "256.474,89 TL");
    EXPECT_TRUE(shownByKey(s, "severance-no-ceiling"));
    // With the ceiling field empty the calculation succeeds with a notice on screen, and nothing
    // is stored.
    EXPECT_FALSE(SeveranceCeilingStore().read());

    typeInto(s, "severance-ceiling", "50.000,00");
    click(s, "severance-calc");
    EXPECT_FALSE(shownByKey(s, "severance-no-ceiling"));
    EXPECT_EQ(SeveranceCeilingStore().read(), 50000.0);

    // A failed calculation leaves the stored ceiling alone.
    typeInto(s, "severance-ceiling", "60.000,00");
    // Leave must be whole days, so 2,5 stops the calculation before the new ceiling of 60,000 is
    // saved.
    typeInto(s, "severance-leave", "2,5");
    click(s, "severance-calc");
    EXPECT_EQ(errorOf(s), "Kullanılmayan izni tam gün olarak girin.");
    EXPECT_FALSE(shownByKey(s, "severance-result"));
    EXPECT_EQ(SeveranceCeilingStore().read(), 50000.0);

    // A second screen is filled from the store, so it shows the last saved 50,000 and not the text
    // still standing in the first screen.
    auto* again = h.push(new TazminatScreen);
    EXPECT_EQ(findByKey<QLineEdit>(again, "severance-ceiling")->text(), "50.000,00");
}

TEST_F(TazminatScreenTest, RefusedCeilingWriteKeepsTheResult) {
    BoxOpenOptions options;
    // A box opened with this message refuses writes, so the calculation works but saving the
    // ceiling fails.
    options.readOnlyMessage = QStringLiteral("kutu salt okunur");
    BoxStore::openBox("be_settings", options);
    ScreenHarness h;
    auto* s = h.push(new TazminatScreen(staff()));
    typeInto(s, "severance-ceiling", "50.000,00");
    click(s, "severance-calc");
    // Waits for the message instead of reading it right after the click, as the refusal may be
    // reported later than the result.
    EXPECT_TRUE(waitFor([&] { return !h.snackTexts().isEmpty(); }));
    EXPECT_TRUE(h.snackTexts().last().startsWith("Tavan kaydedilemedi: "));
    EXPECT_EQ(shownText(s, "severance-gross"), "181.808,22 TL");  // 40.000 is under the ceiling
    EXPECT_TRUE(shownByKey(s, "severance-result"));
}

// The switch is hidden for military service, where no side owes notice pay, but its tick survives:
// back on resignation, the calculation still treats notice as given.
TEST_F(TazminatScreenTest, NoticeSwitchOnlyWithAPayerAndKeptWhileHidden) {
    BoxStore::openBox("be_settings");
    ScreenHarness h;
    auto* s = h.push(new TazminatScreen(staff()));
    EXPECT_TRUE(shownByKey(s, "severance-notice-given"));
    s->setReason(TerminationReason::resignation);
    findByKey<QCheckBox>(s, "severance-notice-given")->setChecked(true);
    s->setReason(TerminationReason::militaryService);
    EXPECT_FALSE(shownByKey(s, "severance-notice-given"));
    s->setReason(TerminationReason::resignation);
    click(s, "severance-calc");
    QStringList warning;
    // The warning is spread over several labels, so their texts are joined before the ending is
    // compared.
    for (auto* l : shownByKey(s, "severance-ineligible")->findChildren<QLabel*>()) warning << l->text();
    EXPECT_TRUE(warning.join(' ').endsWith("(4857 m.17)."));
    EXPECT_EQ(shownText(s, "severance-no-notice"), "Bildirim süresi tanındığı için ihbar tazminatı doğmaz.");
    findByKey<QCheckBox>(s, "severance-notice-given")->setChecked(false);
    click(s, "severance-calc");
    EXPECT_EQ(shownText(s, "severance-notice"), "74.666,67 TL");
    // On resignation the notice amount is shown but kept out of the total, and no severance is
    // due, so the total is zero.
    EXPECT_EQ(shownText(s, "severance-total"), "0,00 TL");
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST_F(TazminatScreenTest, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    BoxStore::openBox("be_settings");
    forEachPictureLook([&](const QString& tag, QSize size) {
        // A new window and screen for each look, so no input carries over from the picture before.
        ScreenHarness h(size);
        h.window()->show();
        auto* s = h.push(new TazminatScreen(staff()));
        typeInto(s, "severance-stamp", "7,59");
        click(s, "severance-calc");
        ScreenHarness::settle();
        h.window()->grab().save(folder + "/severance-" + tag + ".png");
    });
}
