/*
 * Drives the appointment list and its form as widgets over repositories kept in a temporary
 * directory, with the clock pinned. A test usually writes records first and then opens the screen,
 * or calls reload() after writing behind an open one; the checks read label texts, row properties
 * and menu entries found by object name. Control also runs the other way: clicks lead through
 * menus, sheets and forms to writes that the tests read back from the repositories. Sheets and
 * dialogs are answered by a DialogScript, which has to exist before the click that opens them.
 */
#include "reminders/ui/appointment_list_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/box_store.h"
#include "reminders/appointment_repository.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/appointment_form_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/date_time_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Relative dates below count from this moment: addDays(-2) is 13 June 2025 at 10:00, the very date
// and time the past card is expected to show.
const QDateTime kNow(QDate(2025, 6, 15), QTime(10, 0));

// gtest builds a new fixture for each test, so each one starts with its own empty directory. The
// directory is a member and is removed only after TearDown() has run. The harness stays null until
// open() makes it.
struct AppointmentScreenTest : DavoTest {
    QTemporaryDir dir;
    AppointmentRepository general;
    DoctorAppointmentRepository doctor;
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        // The store needs its directory before a box can be opened. The visibility box is opened
        // along with the two appointment boxes because saving a form also records whether the
        // appointment shows on the home page.
        BoxStore::init(dir.path());
        for (const QString& box : {AppointmentRepository::kBox, DoctorAppointmentRepository::kBox,
                                   DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        // Pinned before a test adds records or opens a screen, so that both work from the same
        // now. A test that needs another hour sets it again itself.
        Clock::setNow(kNow);
    }
    void TearDown() override {
        // The harness and its screens go before the base class's teardown, not after it.
        harness.reset();
        DavoTest::TearDown();
    }
    // Makes a new harness on each call, so screens taken from an earlier one must not be used
    // afterwards. Records that should be listed from the start are added before this call.
    AppointmentListScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
        return harness->push(new AppointmentListScreen);
    }
    static QString emptyText(AppointmentListScreen* s) { return findByKey<QLabel>(s, "liste-bos")->text(); }
    // Rows are matched by the reminder id, not the bare record id: an ordinary appointment with id
    // 7 has the reminder id randevu_7 and the row name kayit-randevu_7. The result is null when
    // the row is not listed, so assert on it before reading from it.
    static QWidget* card(AppointmentListScreen* s, const QString& reminderId) {
        for (QWidget* row : s->list()->rows())
            if (row->objectName() == "kayit-" + reminderId) return row;
        return nullptr;
    }
    static QString subtitle(QWidget* card) { return findByKey<QLabel>(card, "kart-alt")->text(); }
    static EntityRowActions* menu(QWidget* card) { return card->findChild<EntityRowActions*>(); }
};

}  // namespace

TEST_F(AppointmentScreenTest, EmptyTextsAndThePastCard) {
    auto* screen = open();
    EXPECT_EQ(emptyText(screen), "Henüz randevu eklenmedi.");
    // isVisibleTo() tells whether the widget would show if the screen did, so the answer does not
    // hang on the window being on display. With no records there is nothing to filter by kind.
    EXPECT_FALSE(findByKey<QWidget>(screen, "tur-hepsi")->isVisibleTo(screen));

    // Both records lie in the past, so the list has appointments but no upcoming ones. That calls
    // for another text than an empty register does, and the past card counts 2.
    const Appointment old = general.add("Eski toplantı", kNow.addDays(-2));
    general.add("Daha eski", kNow.addDays(-9));
    screen->reload();
    EXPECT_EQ(emptyText(screen), "Yaklaşan randevu yok.");
    EXPECT_TRUE(screen->list()->rows().isEmpty());
    EXPECT_EQ(findByKey<QLabel>(screen, "gecmis-randevular-metni")->text(), "Geçmiş Randevular (2)");

    // Opening the past card puts its rows into the same list that was empty a moment ago.
    click(screen, "gecmis-randevular");
    ASSERT_EQ(screen->list()->rows().size(), 2);
    QWidget* past = card(screen, "randevu_" + old.id);
    ASSERT_TRUE(past);
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(past->graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.6);
    EXPECT_EQ(subtitle(past), "Randevu · 13 Haziran 2025 · 10:00");
    // Only editing and deleting are left for a past appointment; Ertele is offered further down
    // for an upcoming one.
    EXPECT_EQ(menu(past)->entries(), QStringList({"Düzenle", "Sil"}));

    // The doctor kind has neither upcoming nor past entries: the past card goes, the text changes.
    click(screen, "tur-doktor");
    EXPECT_FALSE(findByKey<QWidget>(screen, "gecmis-randevular")->isVisibleTo(screen));
    EXPECT_EQ(emptyText(screen), "Bu türde randevu yok.");
    // One past doctor record brings the card back. It counts 1 and not 3 because the kind filter
    // is still set, and the row is listed at once because the card was opened earlier.
    doctor.add(kNow.addDays(-1), "Şehir Hastanesi");
    screen->reload();
    EXPECT_EQ(findByKey<QLabel>(screen, "gecmis-randevular-metni")->text(), "Geçmiş Randevular (1)");
    EXPECT_EQ(screen->list()->rows().size(), 1);
}

