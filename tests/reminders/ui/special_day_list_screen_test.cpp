/*
 * Drives the special day list and its forms as real widgets, over a box store kept in a temporary
 * directory. The fixture prepares the boxes and fixes the clock, then a test calls open(), pushes
 * forms on the same harness and clicks widgets by key. The screens and the fixture's repositories
 * share the store, so a record saved by a form can be read back here. Records added after open()
 * show up once the list is reloaded.
 */
#include "reminders/ui/special_day_list_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/special_day_repository.h"
#include "reminders/special_tracking_type_repository.h"
#include "reminders/ui/special_day_form_screen.h"
#include "reminders/ui/special_tracking_type_list_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/date_field.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// The expected ages, remaining days and year choices below are worked out from this moment, so
// changing it means recalculating them.
const QDateTime kNow(QDate(2025, 6, 15), QTime(10, 0));

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct SpecialDayScreenTest : DavoTest {
    QTemporaryDir dir;
    SpecialDayRepository days;
    BirthdayRepository birthdays;
    // Null until open() runs, so a test has to call open() before it pushes a form.
    std::unique_ptr<ScreenHarness> harness;

    // The order matters: the store needs its directory before a box can be opened, and the default
    // tracking types are seeded once their box is open.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const QString& box : {SpecialDayRepository::kBox, BirthdayRepository::kBox,
                                   SpecialTrackingTypeRepository::kBox, DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        SpecialTrackingTypeRepository::seedDefaultsIfEmpty();
        Clock::setNow(kNow);
    }
    void TearDown() override {
        // The widgets go first, while the store and the clock are still as the test set them up;
        // the temporary directory outlives both steps.
        harness.reset();
        DavoTest::TearDown();
    }
    SpecialDayListScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
        return harness->push(new SpecialDayListScreen);
    }
    // Finds a row by object name, which is "kayit-" plus the reminder id. That id carries a prefix
    // for the kind, such as "ozelgun_" for special days. Gives nullptr when the list has no such
    // row.
    static QWidget* card(SpecialDayListScreen* s, const QString& reminderId) {
        for (QWidget* row : s->list()->rows())
            if (row->objectName() == "kayit-" + reminderId) return row;
        return nullptr;
    }
    // Needs an existing card that contains the label, because the lookup result is dereferenced
    // directly.
    static QString subtitle(QWidget* card) { return findByKey<QLabel>(card, "kart-alt")->text(); }
    // Returns the stored record, whose id the tests need to find its card or its box entry.
    SpecialDay add(SpecialDay draft) { return days.add(draft); }
};

// Leaves the year and the period fields unset; tests that depend on them fill them in afterwards.
SpecialDay draft(const QString& title, SpecialDayRepeatMode mode, int d = 1, int m = 1) {
    SpecialDay s;
    s.title = title;
    s.repeatMode = mode;
    s.day = d;
    s.month = m;
    return s;
}

}  // namespace

TEST(SpecialDayRepetition, Texts) {
    ScopedClock clock(kNow);
    SpecialDay s = draft("x", SpecialDayRepeatMode::periodic);
    s.periodInterval = 3;
    s.periodUnit = PeriodUnit::hafta;
    EXPECT_EQ(repetitionText(s), "Her 3 Hafta'da bir");
    // Without a unit the text falls back to days. The suffix stays 'da whatever the unit is.
    s.periodUnit.reset();
    EXPECT_EQ(repetitionText(s), "Her 3 Gün'da bir");
    // The draft has no year yet, so the text takes 2025 from the clock; a stored year wins as soon
    // as it is set.
    s.repeatMode = SpecialDayRepeatMode::oneTime;
    EXPECT_EQ(repetitionText(s), "2025");
    s.year = 2027;
    EXPECT_EQ(repetitionText(s), "2027");
    // The year 2027 is still set here, but a yearly day ignores it.
    s.repeatMode = SpecialDayRepeatMode::yearly;
    EXPECT_EQ(repetitionText(s), "Her yıl tekrar eder");
}

