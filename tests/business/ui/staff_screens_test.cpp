/*
 * Drives the staff list, its add dialog, the staff card and the leave list and form through real
 * widgets, then checks what reached the repositories and what the screens show. Each test fills
 * the boxes, opens a screen in a harness, queues a script step for a dialog before the click that
 * opens it, and lets the event loop settle before looking at results. The repositories in the
 * fixture and the screens share the same opened boxes, so either side sees what the other wrote.
 * The clock is pinned, because leave balances and length of service depend on today.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "business/leave_record_repository.h"
#include "business/staff_member.h"
#include "business/statutory_leave_rules.h"
#include "business/ui/business_ui.h"
#include "business/ui/leave_record_form_screen.h"
#include "business/ui/leave_record_list_screen.h"
#include "business/ui/staff_card_screen.h"
#include "business/ui/staff_list_screen.h"
#include "calculators/severance_ceiling_store.h"
#include "calculators/ui/tazminat_screen.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Expected balances are worked out from this day: a hire date of 1 March 2022 has three completed
// years on it, one of 1 September 2024 has none.
const QDateTime kNow(QDate(2025, 4, 1), QTime(10, 0));

// Midnight matters: the dates the dialog saves are compared with these values for equality, so a
// different time of day would fail the check.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Fixture that gives each test its own opened boxes and a fixed clock. The harness is not built in
// SetUp, since tests choose their own window size and usually store records before opening a
// screen.
struct StaffScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    StaffRepository staff;
    LeaveRecordRepository leaves;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // The base set-up runs first, then the boxes are opened, because both the repositories and
        // the screens read from them as soon as a test starts.
        for (const QString& box : {StaffRepository::kBox, LeaveRecordRepository::kBox,
                                   DashboardVisibilityRepository::kBox, QStringLiteral("be_settings")})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
    }
    // The harness goes first, so no widget is still alive while the base class takes down the
    // storage. Left to the fixture's destructor, it would outlive that step.
    void TearDown() override {
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // Replaces the harness on each call: the new one is built, then the previous one is destroyed
    // with its navigator. Treat a screen from an earlier call as gone. The result of the push is
    // not available here, so pick-mode tests push through the navigator themselves.
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    // Adds a member who is still employed and has no gross salary: the exit date (seventh
    // argument) and the salary (ninth) stay empty. Tests that need a severance estimate call
    // staff.add directly.
    StaffMember hired(const QString& name, QDateTime hire, int days = 14) {
        return staff.add(name, days, {}, {}, {}, hire, {}, {}, {});
    }
    QWidget* top() const { return harness->navigator()->top(); }
    // Runs several rounds, since work done in one round, such as closing a dialog, can queue more
    // work, such as reloading a list, for the next.
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    // Gives an empty string both for an absent label and for an empty one. Checks on whether a
    // label exists must use findByKey instead.
    static QString textOf(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString();
    }
};

}  // namespace

TEST_F(StaffScreensTest, DialogChecksTheEntitlementAndClearsTheExitDate) {
    auto* screen = open(new StaffListScreen);
    EXPECT_EQ(screen->list()->appBar()->title(), "Personel Listesi");
    DialogScript script;
    // Queued before the click below, so that it is ready when the dialog opens.
    script.then([](QDialog& d) {
        // The cast is unchecked, so this step must only meet the staff dialog.
        auto& dialog = static_cast<StaffDialog&>(d);
        EXPECT_EQ(dialog.titleLabel()->text(), "Yeni Personel");
        EXPECT_EQ(DialogScript::textOf(d, "f-personel-izin-hakki"), "14");
        DialogScript::fill(d, "f-personel-ad", "Ayşe Kaya");
        // A negative, a fractional and an empty entitlement are each refused with the same
        // message, and the dialog stays open for the next try.
        for (const QString bad : {"-1", "12,5", ""}) {
            DialogScript::fill(d, "f-personel-izin-hakki", bad);
            DialogScript::pressButton(d, "dialog-confirm");
            EXPECT_TRUE(d.isVisible()) << bad.toStdString();
            EXPECT_EQ(DialogScript::textOf(d, "f-personel-izin-hakki-hata"), "Geçerli bir gün sayısı girin");
        }
        // Zero is the lowest accepted entitlement. It must be stored as 0 and not fall back to the
        // 14 the dialog starts with.
        DialogScript::fill(d, "f-personel-izin-hakki", "0");
        // The hire date reaches back to 1950.
        dialog.hireField()->setValue(QDate(1960, 5, 2));
        // With the salary, the hire date and the exit date all given, the estimate appears. No
        // ceiling is stored in this test, hence the wording "tavansız".
        DialogScript::fill(d, "f-personel-maas", "30.000,00");
        dialog.leftSwitch()->setChecked(true);
        dialog.exitField()->setValue(QDate(2024, 12, 31));
        dialog.refresh();
        EXPECT_TRUE(DialogScript::textOf(d, "personel-kidem-tahmin").startsWith("Tahminî kıdem yükü: "));
        EXPECT_TRUE(DialogScript::textOf(d, "personel-kidem-tahmin").contains(", tavansız;"));
        // Off and on again: the exit date is gone; saving with the switch off stores none.
        dialog.leftSwitch()->setChecked(false);
        dialog.leftSwitch()->setChecked(true);
        // Switching off clears the field itself and does not merely hide it, so the estimate gives
        // way to the text that lists what it needs.
        EXPECT_FALSE(dialog.exitField()->value().has_value());
        EXPECT_EQ(DialogScript::textOf(d, "personel-kidem-tahmin"),
                  "Tazminat hesaplanabilmesi için işe giriş tarihi, çıkış tarihi ve brüt maaş girilmelidir.");
        // The date is filled in again and the switch turned off just before saving, so a date left
        // over in the field would show up in the stored member.
        dialog.exitField()->setValue(QDate(2024, 12, 31));
        dialog.leftSwitch()->setChecked(false);
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen->list(), "liste-ekle");
    settleAll();
    // Stops the test here if nothing was saved, since the next line reads the first element.
    ASSERT_EQ(staff.all().size(), 1);
    const StaffMember saved = staff.all()[0];
    EXPECT_EQ(saved.annualLeaveEntitlementDays, 0);
    EXPECT_EQ(saved.hireDate, day(1960, 5, 2));
    EXPECT_EQ(saved.grossSalary, 30000.0);
    EXPECT_FALSE(saved.terminationDate.has_value());
    EXPECT_EQ(screen->members().size(), 1);
}

TEST_F(StaffScreensTest, AFailedWriteKeepsTheDialogAndItsInput) {
    auto* screen = open(new StaffListScreen);
    // Declared before the script because the step writes to it by reference; locals are destroyed
    // in reverse order, so it outlives the step.
    QString kept;
    DialogScript script;
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "f-personel-ad", "Gama");
        // Closing the box under the open dialog makes the coming save fail. The dialog must
        // survive that, so the typed name is read while it is still open.
        BoxStore::box(StaffRepository::kBox).close();
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_TRUE(d.isVisible());
        kept = DialogScript::textOf(d, "f-personel-ad");
    });
    click(screen->list(), "liste-ekle");
    settleAll();
    EXPECT_EQ(kept, "Gama");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().first().startsWith("Kaydedilemedi: "));
}

TEST_F(StaffScreensTest, CeilingWarningFollowsTheStoredCeiling) {
    // Three full years, from 1 January 2022 to 31 December 2024, at 30.000 TL give 3 x 30.000 =
    // 90.000 TL while no ceiling is stored.
    staff.add("Eski Kalfa", 14, {}, {}, {}, day(2022, 1, 1), day(2024, 12, 31), {}, 30000.0);
    hired("Yeni Kalfa", day(2024, 9, 1));
    auto* screen = open(new StaffListScreen);
    EXPECT_NE(findByKey<QWidget>(screen, "staff-ceiling-warning"), nullptr);
    const QList<QWidget*> rows = screen->list()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(textOf(rows[0], "personel-alt").contains("Tahminî kıdem yükü: 90.000,00 TL"));
    // The ceiling is below the salary, so it takes its place: 3 x 25.000 = 75.000 TL. The screen
    // is reloaded by hand, as the write goes past it.
    SeveranceCeilingStore().write(25000);
    screen->reload();
    EXPECT_EQ(findByKey<QWidget>(screen, "staff-ceiling-warning"), nullptr);
    // The rows are fetched again because the list taken above dates from before the reload.
    EXPECT_TRUE(
        textOf(screen->list()->rows()[0], "personel-alt").contains("75.000,00 TL · tahmin — ayrıntı için"));
}

TEST_F(StaffScreensTest, PickModeReturnsANewMemberAtOnce) {
    hired("Beta", day(2020, 1, 1));
    harness = std::make_unique<ScreenHarness>(QSize(700, 800));
    auto* screen = new StaffListScreen(true);
    // Pushed directly to keep the future, which finishes with the id of the chosen member.
    QFuture<QVariant> result = harness->navigator()->push(screen);
    ScreenHarness::settle();
    EXPECT_EQ(screen->list()->appBar()->title(), "Personel Seç");
    EXPECT_NE(findByKey<QLabel>(screen->list()->rows()[0], "personel-sec"), nullptr);
    DialogScript script;
    script.then([](QDialog& d) {
        DialogScript::fill(d, "f-personel-ad", " Yeni Eleman ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen->list(), "liste-ekle");
    settleAll();
    // result() on an unfinished future would block, so the test must stop here if the screen has
    // not returned.
    ASSERT_TRUE(result.isFinished());
    const std::optional<StaffMember> added = staff.byId(result.result().toString());
    ASSERT_TRUE(added.has_value());
    // The name was typed with a space at each end; it is stored trimmed.
    EXPECT_EQ(added->fullName, "Yeni Eleman");
}

TEST_F(StaffScreensTest, LeaveListKeepsTheRecordsOfADeletedMember) {
    const StaffMember gone = hired("Mehmet", day(2020, 1, 1));
    // The leave record refers to the member by id only as far as the heading is concerned: once
    // the member is deleted, the name can no longer be looked up.
    leaves.add(gone.id, LeaveType::yillik, day(2025, 3, 3), day(2025, 3, 5), true, {});
    auto* screen = open(new LeaveRecordListScreen);
    EXPECT_EQ(screen->list()->appBar()->title(), "Personel İzin Takibi");
    EXPECT_EQ(textOf(screen->list()->rows()[0], "kayit-baslik"), "Mehmet · Yıllık İzin");

    // Delete the member from the staff list reached through the title bar.
    click(screen->list()->appBar(), "izin-personel-listesi");
    settleAll();
    auto* list = qobject_cast<StaffListScreen*>(top());
    ASSERT_NE(list, nullptr);
    DialogScript script;
    script.then([](QDialog& d) {
        bool noted = false;
        // The note is looked for at the end of the dialog's labels, because the text before it
        // depends on the member.
        for (const QLabel* l : d.findChildren<QLabel*>())
            noted = noted ||
                    l->text().endsWith("\n\nBu personelin geçmiş izin kayıtları listede kalmaya devam eder.");
        EXPECT_TRUE(noted);
        DialogScript::pressButton(d, "dialog-confirm");
    });
    list->list()->rows()[0]->findChild<EntityRowActions*>()->choose("Sil");
    settleAll();
    EXPECT_TRUE(staff.all().isEmpty());
    // The test makes no reload call after going back, so the leave list has to refresh itself to
    // show the changed heading.
    harness->navigator()->pop();
    settleAll();
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows()[0].heading, "Bilinmeyen personel · Yıllık İzin");
    // The line about the leave year is left out for an unknown member, as there is no hire date to
    // work from.
    EXPECT_FALSE(screen->rows()[0].yearLine.has_value());

    // Its form opens with no member chosen and refuses to save until one is.
    screen->openForm(screen->rows()[0].record);
    settleAll();
    auto* form = qobject_cast<LeaveRecordFormScreen*>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->selectedStaffId().has_value());
    // The record already has both dates, so the member check is what stops this save.
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().last(), "Lütfen personel seçin.");
}

TEST_F(StaffScreensTest, LeaveFormCountsDaysAndChecksTheOrder) {
    const StaffMember ayse = hired("Ayşe", day(2021, 3, 10));
    auto* form = open(new LeaveRecordFormScreen(std::nullopt, ayse.id));
    EXPECT_EQ(form->selectedStaffId(), ayse.id);
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().last(), "Lütfen başlangıç ve bitiş tarihini seçin.");
    // With the end before the start there is no count to show: the text is empty, the label is
    // hidden and the save is refused.
    form->setDates(QDate(2025, 10, 28), QDate(2025, 10, 27));
    EXPECT_TRUE(form->dayCountText().isEmpty());
    // isVisibleTo asks about visibility relative to the form, so the answer does not depend on
    // whether the window itself is on screen.
    EXPECT_FALSE(findByKey<QLabel>(form, "izin-gun-sayisi")->isVisibleTo(form));
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().last(), "Bitiş tarihi başlangıçtan önce olamaz.");
    form->setDates(QDate(2025, 10, 28), QDate(2025, 10, 29));
    // Of the two days, 29 October is a public holiday and drops out, while the eve on the 28th
    // still counts as one day. Without the exclusion both count.
    EXPECT_EQ(form->dayCountText(), "Kullanılan gün sayısı: 1 gün");
    findByKey<QCheckBox>(form, "izin-tatil-dus")->setChecked(false);
    EXPECT_EQ(textOf(form, "izin-gun-sayisi"), "Kullanılan gün sayısı: 2 gün");
    // Left-out bayram days whose dates are estimates are named under the count.
    findByKey<QCheckBox>(form, "izin-tatil-dus")->setChecked(true);
    EXPECT_FALSE(findByKey<QLabel>(form, "izin-tahmini-bayram")->isVisibleTo(form));
    form->setDates(QDate(2033, 12, 19), QDate(2033, 12, 25));
    // Seven calendar days, Monday to Sunday, leave 4, so three drop out. The 25th is a Sunday, and
    // it must not be subtracted twice if it is a holiday as well.
    EXPECT_EQ(textOf(form, "izin-gun-sayisi"), "Kullanılan gün sayısı: 4 gün");
    EXPECT_TRUE(findByKey<QLabel>(form, "izin-tahmini-bayram")->isVisibleTo(form));
    EXPECT_TRUE(textOf(form, "izin-tahmini-bayram").contains("23.12.2033"));
    // With nothing left out, the note about estimated dates has no days to name and hides.
    findByKey<QCheckBox>(form, "izin-tatil-dus")->setChecked(false);
    EXPECT_FALSE(findByKey<QLabel>(form, "izin-tahmini-bayram")->isVisibleTo(form));
    form->setDates(QDate(2025, 10, 28), QDate(2025, 10, 29));
    findByKey<QCheckBox>(form, "ana-sayfada-goster")->setChecked(false);
    form->form()->save();
    settleAll();
    const QList<LeaveRecord> all = leaves.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_FALSE(all[0].excludeSundaysAndHolidays);
    // Unticking the dashboard box is recorded separately from the leave record, under the id with
    // the prefix "izin_".
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden("izin_" + all[0].id));
}

TEST_F(StaffScreensTest, CardShowsLengthOfServiceForEachHireDate) {
    // Only completed months count. From 15 March 2020 to 10 June 2025 are 5 years and 2 months, as
    // the third month ends on 15 June. Whole years drop the month part, and a hire today reads "0
    // ay".
    const struct {
        QDateTime hire;
        QString text;
    } cases[] = {{day(2020, 3, 15), "5 yıl 2 ay"},
                 {day(2025, 3, 15), "2 ay"},
                 {day(2022, 6, 10), "3 yıl"},
                 {day(2025, 6, 10), "0 ay"}};
    // Overrides the day from SetUp and must come before the cards are opened, as they work out the
    // service from the clock.
    Clock::setNow(QDateTime(QDate(2025, 6, 10), QTime(9, 0)));
    for (const auto& c : cases) {
        const StaffMember m = hired("Kişi", c.hire);
        auto* card = open(new StaffCardScreen(m.id));
        const QList<QLabel*> labels = findByKey<QWidget>(card, "staff-card-summary")->findChildren<QLabel*>();
        bool found = false;
        for (const QLabel* l : labels) found = found || l->text().endsWith(" · kıdem: " + c.text);
        EXPECT_TRUE(found) << c.text.toStdString();
    }
}

TEST_F(StaffScreensTest, CardOfAFirstYearMemberWithAnAdvance) {
    const StaffMember m = staff.add("Elif", 12, {}, {}, {}, day(2024, 9, 1), {}, day(1990, 1, 1), 40000.0);
    // Monday to Wednesday, three days. No year is completed yet, so nothing is earned and the
    // balance is 0 - 3 = -3. The two days of type rapor below are listed under their own type and
    // leave the balance alone.
    leaves.add(m.id, LeaveType::yillik, day(2025, 2, 3), day(2025, 2, 5), true, QString("kısa"));
    leaves.add(m.id, LeaveType::rapor, day(2025, 3, 3), day(2025, 3, 4), true, {});
    auto* card = open(new StaffCardScreen(m.id));
    auto* remaining = findByKey<QLabel>(card, "staff-card-remaining");
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->text(), "-3 gün");
    EXPECT_EQ(remaining->palette().color(QPalette::WindowText), currentTheme().scheme.error);
    EXPECT_EQ(textOf(card, "staff-card-advance-warning"),
              "Kullanılan izin hak edilenden fazla: 3 gün avans izin görünüyor.");
    // Before the first anniversary the statutory minimum is not yet known: no warning.
    EXPECT_EQ(findByKey<QWidget>(card, "staff-card-statutory-warning"), nullptr);
    EXPECT_EQ(textOf(card, "staff-card-type-yillik-value"), "3 gün · 3 gün");
    EXPECT_EQ(textOf(card, "staff-card-type-rapor-value"), "2 gün · 2 gün");
    EXPECT_EQ(findByKey<QWidget>(card, "staff-card-no-hire"), nullptr);

    auto* rules = findByKey<CollapsibleSection>(card, "staff-card-statutory");
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->isExpanded());
    rules->setExpanded(true);
    // Keys count from 1 and the rule list from 0. The loop needs at least 20 rules in the list.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(textOf(rules, QStringLiteral("staff-card-rule-%1").arg(i)),
                  statutoryLeaveRules()[i - 1].title);
    EXPECT_TRUE(textOf(rules, "staff-card-source").startsWith("Kaynak: mevzuat.gov.tr"));

    // The severance calculator opens filled in, with no leave days left to pay.
    EXPECT_EQ(card->severancePrefill().unusedLeaveDays, 0);
    EXPECT_EQ(card->severancePrefill().exitDate, kNow.date());
    click(card, "staff-card-severance");
    settleAll();
    EXPECT_NE(qobject_cast<TazminatScreen*>(top()), nullptr);
}

TEST_F(StaffScreensTest, CardStatutoryWarningAndLeaveAddedFromTheCard) {
    // An entitlement of 12 is below the statutory 14, so 14 is used for each of the three
    // completed years: 3 x 14 = 42.
    const StaffMember m = hired("Can", day(2022, 3, 1), 12);
    auto* card = open(new StaffCardScreen(m.id));
    EXPECT_EQ(textOf(card, "staff-card-statutory-warning"),
              "YASAL ASGARİ 14 GÜN — girilen hak (12 gün) bunun altında; hesapta yasal asgari sayıldı.");
    EXPECT_EQ(textOf(card, "staff-card-remaining"), "42 gün");
    EXPECT_EQ(textOf(card, "staff-card-no-records"), "Bu personel için izin kaydı yok.");

    // A form left without saving causes no reload; a saved one shows at once.
    click(card, "staff-card-add-leave");
    settleAll();
    harness->navigator()->pop();
    settleAll();
    EXPECT_NE(findByKey<QWidget>(card, "staff-card-no-records"), nullptr);
    click(card, "staff-card-add-leave");
    settleAll();
    auto* form = qobject_cast<LeaveRecordFormScreen*>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->selectedStaffId(), m.id);
    // Monday to Friday, five days, which takes the balance from 42 to 37.
    form->setDates(QDate(2025, 3, 10), QDate(2025, 3, 14));
    form->form()->save();
    settleAll();
    // Saving closes the form on its own and returns to the card.
    EXPECT_EQ(top(), card);
    ASSERT_EQ(card->records().size(), 1);
    EXPECT_NE(findByKey<QWidget>(card, "staff-card-leave-" + card->records()[0].id), nullptr);
    EXPECT_EQ(textOf(card, "staff-card-used-value"), "5 gün");
    EXPECT_EQ(textOf(card, "staff-card-remaining"), "37 gün");
}

TEST_F(StaffScreensTest, MissingMemberAndRegisteredWaysIn) {
    // No member has this id; the card must show a message in place of its content.
    auto* card = open(new StaffCardScreen("yok"));
    EXPECT_EQ(textOf(card, "staff-card-missing"), "Personel kaydı bulunamadı.");

    // Fills registries that are not part of the fixture, so they are cleared at the end to keep
    // them from carrying over into other tests. The EXPECT checks let the test reach that point
    // even after a mismatch.
    registerBusinessUi();
    // The factory's widget is pushed to no navigator, so the test holds and deletes it.
    std::unique_ptr<QWidget> fromSearch(ToolScreens::titleScreen("Personel")());
    EXPECT_NE(qobject_cast<StaffListScreen*>(fromSearch.get()), nullptr);
    std::unique_ptr<QWidget> leaveList(ToolScreens::titleScreen("Personel İzin Takibi")());
    EXPECT_NE(qobject_cast<LeaveRecordListScreen*>(leaveList.get()), nullptr);
    std::unique_ptr<QWidget> byKey(ModuleScreens::make("leave-records"));
    EXPECT_NE(qobject_cast<LeaveRecordListScreen*>(byKey.get()), nullptr);
    ToolScreens::clear();
    ModuleScreens::clear();
}

TEST_F(StaffScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const StaffMember ayse =
        staff.add("Ayşe Kaya", 14, QString("0532 111 22 33"), QString("1234567"), QString("Sabah vardiyası"),
                  day(2019, 3, 1), {}, day(1988, 4, 12), 42000.0);
    staff.add("Mehmet Demir", 14, {}, {}, {}, day(2022, 1, 1), day(2024, 12, 31), {}, 30000.0);
    const StaffMember elif = staff.add("Elif Yıldız", 14, {}, {}, {}, day(2024, 9, 1), {}, {}, {});
    leaves.add(ayse.id, LeaveType::yillik, day(2025, 3, 24), day(2025, 4, 1), true, QString("Memleket"));
    leaves.add(ayse.id, LeaveType::rapor, day(2025, 1, 13), day(2025, 1, 14), false, {});
    leaves.add(elif.id, LeaveType::yillik, day(2025, 2, 3), day(2025, 2, 5), true, {});
    auto* list = open(new StaffListScreen);
    saveScreenshots(harness->window(), "personel_listesi", 800);
    DialogScript script;
    script.then([](QDialog& d) {
        static_cast<StaffDialog&>(d).leftSwitch()->setChecked(true);
        // Captured from within the step, while the dialog is still open.
        saveScreenshots(&d, "personel_dialog", 900);
    });
    list->list()->rows()[2]->findChild<EntityRowActions*>()->choose("Düzenle");
    settleAll();
    open(new LeaveRecordListScreen);
    saveScreenshots(harness->window(), "izin_listesi", 800);
    auto* card = open(new StaffCardScreen(ayse.id));
    findByKey<CollapsibleSection>(card, "staff-card-statutory")->setExpanded(true);
    saveScreenshots(harness->window(), "personel_karti", 1400);
    open(new StaffCardScreen(elif.id));
    saveScreenshots(harness->window(), "personel_karti_ilk_yil", 1100);
    open(new LeaveRecordFormScreen(std::nullopt, ayse.id));
    saveScreenshots(harness->window(), "izin_formu", 900);
}