TEST_F(AppointmentScreenTest, RowsAreHighlightedWithinTwoOrFourHours) {
    struct Case {
        int minutes;
        bool isDoctor;
        bool urgent;
    };
    // Each kind is tried one minute inside its limit and exactly on it: 120 minutes for an
    // ordinary appointment, 240 for a doctor's. The limit itself is outside, so 119 and 239 are
    // urgent while 120 and 240 are not.
    const Case cases[] = {{119, false, true}, {120, false, false}, {239, true, true}, {240, true, false}};
    QStringList ids;
    // The ids are gathered in the order of the cases, so ids[i] belongs to cases[i] although two
    // repositories hand them out.
    for (const Case& c : cases)
        ids << (c.isDoctor ? doctor.add(kNow.addSecs(c.minutes * 60), "Hastane").reminderId()
                           : general.add("Toplantı", kNow.addSecs(c.minutes * 60)).reminderId());
    auto* screen = open();
    for (int i = 0; i < 4; ++i) {
        QWidget* row = card(screen, ids[i]);
        ASSERT_TRUE(row) << ids[i].toStdString();
        // A property that was never set reads as false, so it is the two true cases that prove the
        // highlight is there.
        EXPECT_EQ(row->property("urgent").toBool(), cases[i].urgent) << cases[i].minutes;
    }
    // 119 minutes after 10:00 is 11:59 on the same day, hence the closing Bugün.
    EXPECT_EQ(subtitle(card(screen, ids[0])), "Randevu · 15 Haziran 2025 · 11:59 · Bugün");
    EXPECT_EQ(menu(card(screen, ids[0]))->entries(), QStringList({"Düzenle", "Ertele", "Sil"}));
    // A doctor's appointment has no Ertele even while it is still ahead.
    EXPECT_EQ(menu(card(screen, ids[2]))->entries(), QStringList({"Düzenle", "Sil"}));
}

