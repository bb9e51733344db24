/*
 * Drives the patient gate, list and form screens through a real window, then checks what the user
 * reads, what the repository holds and whether the session is open. The gate stands on the first
 * page and gives its place to the list, and the form opens above the list, so a navigator depth of
 * 1 means back at the start, 2 the list and 3 the form. Time moves only when a test advances the
 * clock, which is why countdowns and idle times can be checked exactly.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "patients/patient_test_fixture.h"
#include "patients/ui/patient_form_screen.h"
#include "patients/ui/patient_gate_screen.h"
#include "patients/ui/patient_list_screen.h"
#include "support/run_task.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/chip.h"
#include "ui/kit/date_field.h"

using namespace davo;
using namespace davo::test;
using davo::testing::runTask;

namespace {

// Thirteen characters with letters in them, so it passes both set-up rules. The blank inside and
// the blanks some tests add around it count as part of the password.
const QString kPin = QStringLiteral("hasta kilidi1");

struct PatientScreensTest : PatientFixture {
    // Held by pointer so that TearDown can destroy the window and its screens at a chosen moment.
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        PatientFixture::SetUp();
        // Built after the base fixture, so the screens open on data and a lock that are already
        // prepared.
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the screens go first, while the data they may still use exists.
        harness.reset();
        PatientFixture::TearDown();
    }
    void setPin() {
        // Stores kPin and locks again, so that a gate opened next asks for the password instead of
        // showing set-up or the list.
        runTask(lock.setPin(kPin));
        PatientSession::lock();
    }
    Navigator* nav() const { return harness->navigator(); }
    QWidget* top() const { return nav()->top(); }
    // Null while another screen is on top. The tests therefore also use it as the question whether
    // the list is showing, and form() likewise.
    PatientListScreen* list() const { return qobject_cast<PatientListScreen*>(top()); }
    PatientFormScreen* form() const { return qobject_cast<PatientFormScreen*>(top()); }
    // The returned pointer is for use while the gate is on the stack; once the vault opens, the
    // list takes its place.
    PatientGateScreen* openGate() { return harness->push(new PatientGateScreen); }
    PatientListScreen* openList() {
        // With the vault already open the gate needs no password and moves on to the list by
        // itself, though not within the push, hence the wait. A list that never comes is reported
        // and null is returned, because ASSERT cannot be used in a function that returns a value.
        openWith();
        openGate();
        EXPECT_TRUE(waitFor([&] { return list() != nullptr; }));
        return list();
    }
    // Submits one password and returns the message shown for it, or an empty string when the list
    // opened.
    QString tryPin(PatientGateScreen* gate, const QString& pin) {
        QWidget* view = findByKey(gate, "patient-unlock");
        auto* error = findByKey<QLabel>(view, "pin-hata");
        // A marker no answer uses. Without it, a message left from an earlier try would end the
        // wait below before the new answer had arrived.
        error->setText("…");
        typeInto(view, "pin", pin);
        click(view, "unlock-submit");
        // Three outcomes end the wait: the list opened, a new message replaced the marker, or the
        // lockout began. list() is asked first, so the gate and its label are not touched once the
        // list has replaced them.
        waitFor([&] {
            return list() || error->text() != "…" || gate->view() == PatientGateScreen::View::locked;
        });
        return list() ? QString() : error->text();
    }
    // Labels come before buttons in the result, so the order follows the screen only where a key
    // is used by one of the two kinds.
    QStringList texts(QWidget* root, const QString& key) {
        QStringList out;
        for (auto* l : root->findChildren<QLabel*>(key)) out << l->text();
        for (auto* b : root->findChildren<QPushButton*>(key)) out << b->text();
        return out;
    }
    // Stores a patient and, when a next date is given, a visit 30 days before the start that
    // carries this date as the follow-up. Without a date the patient has no visit and is never
    // due.
    Patient patient(const QString& code, const QString& first, std::optional<QDateTime> next = std::nullopt,
                    QStringList types = {}) {
        Patient p = repo.newPatient();
        p.code = code;
        p.firstName = first;
        p.lastName = QStringLiteral("Demir");
        p.followTypes = types;
        repo.add(p);
        if (next) addVisit(p, start.addDays(-30), next);
        // Read back after the visit is added, so the caller gets the stored state and not the copy
        // made before it.
        return *repo.byId(p.id);
    }
};

}  // namespace

TEST_F(PatientScreensTest, SetUpChecksTheRulesThenTheListTakesTheGatesPlace) {
    PatientGateScreen* gate = openGate();
    ASSERT_EQ(gate->view(), PatientGateScreen::View::setup);
    QWidget* view = findByKey(gate, "patient-setup");
    // Password, repeat, and the message expected under each field. The second password is 9
    // characters with its blanks but only 5 without, and is refused, so outer blanks do not count
    // towards the length. The third differs from its repeat by one trailing blank, so blanks do
    // count in the comparison.
    const QList<std::tuple<QString, QString, QString, QString>> refusals{
        {"12345678", "12345678", "En az bir harf içermeli", ""},
        {"  abc12  ", "  abc12  ", "En az 8 karakter girin", ""},
        {kPin, kPin + " ", "", "Şifreler eşleşmiyor"},
    };
    for (const auto& [pin, repeat, first, second] : refusals) {
        // The same view is used for each row, so a message from the row before must also
        // disappear: the third row expects an empty first message.
        typeInto(view, "pin", pin);
        typeInto(view, "pin2", repeat);
        click(view, "pin-set");
        EXPECT_EQ(findByKey<QLabel>(view, "pin-hata")->text(), first);
        EXPECT_EQ(findByKey<QLabel>(view, "pin2-hata")->text(), second);
    }
    EXPECT_FALSE(lock.isPinSet());

    typeInto(view, "pin", " " + kPin);
    typeInto(view, "pin2", " " + kPin);
    QTest::keyClick(findByKey(view, "pin2"), Qt::Key_Return);  // Enter in the repeat sets it too
    ASSERT_TRUE(waitFor([&] { return list() != nullptr; }));
    EXPECT_EQ(nav()->depth(), 2);  // the gate gave its place to the list
    EXPECT_TRUE(PatientSession::isOpen());

    nav()->pop();  // back from the list: locked, and no gate in between
    ScreenHarness::settle();
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_FALSE(PatientSession::isOpen());
    EXPECT_TRUE(runTask(lock.tryUnlock(" " + kPin)));  // stored with its blanks
}

TEST_F(PatientScreensTest, SetUpOverExistingRecordsNamesThemAndAsksFirst) {
    // Leaves two records behind without any password being set, which is the case where set-up has
    // to warn before it goes on.
    openWith('o');
    patient("H-0001", "Eski");
    patient("H-0002", "Eski");
    PatientSession::lock();
    PatientRepository::clearCache();
    PatientGateScreen* gate = openGate();
    QWidget* view = findByKey(gate, "patient-setup");
    typeInto(view, "pin", kPin);
    typeInto(view, "pin2", kPin);
    QString asked;
    {
        DialogScript script;
        // The answer is queued before the click because the dialog opens and is answered while the
        // click is still running; answered() is checked right after it.
        script.then([&](QDialog& d) {
            // Joins the text of every label, so the checks below do not depend on which label
            // holds which sentence.
            for (auto* l : d.findChildren<QLabel*>()) asked += l->text();
            d.reject();
        });
        click(view, "pin-set");
        EXPECT_EQ(script.answered(), 1);
    }
    EXPECT_TRUE(asked.contains("2 hasta kaydı var"));
    EXPECT_TRUE(asked.contains("okunamaz"));
    // Refusing the question leaves the lock as it was, and the same two fields can be submitted
    // again below.
    EXPECT_FALSE(lock.isPinSet());
    {
        // A script of its own for the second click, with the opposite answer.
        DialogScript script;
        script.press("dialog-confirm");
        click(view, "pin-set");
        ASSERT_TRUE(waitFor([&] { return list() != nullptr; }));
    }
    EXPECT_EQ(patientBox().length(), 2);  // kept, though unreadable now
}

TEST_F(PatientScreensTest, WrongPasswordsCountDownThenTheLockoutShowsAndEndsByItself) {
    setPin();
    PatientGateScreen* gate = openGate();
    ASSERT_EQ(gate->view(), PatientGateScreen::View::unlock);
    // An empty field is not an attempt, so the count of free tries stays whole.
    click(findByKey(gate, "patient-unlock"), "unlock-submit");  // empty: nothing happens
    EXPECT_EQ(lock.failedAttempts(), 0);
    EXPECT_EQ(tryPin(gate, "yanlis sifre1"), "Yanlış şifre. Kalan serbest deneme: 2");
    // The right password with one blank too many is a wrong one and uses up a try.
    EXPECT_EQ(tryPin(gate, kPin + " "), "Yanlış şifre. Kalan serbest deneme: 1");
    EXPECT_EQ(tryPin(gate, "yanlis sifre1"), "Yanlış şifre. Kalan serbest deneme: 0");
    // Three tries are free and the fourth wrong one starts the lockout. The message is not checked
    // here because the gate changes to its locked view.
    tryPin(gate, "yanlis sifre1");
    EXPECT_EQ(gate->view(), PatientGateScreen::View::locked);
    auto* countdown = findByKey<QLabel>(gate, "patient-countdown");
    EXPECT_EQ(countdown->text(),
              "Çok fazla yanlış deneme. Kalan süre: 1 dakika 0 saniye");  // the clock stands still
    Clock::advance(400);  // whole seconds: 59.6 s left reads 59
    gate->refresh();
    EXPECT_EQ(countdown->text(), "Çok fazla yanlış deneme. Kalan süre: 59 saniye");
    EXPECT_FALSE(findByKey(gate, "patient-unlock")->isVisible());

    // Together with the 400 ms above, 60.4 seconds have passed, just beyond the one-minute
    // lockout.
    Clock::advance(60 * 1000);
    gate->refresh();
    EXPECT_EQ(gate->view(), PatientGateScreen::View::unlock);
    // The message of the try that caused the lockout is still there when the field returns.
    EXPECT_EQ(findByKey<QLabel>(findByKey(gate, "patient-unlock"), "pin-hata")->text(),
              "Yanlış şifre. 1 dakika kilitlendi.");

    EXPECT_EQ(tryPin(gate, kPin), "");
    EXPECT_TRUE(list());
    // A correct password clears the count, so the next mistake starts again from the full number
    // of free tries.
    EXPECT_EQ(lock.failedAttempts(), 0);
}

TEST_F(PatientScreensTest, AGateOverAnOpenVaultShowsTheListAtOnce) {
    setPin();
    EXPECT_TRUE(openList());
    // The gate is replaced and not covered: the first page and the list make two.
    EXPECT_EQ(nav()->depth(), 2);
}

TEST_F(PatientScreensTest, TheDueCardCountsAllAndListsSixUntilASearchOrFilter) {
    openWith();
    // Patients 1 to 6 are due one to six days ago and patient 7 today. Only patient 1 has
    // "Diyabet", which gives the filter below exactly one match.
    for (int i = 1; i <= 7; ++i)
        patient(QStringLiteral("H-000%1").arg(i), QStringLiteral("Hasta%1").arg(i),
                start.addDays(i == 7 ? 0 : -i), {i == 1 ? "Diyabet" : "Hipertansiyon"});
    // Due tomorrow, so it has a tile but is not counted by the card.
    patient("H-0008", "Yarın", start.addDays(1));
    PatientListScreen* l = openList();
    QWidget* card = findByKey(l, "due-card");
    ASSERT_TRUE(card);
    EXPECT_EQ(findByKey<QLabel>(card, "due-title")->text(), "Takibi gelen 7 hasta");
    const QStringList lines = texts(card, "due-line");
    ASSERT_EQ(lines.size(), 6);
    // The longest overdue comes first: the start is 10.03.2026, and six days before it is
    // 04.03.2026.
    EXPECT_EQ(lines.first(), "H-0006 · Hasta6 Demir — 04.03.2026 (gecikti)");
    EXPECT_FALSE(lines.join("|").contains("H-0007"));  // the seventh, due today, is the one left out
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 8);

    // One blank matches all eight patients, yet the card goes: what hides it is text in the field,
    // not a narrower result.
    typeInto(l, "patient-search", " ");
    EXPECT_FALSE(findByKey(l, "due-card"));
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 8);
    typeInto(l, "patient-search", "");
    ASSERT_TRUE(findByKey(l, "due-card"));
    click(l, "chip-Diyabet");
    EXPECT_FALSE(findByKey(l, "due-card"));
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 1);
    // A second click on the same chip takes the filter away again.
    click(l, "chip-Diyabet");
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 8);
}

TEST_F(PatientScreensTest, TodayIsDueWithoutBeingLateAndInactivePatientsHideOnRequest) {
    openWith();
    // Due an hour from now but on today's date, so being due is decided by the day and not by the
    // time.
    patient("H-0001", "Bugün", start.addSecs(3600));
    Patient passive = patient("H-0002", "Pasif", std::nullopt, {"Tiroid"});
    // The helper stores patients as active, so this one has to be changed and updated afterwards.
    passive.active = false;
    repo.update(passive);
    PatientListScreen* l = openList();
    EXPECT_EQ(texts(l, "due-line"), QStringList{"H-0001 · Bugün Demir — 10.03.2026"});
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 1);
    EXPECT_TRUE(findByKey(l, "chip-Tiroid"));  // the chips still know the inactive one's type
    // The action switches the inactive patients on, and its text then offers the opposite.
    l->inactiveAction()->trigger();
    EXPECT_EQ(l->inactiveAction()->text(), "Pasif hastaları gizle");
    EXPECT_EQ(l->findChildren<QWidget*>("patient-tile").size(), 2);
    EXPECT_TRUE(findByKey(l, "tile-passive"));
}

TEST_F(PatientScreensTest, AnEmptyRegisterInvitesTheFirstPatient) {
    PatientListScreen* l = openList();
    EXPECT_EQ(findByKey<QLabel>(l, "patient-empty")->text(),
              "Henüz hasta kaydı yok.\n\"Yeni hasta\" ile ilk kaydı ekleyin.");
    EXPECT_FALSE(findByKey(l, "patient-no-match"));
}

TEST_F(PatientScreensTest, PrintDefaultsAreStoredOnlyBySaving) {
    PatientListScreen* l = openList();
    {
        DialogScript script;
        // Fills a field and then rejects the dialog, so any value found in the lock afterwards
        // would have been stored too early.
        script.then([](QDialog& d) {
            DialogScript::fill(d, "f-pharmacyName", "Vazgeçilen");
            d.reject();
        });
        l->printDefaultsAction()->trigger();
    }
    EXPECT_EQ(lock.pharmacyName(), "");
    {
        DialogScript script;
        script.then([](QDialog& d) {
            // Outer blanks are removed from both names on saving, unlike those of a password.
            DialogScript::fill(d, "f-pharmacyName", "  Şifa Eczanesi ");
            DialogScript::fill(d, "f-pharmacistName", " Ecz. Ayşe Kaya");
            DialogScript::pressButton(d, "dialog-confirm");
        });
        l->printDefaultsAction()->trigger();
    }
    EXPECT_EQ(lock.pharmacyName(), "Şifa Eczanesi");
    EXPECT_EQ(lock.pharmacistName(), "Ecz. Ayşe Kaya");
}

TEST_F(PatientScreensTest, IdleTimeLocksBackToTheFirstPageButTypingCountsAsActivity) {
    click(openList(), "patient-add");
    ASSERT_TRUE(form());
    // The list looks every 15 seconds of the clock.
    Clock::advance(200 * 1000);
    typeInto(form(), "f-first", "Ali");  // typing keeps the vault open
    // 400 seconds have passed in all but only 200 since the typing. The session is still open, so
    // the idle time is counted from the last input.
    Clock::advance(200 * 1000);
    EXPECT_TRUE(PatientSession::isOpen());
    EXPECT_EQ(nav()->depth(), 3);

    // Now 500 seconds lie between the typing and the clock, which is over the limit.
    Clock::advance(300 * 1000);
    ScreenHarness::settle();
    EXPECT_FALSE(PatientSession::isOpen());
    // The form and the list below it are both gone, so no patient data stays on the stack behind a
    // locked session.
    EXPECT_EQ(nav()->depth(), 1);
}

TEST_F(PatientScreensTest, MinimisingTheWindowLocks) {
    openList();
    harness->window()->showMinimized();
    // The window's change of state may arrive through the event loop, so the lock is given up to a
    // second.
    waitFor([&] { return !PatientSession::isOpen(); }, 1000);
    EXPECT_FALSE(PatientSession::isOpen());
    EXPECT_EQ(nav()->depth(), 1);
}

TEST_F(PatientScreensTest, TheFormProposesACodeAndChecksIt) {
    openWith();
    patient("H-0003", "Var");
    openList();
    click(list(), "patient-add");
    PatientFormScreen* f = form();
    ASSERT_TRUE(f);
    // H-0003 is taken, so the next number is proposed.
    EXPECT_EQ(findByKey<QLineEdit>(f, "f-code")->text(), "H-0004");
    // Compared without outer blanks and without regard to case, this is the H-0003 already in use.
    typeInto(f, "f-code", " h-0003 ");
    typeInto(f, "f-first", " ");
    // One save reports all the faulty fields together; a first name of blanks counts as missing.
    f->save();
    EXPECT_EQ(findByKey<QLabel>(f, "f-code-hata")->text(), "Bu Hasta ID zaten kullanılıyor");
    EXPECT_EQ(findByKey<QLabel>(f, "f-first-hata")->text(), "Ad zorunlu");
    EXPECT_EQ(findByKey<QLabel>(f, "f-last-hata")->text(), "Soyad zorunlu");
    EXPECT_EQ(repo.all().size(), 1);
}

TEST_F(PatientScreensTest, TheFormStoresTypesInSelectionOrderMedicationsAndConsent) {
    openList();
    click(list(), "patient-add");
    PatientFormScreen* f = form();
    typeInto(f, "f-first", " Zeynep ");
    typeInto(f, "f-last", "Aksoy");
    // Clicked in this order to show that the stored list follows the selection: "Tiroid" before
    // "Diyabet".
    click(f, "follow-Tiroid");
    click(f, "follow-Diyabet");
    click(f, "follow-Diğer");
    // isVisibleTo asks whether the field is shown within the form, whatever the state of the
    // window around it.
    EXPECT_TRUE(findByKey(f, "f-other")->isVisibleTo(f));
    typeInto(f, "f-other", "Gut");
    // Taking the type away hides its text field. "Gut" is still typed there, but must not be
    // stored, as checked below.
    click(f, "follow-Diğer");
    EXPECT_FALSE(findByKey(f, "f-other")->isVisibleTo(f));
    // Rows 0 to 3 become a name, a row to delete, a name with a dose, and a note of blanks only.
    // Deleting row 1 moves "Glifor" up to index 1, and the blank row is dropped on saving, which
    // leaves two medications.
    for (int i = 0; i < 4; ++i) click(f, "add-med");
    typeInto(f, "med-name-0", "Euthyrox");
    typeInto(f, "med-name-1", "Silinecek");
    typeInto(f, "med-name-2", "Glifor");
    typeInto(f, "med-dose-2", "1000 mg");
    typeInto(f, "med-note-3", "   ");
    click(f, "med-delete-1");
    EXPECT_EQ(findByKey<QLineEdit>(f, "med-name-1")->text(), "Glifor");
    click(f, "f-consent");
    // Passes between the consent click and the save. The stored consent time is start plus 5
    // seconds, so it is taken when saving, not when ticking.
    Clock::advance(5000);
    click(f, "save-patient");
    ScreenHarness::settle();
    EXPECT_TRUE(list());

    const Patient p = repo.all().first();
    EXPECT_EQ(p.fullName(), "Zeynep Aksoy");
    EXPECT_EQ(p.followTypes, QStringList({"Tiroid", "Diyabet"}));
    EXPECT_EQ(p.followTypeOther, "");
    ASSERT_EQ(p.medications.size(), 2);
    EXPECT_EQ(p.medications[0].name, "Euthyrox");
    EXPECT_EQ(p.medications[1].dose, "1000 mg");
    EXPECT_EQ(*p.consentAt, start.addSecs(5));
}

TEST_F(PatientScreensTest, GoingBackChangesNothingAndAFailedSaveCanBeTriedAgain) {
    openWith();
    patient("H-0001", "Ali");
    PatientListScreen* l = openList();
    QTest::mouseClick(l->findChild<QWidget*>("patient-tile"), Qt::LeftButton);
    click(top(), "edit-patient");  // the tile opens the patient's file, its pencil the form
    PatientFormScreen* f = form();
    ASSERT_TRUE(f);
    typeInto(f, "f-first", "Değişti");
    click(f, "f-consent");
    // Leaves the form without saving and returns to the patient's file; the second pop below
    // returns to the list.
    nav()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(repo.all().first().firstName, "Ali");
    EXPECT_FALSE(repo.all().first().consentAt);
    nav()->pop();
    ScreenHarness::settle();

    QTest::mouseClick(list()->findChild<QWidget*>("patient-tile"), Qt::LeftButton);
    click(top(), "edit-patient");
    f = form();
    typeInto(f, "f-first", "Veli");
    // Closing the storage under the open form makes the next write fail.
    patientBox().close();
    click(f, "save-patient");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    // After the failure the same form is still on top and its button works again, so the typed
    // input is not lost.
    EXPECT_TRUE(findByKey<QPushButton>(f, "save-patient")->isEnabled());
    EXPECT_EQ(form(), f);
}

TEST_F(PatientScreensTest, EscAsksBeforeDiscardingTypedInput) {
    PatientListScreen* l = openList();
    // One script serves the whole test, so its counts at the end cover every dialog that appeared.
    DialogScript script;
    // Esc in a field of the form, the window active again after any question.
    const auto esc = [&](const QString& field) {
        harness->window()->activateWindow();
        // A failed ASSERT in here leaves only this lambda; the test itself goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(harness->window()));
        QTest::keyClick(findByKey(form(), field), Qt::Key_Escape);
        ScreenHarness::settle();
    };

    // Nothing typed: Esc leaves without a word.
    click(l, "patient-add");
    ASSERT_TRUE(form());
    esc("f-first");
    EXPECT_EQ(top(), l);
    EXPECT_TRUE(script.seen().isEmpty());

    // A name and a birth date typed: Esc asks, and Enter answers "Vazgeç" and keeps all of it.
    click(l, "patient-add");
    PatientFormScreen* f = form();
    typeInto(f, "f-first", "Ayşe");
    typeInto(f, "date-field-text", "12.03.1961");
    QString asked;
    script.then([&](QDialog& d) {
        asked = DialogScript::textOf(d, "dialog-message");
        // Enter goes to the dialog itself and not to a named button, so this checks which answer
        // is the default.
        QTest::keyClick(&d, Qt::Key_Return);
    });
    esc("date-field-text");
    EXPECT_EQ(asked, "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
    // Fatal on purpose: the lines below read fields of f, which must still be the open form.
    ASSERT_EQ(form(), f);
    EXPECT_EQ(findByKey<QLineEdit>(f, "f-first")->text(), "Ayşe");
    EXPECT_EQ(f->findChild<DateField*>()->value(), QDate(1961, 3, 12));

    // Choosing to leave leaves, and stores nothing.
    script.press("dialog-leave");
    esc("f-first");
    EXPECT_EQ(top(), l);
    EXPECT_EQ(script.answered(), 2);
    // No dialog came beyond the two that had an answer waiting.
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(repo.all().isEmpty());
}

TEST_F(PatientScreensTest, Pictures) {
    // Comes first, so that an ordinary run opens no screen here. The test checks nothing by itself
    // and only saves pictures.
    SKIP_UNLESS_PICTURES();
    openGate();
    saveScreenshots(harness->window(), "patient-setup", 900);
    // This gate shows set-up because no password exists yet. It is removed because openList pushes
    // a gate of its own.
    nav()->pop();
    ScreenHarness::settle();
    openWith();
    // One patient two days late, one due today and one due in 12 days, so the picture shows each
    // state of the list.
    Patient p = patient("H-0001", "Ayşe", start.addDays(-2), {"Hipertansiyon", "Diyabet"});
    p.birthDate = QDate(1956, 5, 1);
    repo.update(p);
    patient("H-0002", "Mehmet", start, {"Astım / KOAH"});
    patient("H-0003", "Fatma", start.addDays(12), {"Antikoagülan (INR)"});
    openList();
    saveScreenshots(harness->window(), "patient-list", 720);
    click(list(), "patient-add");
    saveScreenshots(harness->window(), "patient-form", 900);
    nav()->pop();
    nav()->pop();
    ScreenHarness::settle();
    // Set only now, so that the last gate shows the password field instead of set-up.
    setPin();
    openGate();
    saveScreenshots(harness->window(), "patient-gate", 720);
}
