/*
 * Follows the pharmacy task checklist through its day view, its edit mode and the task form. Tasks
 * and the ticks of each day live in two separate boxes, which the fixture opens in a temporary
 * folder. The clock decides which day the checklist opens on, so a test that needs another day
 * sets it before open(). Changes made in the repository directly show up after load(), while
 * saving or deleting in the form brings the checklist up to date by itself.
 */
#include "pharmacy/ui/pharmacy_tasks_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/box_store.h"
#include "pharmacy/pharmacy_task_repository.h"
#include "pharmacy/ui/pharmacy_task_form_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

struct PharmacyTasksScreenTest : DavoTest {
    QTemporaryDir dir;
    PharmacyTaskRepository repo;
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyTaskRepository::kTasksBox);
        BoxStore::openBox(PharmacyTaskRepository::kDoneBox);
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));  // a Wednesday
    }
    void TearDown() override {
        harness.reset();
        DavoTest::TearDown();
    }
    // The returned checklist stays valid while a form lies on top of it, so tests can look at its
    // tasks from behind the form.
    PharmacyTasksScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
        return harness->push(new PharmacyTasksScreen);
    }
    // Searches the screen on top: the checklist, or the form while that is open. A missing label
    // gives an empty string.
    QString text(const QString& key) const {
        auto* l = findByKey<QLabel>(harness->navigator()->top(), key);
        return l ? l->text() : QString();
    }
    // Null when the form is not on top, which the tests use to tell that it has closed.
    PharmacyTaskFormScreen* form() const {
        return qobject_cast<PharmacyTaskFormScreen*>(harness->navigator()->top());
    }
    // One round can queue work for the next, for example when a save closes the form and the
    // checklist then loads again.
    void settleAll() {
        for (int i = 0; i < 3; ++i) ScreenHarness::settle();
    }
};

}  // namespace

TEST_F(PharmacyTasksScreenTest, EmptyDayOffersTheSuggestionsOnce) {
    auto* screen = open();
    EXPECT_EQ(text("is-bos"), "Bu güne düşen iş yok.");
    EXPECT_EQ(text("is-gun"), "Bugün · 5 Mart 2025 · Çarşamba");
    click(screen, "is-onerileri");
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "16 iş eklendi. İstemediklerinizi silebilirsiniz.");
    // Wednesday the 5th: the daily, the six workdays tasks, the weekly one of day 3 and the
    // monthly one of the 5th.
    EXPECT_EQ(screen->tasks().size(), 9);
    EXPECT_EQ(text("is-sayac"), "9 işin 0 tanesi tamam");
    // The suggestions are offered on an empty day, so the button goes once tasks are listed.
    EXPECT_EQ(findByKey<QWidget>(screen, "is-onerileri"), nullptr);

    // Every task switched off: the day is empty again, and nothing is left to suggest.
    for (PharmacyTask t : repo.all()) {
        t.active = false;
        repo.save(t);
    }
    // The tasks were switched off behind the screen's back, so it has to be told to read them
    // again.
    screen->load();
    click(screen, "is-onerileri");
    settleAll();
    // Tasks that are switched off still count as being in the list. Asking for the suggestions
    // again neither adds them twice nor switches them on.
    EXPECT_EQ(harness->snackTexts().value(1), "Önerilen işlerin hepsi zaten listenizde.");

    // Edit mode lists them all, marked as switched off.
    click(screen, "is-tumu");
    // In edit mode `tasks()` holds all stored tasks instead of those of one day. Their cards have
    // `tanim-` keys, and the heading with the date is gone.
    EXPECT_EQ(screen->tasks().size(), 16);
    const PharmacyTask first = screen->tasks().first();
    auto* card = findByKey<QWidget>(screen, "tanim-" + first.id);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(findByKey<QLabel>(card, "tanim-alt")->text().endsWith(" · kapalı"));
    EXPECT_EQ(findByKey<QWidget>(screen, "is-gun"), nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    settleAll();
    ASSERT_NE(form(), nullptr);
    EXPECT_FALSE(findByKey<QCheckBox>(form(), "is-acik")->isChecked());
}