TEST_F(AppointmentScreenTest, SnoozeSheet) {
    // Overrides the 10:00 set in SetUp(). The appointment below is then eleven hours away, on the
    // next calendar day, which gives it the Yarın mark.
    Clock::setNow(QDateTime(QDate(2025, 6, 15), QTime(22, 0)));
    const Appointment a =
        general.add("Eczacı odası", QDateTime(QDate(2025, 6, 16), QTime(9, 0)), "Oda başkanı");
    auto* screen = open();
    QStringList offered;
    {
        // Scripted before choose(), so that the sheet finds its answer waiting; the checks after
        // the block rely on the sheet being done with.
        DialogScript dialogs;
        dialogs.then([&](QDialog& d) {
            EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Hatırlatmayı Ertele");
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->objectName().startsWith("sheet-option-")) offered << b->text();
            // Options are numbered from 0: 1 is Yarın here, and 3 is the extra entry in the second
            // sheet.
            DialogScript::pressButton(d, "sheet-option-1");
        });
        menu(card(screen, a.reminderId()))->choose("Ertele");
    }
    EXPECT_EQ(offered, QStringList({"1 saat sonra", "Yarın", "1 hafta sonra"}));
    // The day is added to the present moment, not to the appointment: 15 June 22:00 becomes 16
    // June 22:00. That is thirteen hours after the appointment itself, and it is accepted.
    EXPECT_EQ(general.all()[0].snoozedUntil, QDateTime(QDate(2025, 6, 16), QTime(22, 0)));
    EXPECT_EQ(subtitle(card(screen, a.reminderId())),
              "Randevu · Oda başkanı · 16 Haziran 2025 · 09:00 · Yarın\nErtelendi: 16 Haziran 2025 · 22:00");

    // Once the snooze has passed there is no mark, but it can still be taken off.
    Appointment stale = general.all()[0];
    // An hour before kNow is 09:00, while this test's clock stands at 22:00, so the snooze ran out
    // thirteen hours ago.
    general.snoozeUntil(stale, kNow.addSecs(-3600));
    screen->reload();
    EXPECT_FALSE(subtitle(card(screen, a.reminderId())).contains("Ertelendi"));
    // Without this the second sheet's texts would follow the first three, and index 3 would hold
    // "1 saat sonra".
    offered.clear();
    {
        DialogScript dialogs;
        dialogs.then([&](QDialog& d) {
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->objectName().startsWith("sheet-option-")) offered << b->text();
            DialogScript::pressButton(d, "sheet-option-3");
        });
        menu(card(screen, a.reminderId()))->choose("Ertele");
    }
    // value() gives an empty string when the sheet has only three options, so a missing entry
    // fails the check instead of reading out of range.
    EXPECT_EQ(offered.value(3), "Ertelemeyi kaldır");
    EXPECT_EQ(general.all()[0].snoozedUntil, std::nullopt);
}

TEST_F(AppointmentScreenTest, AddAsksForTheKindUnlessAFilterIsSet) {
    // An empty list hides the kind filter; this record is there so that it can be clicked further
    // down.
    general.add("Var olan", kNow.addDays(3));
    auto* screen = open();
    {
        DialogScript dialogs;
        dialogs.then([](QDialog& d) { d.findChild<QPushButton*>("ekle-doktor")->click(); });
        click(screen, "liste-ekle");
        ScreenHarness::settle();
        EXPECT_EQ(dialogs.seen(), QStringList({"ekle-secimi"}));
    }
    EXPECT_TRUE(qobject_cast<DoctorAppointmentFormScreen*>(harness->navigator()->top()));
    harness->navigator()->pop();
    ScreenHarness::settle();
    click(screen, "tur-randevu");
    {
        // A script without steps only watches: with the kind already chosen, no sheet may come up.
        DialogScript dialogs;
        click(screen, "liste-ekle");
        ScreenHarness::settle();
        EXPECT_TRUE(dialogs.seen().isEmpty());
    }
    EXPECT_TRUE(qobject_cast<AppointmentFormScreen*>(harness->navigator()->top()));
}