TEST_F(SpecialDayScreenTest, CardsCakeMarkAndPastOneTimeDay) {
    auto* screen = open();
    EXPECT_EQ(findByKey<QLabel>(screen, "liste-bos")->text(), "Henüz özel gün ya da doğum günü eklenmedi.");
    // The two birthdays sit on either side of the cake limit: 22 June is 7 days after 15 June and
    // gets the mark, 23 June is 8 days away and does not.
    const Birthday seven = birthdays.add(day(1980, 6, 22), "Yedi Gün");
    const Birthday eight = birthdays.add(day(1990, 6, 23), "Sekiz Gün");
    // With no year set, 1 March counts as 1 March 2025, which is already past on 15 June.
    const SpecialDay gone = add(draft("Kongre", SpecialDayRepeatMode::oneTime, 1, 3));
    SpecialDay med = draft("Vitamin", SpecialDayRepeatMode::periodic);
    // Counting 3 days at a time from 10 June gives 13 June and then 16 June, so the next
    // occurrence is tomorrow.
    med.periodStartDate = day(2025, 6, 10);
    med.periodUnit = PeriodUnit::gun;
    med.periodInterval = 3;
    med.note = "Sabah aç karnına";
    med.trackingTypeId = SpecialTrackingTypeRepository().all().last().id;  // "İlaç"
    add(med);
    screen->reload();
    ASSERT_EQ(screen->list()->rows().size(), 4);
    EXPECT_EQ(screen->list()->rows()[0]->objectName(), "kayit-ozelgun_" + gone.id);
    // 2025 - 1980 = 45, but the birthday is still a week away, so the current age is 44 and 45 is
    // the age to come.
    EXPECT_EQ(subtitle(card(screen, seven.reminderId())),
              "Doğum günü · 22 Haziran 1980 · Şu an 44 yaşında\nBir sonraki: 22 Haziran 2025 (7 gün sonra, "
              "45 yaşında "
              "olacak) 🎂");
    EXPECT_FALSE(subtitle(card(screen, eight.reminderId())).contains("🎂"));
    QWidget* goneCard = card(screen, gone.reminderId());
    EXPECT_EQ(subtitle(goneCard), "1 Mart · 2025 · Geçti");
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(goneCard->graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.6);
    EXPECT_EQ(subtitle(screen->list()->rows()[1]),
              "İlaç · 16 Haziran · Her 3 Gün'da bir · Yarın\nSabah aç karnına");
    // Neither the title nor the note contains this word, so the hit comes from the tracking type
    // name. It also shows that a lower-case i finds the Turkish capital İ.
    screen->list()->setQuery("ilaç");
    EXPECT_EQ(screen->list()->shownIndexes(), QList<int>({1}));
    screen->list()->setQuery("");

    // The kind filter shortens rows() itself, whereas the text search above is checked through
    // shownIndexes().
    click(screen, "tur-dogumGunu");
    EXPECT_EQ(screen->list()->rows().size(), 2);
    // With a filter the add button opens that kind's form without asking.
    DialogScript dialogs;
    click(screen, "liste-ekle");
    ScreenHarness::settle();
    EXPECT_TRUE(dialogs.seen().isEmpty());
    EXPECT_TRUE(qobject_cast<BirthdayFormScreen*>(harness->navigator()->top()));
}

TEST_F(SpecialDayScreenTest, EditingPeriodicIntoYearlyClearsTheUnusedValues) {
    SpecialDay med = draft("İlaç", SpecialDayRepeatMode::periodic);
    med.periodStartDate = day(2025, 6, 1);
    med.periodUnit = PeriodUnit::hafta;
    med.periodInterval = 2;
    // Takes back the stored copy, so the form edits the existing record by its id.
    med = add(med);
    open();
    auto* form = harness->push(new SpecialDayFormScreen(med));
    click(form, "ozel-tekrar-0");
    EXPECT_EQ(form->repeatMode(), SpecialDayRepeatMode::yearly);
    click(form, "form-kaydet");
    // Saving closes the form. The pointer is only compared and not followed, since the form may be
    // gone by then.
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() != form; }));
    // Reads the raw map to see what was written, without a repository's conversion in between.
    // isNull() accepts a missing key as well as a stored null.
    const QVariantMap stored = BoxStore::box(SpecialDayRepository::kBox).get(med.id).toMap();
    EXPECT_EQ(stored.value("repeatMode"), "yearly");
    EXPECT_TRUE(stored.value("periodStartDate").isNull());
    EXPECT_TRUE(stored.value("periodUnit").isNull());
    EXPECT_TRUE(stored.value("year").isNull());
    // The interval is kept although the start date and the unit are cleared.
    EXPECT_EQ(stored.value("periodInterval"), 2);
}