TEST_F(PharmacyTasksScreenTest, DaysRollOverAndTicksStayOnTheirDay) {
    // The last day of a month, so that one step forward has to change the month as well.
    Clock::setNow(QDateTime(QDate(2025, 1, 31), QTime(9, 0)));
    const PharmacyTask daily = repo.add("Soğuk zincir", {}, TaskRepeat::daily, TaskTime::morning, 1, 1);
    const PharmacyTask work = repo.add("Kasa", "  ", TaskRepeat::workdays, TaskTime::evening, 1, 1);
    auto* screen = open();
    EXPECT_EQ(text("is-gun"), "Bugün · 31 Ocak 2025 · Cuma");
    click(screen, "is-sonraki-gun");
    EXPECT_EQ(text("is-gun"), "1 Şubat 2025 · Cumartesi");
    click(screen, "is-sonraki-gun");  // a Sunday: the workdays task is missing
    EXPECT_EQ(screen->tasks().size(), 1);
    click(screen, "is-onceki-gun");
    // Saturday 1 February counts as a workday here: both tasks are listed, one in the morning and
    // one in the evening, so the section for the day in between is absent.
    ASSERT_EQ(screen->tasks().size(), 2);
    EXPECT_NE(findByKey<QWidget>(screen, "is-bolum-morning"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "is-bolum-day"), nullptr);

    auto* card = findByKey<QWidget>(screen, "is-" + work.id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(findByKey<QWidget>(card, "is-not"), nullptr);  // a blank note is not shown
    findByKey<QCheckBox>(card, "is-isaret")->click();
    EXPECT_EQ(screen->doneIds(), QList<QString>{work.id});
    EXPECT_EQ(text("is-sayac"), "2 işin 1 tanesi tamam");
    // The card is looked up again instead of using the earlier pointer, so the check also holds if
    // ticking builds the cards anew.
    EXPECT_TRUE(findByKey<QLabel>(findByKey<QWidget>(screen, "is-" + work.id), "is-ad")->font().strikeOut());
    // A tick of a task not listed that day does not count.
    repo.toggle("baska", QDate(2025, 2, 1));
    screen->load();
    EXPECT_EQ(text("is-sayac"), "2 işin 1 tanesi tamam");
    click(screen, "is-sonraki-gun");
    click(screen, "is-sonraki-gun");  // Monday 3 February: nothing ticked yet
    // The workdays task is listed again, but Saturday's tick does not carry over: ticks are kept
    // by date.
    EXPECT_EQ(text("is-sayac"), "2 işin 0 tanesi tamam");
    EXPECT_EQ(repo.doneOn(QDate(2025, 2, 1)), (QList<QString>{work.id, "baska"}));
    Q_UNUSED(daily);
}

TEST_F(PharmacyTasksScreenTest, FormChecksSwapsFieldsAndSaves) {
    auto* screen = open();
    click(screen, "is-ekle");
    settleAll();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(findByKey<QWidget>(form(), "is-sil"), nullptr);
    // Saving with an empty title must show the error and leave the form open.
    click(form(), "is-kaydet");
    settleAll();
    EXPECT_EQ(text("f-is-baslik-hata"), "İş adı gerekli.");
    ASSERT_NE(form(), nullptr);

    // Weekly shows the weekday, monthly the day of the month, once the date.
    auto* repeat = findByKey<QComboBox>(form(), "is-tekrar");
    // Setting the index from code does not emit `activated`, which Qt sends for a choice by the
    // user, so it is sent by hand.
    auto choose = [](QComboBox* box, int i) {
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    };
    // The entries count from zero, so 2 is weekly and 3 is monthly. Fields of the other kinds are
    // hidden.
    choose(repeat, 2);
    EXPECT_TRUE(findByKey<QWidget>(form(), "is-haftagun")->isVisibleTo(form()));
    EXPECT_FALSE(findByKey<QWidget>(form(), "is-aygunu")->isVisibleTo(form()));
    choose(findByKey<QComboBox>(form(), "is-haftagun"), 4);  // Friday, kept after switching
    choose(repeat, 3);
    EXPECT_FALSE(findByKey<QWidget>(form(), "is-haftagun")->isVisibleTo(form()));
    EXPECT_TRUE(findByKey<QWidget>(form(), "is-aygunu")->isVisibleTo(form()));
    // Index 4 is the fifth day of the month. Index 4 of the weekday box above is Friday, stored as
    // 5 because weekdays count from 1.
    choose(findByKey<QComboBox>(form(), "is-aygunu"), 4);
    EXPECT_FALSE(findByKey<DateField>(form(), "is-tarih")->isVisibleTo(form()));

    typeInto(form(), "is-baslik", "  Sarf kontrolü ");
    click(form(), "is-kaydet");
    // Checked before any events are handled: the button shows the saving text at once, and the
    // write finishes while settling.
    EXPECT_EQ(findByKey<QPushButton>(form(), "is-kaydet")->text(), "Kaydediliyor…");
    settleAll();
    EXPECT_EQ(form(), nullptr);
    const QList<PharmacyTask> all = repo.all();
    ASSERT_EQ(all.size(), 1);
    // The blanks around the typed title are gone.
    EXPECT_EQ(all[0].title, "Sarf kontrolü");
    EXPECT_EQ(all[0].repeat, TaskRepeat::monthly);
    // The weekday is saved although a monthly task does not use it, so hidden fields keep their
    // values. The time of day was not touched and is the form's default.
    EXPECT_EQ(all[0].weekday, 5);
    EXPECT_EQ(all[0].monthDay, 5);
    EXPECT_EQ(all[0].time, TaskTime::day);
    // The checklist reloads after the save: the 5th of the month is today.
    EXPECT_EQ(screen->tasks().size(), 1);
}

TEST_F(PharmacyTasksScreenTest, RefusedWriteKeepsTheFormAndDeleteClearsTicks) {
    const PharmacyTask t = repo.add("Kasa", "say", TaskRepeat::daily, TaskTime::day, 1, 1);
    // A tick on the day before, to see later that deleting the task also clears ticks on other
    // days.
    repo.toggle(t.id, QDate(2025, 3, 4));
    auto* screen = open();
    click(findByKey<QWidget>(screen, "is-" + t.id), "is-duzenle");
    settleAll();
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(findByKey<QCheckBox>(form(), "is-acik")->isChecked());
    typeInto(form(), "is-baslik", "Kasa sayımı");

    // The tasks box goes away: the write fails, the form stays with its input.
    BoxStore::box(PharmacyTaskRepository::kTasksBox).close();
    click(form(), "is-kaydet");
    settleAll();
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(harness->snackTexts().value(0).startsWith("Kaydedilemedi: "));
    EXPECT_EQ(findByKey<QLineEdit>(form(), "is-baslik")->text(), "Kasa sayımı");
    // The button is back to its normal text, so saving can be tried again.
    EXPECT_EQ(findByKey<QPushButton>(form(), "is-kaydet")->text(), "Kaydet");
    // The checklist still shows what is stored.
    EXPECT_EQ(screen->tasks().value(0).title, "Kasa");

    // With the box open again the stored task is there to delete. The dialog's answer is prepared
    // before the click that opens it.
    BoxStore::openBox(PharmacyTaskRepository::kTasksBox);
    DialogScript dialogs;
    dialogs.press("dialog-confirm");
    click(form(), "is-sil");
    settleAll();
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(dialogs.answered(), 1);
    EXPECT_TRUE(repo.all().isEmpty());
    EXPECT_TRUE(repo.doneOn(QDate(2025, 3, 4)).isEmpty());
    EXPECT_TRUE(screen->tasks().isEmpty());
    EXPECT_EQ(text("is-bos"), "Bu güne düşen iş yok.");
}

// Pictures for looking at the screens by eye (runs only with DAVO_SCREENSHOTS set to a folder).
TEST_F(PharmacyTasksScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    // Fills the day first, because the first task is taken from the list below and that list must
    // not be empty.
    repo.seedSuggested();
    auto* screen = open();
    const PharmacyTask first = screen->tasks().first();
    findByKey<QCheckBox>(findByKey<QWidget>(screen, "is-" + first.id), "is-isaret")->click();
    forEachPictureLook(
        [&](const QString& tag, QSize size) {
            harness->window()->resize(size);
            settleAll();
            harness->window()->grab().save(folder + "/tasks-day-" + tag + ".png");
            // Switches to edit mode for the next two pictures. The same button at the end switches
            // back, so that the next look starts from the day view again.
            click(screen, "is-tumu");
            settleAll();
            harness->window()->grab().save(folder + "/tasks-all-" + tag + ".png");
            // The ninth card in edit mode opens the form. It is closed again with pop() before the
            // next look.
            QTest::mouseClick(findByKey<QWidget>(screen, "tanim-" + screen->tasks().value(8).id),
                              Qt::LeftButton);
            settleAll();
            harness->window()->grab().save(folder + "/task-form-" + tag + ".png");
            harness->navigator()->pop();
            settleAll();
            click(screen, "is-tumu");
        },
        {.height = 820});
}