// Letters typed the moment a new appointment opens land whole in its first field, before the event
// loop turns even once: opened straight away, opened through the kind sheet, and with the focus
// put somewhere else that takes no typing (the bar's arrow) at first.
TEST_F(AppointmentScreenTest, TheFirstKeystrokesOfANewAppointmentArrive) {
    auto* screen = open();
    QWidget* window = harness->window();
    window->activateWindow();
    // Keyboard focus belongs to the active window, so no key is sent before the window has become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Each key reaches whatever holds the focus then, as the window system's do; after a sheet
    // closes, the field the window gives the focus back to.
    const auto typeNow = [&] {
        // keyClick() takes a single char, so the text has to stay ASCII; a Turkish letter would go
        // out as two separate bytes.
        for (const char c : QByteArray("Dis hekimi")) {
            QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget();
            QTest::keyClick(to ? to : window, c);
        }
    };
    // Another screen on top yields a readable text instead of a null pointer, so the comparison
    // fails with a clear message.
    const auto title = [&] {
        auto* f = qobject_cast<AppointmentFormScreen*>(harness->navigator()->top());
        return f ? findByKey<QLineEdit>(f, "f-randevu-baslik")->text() : QString("(no form)");
    };
    // The form holds typed text, so leaving it asks first and the script confirms. A failed ASSERT
    // in here ends only this lambda; the test itself goes on.
    const auto back = [&] {
        DialogScript leave;
        leave.press("dialog-leave");
        harness->navigator()->maybePop();
        ScreenHarness::settle();
        ASSERT_EQ(harness->navigator()->top(), screen);
    };

    // Through the kind sheet.
    {
        DialogScript dialogs;
        dialogs.then(
            [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("ekle-randevu"), Qt::LeftButton); });
        QTest::mouseClick(findByKey(screen, "liste-ekle"), Qt::LeftButton);
        typeNow();
    }
    EXPECT_EQ(title(), "Dis hekimi");
    back();

    // Straight away, with the kind chosen in the list.
    click(screen, "tur-randevu");
    // No settle() between the click and the keys: a turn of the event loop at this point would
    // hide a form that takes the focus too late.
    QTest::mouseClick(findByKey(screen, "liste-ekle"), Qt::LeftButton);
    typeNow();
    EXPECT_EQ(title(), "Dis hekimi");
    back();

    // The focus on the bar's arrow at first: the letters go to the field all the same.
    QTest::mouseClick(findByKey(screen, "liste-ekle"), Qt::LeftButton);
    findByKey(harness->navigator()->top(), "app-bar-back")->setFocus();
    typeNow();
    ScreenHarness::settle();
    EXPECT_EQ(title(), "Dis hekimi");
}

TEST_F(AppointmentScreenTest, NewAppointmentSavedWithTheSwitchOffIsHiddenAtOnce) {
    auto* screen = open();
    auto* form = harness->push(new AppointmentFormScreen(std::nullopt));
    typeInto(form, "f-randevu-baslik", "Vergi dairesi");
    click(form, "form-kaydet");
    // A title alone is not enough: the first save is refused with a message, and the form stays
    // open to be completed.
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen randevu tarih ve saatini seçin.");
    findByKey<DateTimeField>(form, "randevu-tarih")->setValue(kNow.addDays(1));
    // The pickers start at that value; confirming both steps hands it to the form.
    {
        DialogScript dialogs;
        dialogs.then([](QDialog& d) { DialogScript::pressButton(d, "dialog-confirm"); }).then([](QDialog& d) {
            DialogScript::pressButton(d, "dialog-confirm");
        });
        findByKey<DateTimeField>(form, "randevu-tarih")->field()->click();
    }
    // The switch starts on, so a single click turns it off.
    findByKey<QAbstractButton>(form, "ana-sayfada-goster")->click();
    click(form, "form-kaydet");
    // The list coming back on top is the sign that the save went through; the repository is read
    // only after that.
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() == screen; }));
    const QList<Appointment> all = general.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].title, "Vergi dairesi");
    // A field left blank is stored as no value, not as an empty string.
    EXPECT_EQ(all[0].personOrInstitution, std::nullopt);
    EXPECT_TRUE(DashboardVisibilityRepository().isHidden(all[0].reminderId()));
}

TEST_F(AppointmentScreenTest, AFailedSaveKeepsTheFormWithTheMessage) {
    const Appointment a = general.add("Noter", kNow.addDays(1));
    open();
    auto* form = harness->push(new AppointmentFormScreen(a));
    // Closed only after the form is up, so the form opens as usual and the save is what meets the
    // closed box.
    BoxStore::box(AppointmentRepository::kBox).close();
    click(form, "form-kaydet");
    ASSERT_TRUE(waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    // Only the beginning is compared, as the rest depends on the failure.
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    EXPECT_EQ(harness->navigator()->top(), form);
}

TEST_F(AppointmentScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    // Ninety minutes is inside the two-hour limit, so the picture includes a highlighted row
    // beside two plain ones.
    general.add("Muhasebeci ile görüşme", kNow.addSecs(90 * 60));
    general.add("Depo temsilcisi", kNow.addDays(3));
    doctor.add(kNow.addDays(1), "Şehir Hastanesi");
    AppointmentListScreen* s = open();
    (void)s;
    saveScreenshots(harness->window(), "randevular", 700);
}