TEST_F(SpecialDayScreenTest, YearChoicesAndAStoredYearOutsideThem) {
    open();
    auto* fresh = harness->push(new SpecialDayFormScreen(std::nullopt));
    // With the clock in 2025 the choices start five years back, at 2020, and the current year is
    // preselected.
    EXPECT_EQ(fresh->yearChoice()->count(), 26);
    EXPECT_EQ(fresh->yearChoice()->currentText(), "2025");
    EXPECT_EQ(fresh->yearChoice()->itemText(0), "2020");
    harness->navigator()->pop();
    SpecialDay old = draft("Mezuniyet", SpecialDayRepeatMode::oneTime, 20, 6);
    // 2001 lies before the first choice, so the form adds it as a 27th entry. Without it, saving
    // an untouched form would change the year.
    old.year = 2001;
    old = add(old);
    auto* form = harness->push(new SpecialDayFormScreen(old));
    EXPECT_EQ(form->yearChoice()->count(), 27);
    EXPECT_EQ(form->yearChoice()->currentText(), "2001");
    click(form, "form-kaydet");
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() != form; }));
    EXPECT_EQ(days.all()[0].year, 2001);
}

TEST_F(SpecialDayScreenTest, ANewTrackingTypeIsSelectedAtOnce) {
    open();
    auto* form = harness->push(new SpecialDayFormScreen(std::nullopt));
    EXPECT_EQ(form->selectedTrackingTypeId(), std::nullopt);
    DialogScript dialogs;
    // The answer is queued before the clicks that lead to the dialog, so it is ready when the
    // dialog opens.
    dialogs.then([](QDialog& d) {
        DialogScript::fill(d, "f-tur-adi", "Tansiyon ölçümü");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(form, "ozel-yeni-takip");
    auto* pick = dynamic_cast<SpecialTrackingTypeListScreen*>(harness->navigator()->top());
    ASSERT_TRUE(pick);
    click(pick->scaffold(), "liste-ekle");
    // Saving the new type is enough: the form receives its id without a further tap in the type
    // list.
    ASSERT_TRUE(waitFor([&] { return form->selectedTrackingTypeId().has_value(); }));
    EXPECT_EQ(SpecialTrackingTypeRepository().byId(form->selectedTrackingTypeId())->name, "Tansiyon ölçümü");
    EXPECT_EQ(findByKey<QComboBox>(form, "ozel-takip")->currentText(), "Tansiyon ölçümü");
}

TEST_F(SpecialDayScreenTest, BirthdaySavedWithTheSwitchOffIsHidden) {
    open();
    auto* form = harness->push(new BirthdayFormScreen(std::nullopt));
    typeInto(form, "f-dogum-ad", "Ayşe Kaya");
    click(form, "form-kaydet");
    // A name alone is not enough: the first save is refused with this message and the form stays
    // open for the rest of the test.
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen doğum tarihini seçin.");
    DialogScript dialogs;
    // Confirms the date dialog without choosing a day, so the field takes the dialog's initial
    // date, which is the clock's day, 15 June 2025.
    dialogs.then([](QDialog& d) { DialogScript::pressButton(d, "dialog-confirm"); });
    findByKey<DateField>(form, "dogum-tarih")->field()->click();
    // The switch starts on, so one click turns it off.
    findByKey<QAbstractButton>(form, "ana-sayfada-goster")->click();
    click(form, "form-kaydet");
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() != form; }));
    const QList<Birthday> all = birthdays.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].birthDate, day(2025, 6, 15));
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden(all[0].reminderId()));
}
