#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QWindow>

#include "app/ui/shell/davo_app.h"
#include "app/ui/shell/kabuk.h"
#include "app/ui/shell/root_gate.h"
#include "core/document_store.h"
#include "kb/menu_search_controller.h"
#include "kb/ui/kb_openers.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "patients/ui/patient_form_screen.h"
#include "patients/ui/patient_gate_screen.h"
#include "patients/ui/patient_list_screen.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/pictures.h"
#include "support/pinned_clock.h"
#include "support/run_task.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/navigator.h"
#include "ui/kit/text_form_field.h"

using namespace davo;
using namespace davo::test;
using davo::testing::runTask;

namespace {

const QString kPin = QStringLiteral("hasta kilidi1");
const QString kPatientTool = QStringLiteral("yan-arac-HASTA TAKİP ASİSTANI");

// The program's window with a logged-in pharmacist, the sample knowledge base and the patient
// boxes; the clock pinned so that only the test moves it.
struct LeavingFormsTest : ShellFixture {
    std::unique_ptr<DavoApp> window;

    void SetUp() override {
        ShellFixture::SetUp();
        BoxStore::openBox("user_activity");
        BoxOpenOptions options;
        options.encryptionKey = QByteArray(32, 'b');
        for (const char* name : {PatientLockRepository::kBoxName, PatientRepository::kPatientsBox,
                                 PatientRepository::kVisitsBox})
            BoxStore::openBox(QString::fromLatin1(name), options);
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        KbScreens::resetForTests();
        pinClock();
        addUser("eczaci");
        settings().put("disclaimer_accepted_version", 1);
        login("eczaci");
        window = std::make_unique<DavoApp>();
        window->resize(1300, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ScreenHarness::settle();
    }
    void TearDown() override {
        window.reset();
        ScreenHarness::settle();
        KbScreens::resetForTests();
        PatientSession::lock();
        PatientRepository::clearCache();
        ShellFixture::TearDown();
    }

    Kabuk* shell() const { return window->findChild<Kabuk*>(); }
    Navigator* nav() const { return shell()->innerNavigator(); }
    QStringList routes() const { return nav()->routeNames(); }
    PatientFormScreen* form() const { return qobject_cast<PatientFormScreen*>(nav()->top()); }
    int patientScreensAlive() const {
        return int(window->findChildren<PatientFormScreen*>().size() +
                   window->findChildren<PatientListScreen*>().size());
    }
    int storedPatients() const { return int(BoxStore::box(PatientRepository::kPatientsBox).keys().size()); }

    void setLockPassword() {
        runTask(PatientLockRepository().setPin(kPin));
        PatientSession::lock();
    }
    // Hasta Takip Asistanı from the side menu, through the lock password when it is asked.
    void openPatients() {
        click(shell(), kPatientTool);
        ScreenHarness::settle();
        if (auto* gate = qobject_cast<PatientGateScreen*>(nav()->top());
            gate && gate->view() == PatientGateScreen::View::unlock) {
            QWidget* view = findByKey(gate, "patient-unlock");
            typeInto(view, "pin", kPin);
            click(view, "unlock-submit");
        }
        // The lock password's key is derived on a worker, which takes its time on a busy machine.
        ASSERT_TRUE(waitFor([&] { return qobject_cast<PatientListScreen*>(nav()->top()) || form(); }, 30000));
    }
    // A new patient's form with a name typed, key by key.
    PatientFormScreen* typedForm() {
        openPatients();
        click(nav()->top(), "patient-add");
        ScreenHarness::settle();
        PatientFormScreen* f = form();
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        typeInto(f, "f-first", "Ayşe");
        typeInto(f, "f-last", "Demir");
        return f;
    }
    static QString typedName(QWidget* f) { return findByKey<QLineEdit>(f, "f-first")->text(); }
    void closeWindow() {
        window->windowHandle()->close();
        ScreenHarness::settle();
    }
    // The window with the dialog drawn over its middle, as the user sees them.
    QImage withDialog(QDialog& dialog) const {
        dialog.adjustSize();
        ScreenHarness::settle();
        QImage shot = window->grab().toImage();
        const QImage box = dialog.grab().toImage();
        QPainter painter(&shot);
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 80));
        painter.drawImage((shot.width() - box.width()) / 2, (shot.height() - box.height()) / 2, box);
        return shot;
    }
};

}  // namespace

// The header's power icon with a typed patient form: the log-out asks about the form first;
// "Vazgeç" keeps the form and the login. Leaving closes every patient screen, locks the vault and
// stores nothing; the next opening asks for the lock password again.
TEST_F(LeavingFormsTest, LogOutClosesThePatientFormAndWritesNothing) {
    setLockPassword();
    PatientFormScreen* f = typedForm();
    ASSERT_TRUE(f);
    QPointer<QPushButton> save = findByKey<QPushButton>(f, "save-patient");
    const QStringList open = routes();
    const auto logOut = [&] {
        click(shell(), "header-logout");
        ScreenHarness::settle();
    };
    {
        DialogScript script;
        QString asked;
        script.press("dialog-confirm").then([&](QDialog& d) {
            asked = DialogScript::textOf(d, "dialog-message");
            DialogScript::pressButton(d, "dialog-cancel");
        });
        logOut();
        EXPECT_EQ(script.seen(), QStringList({"logout-dialog", "discard-input-dialog"}));
        EXPECT_EQ(asked, "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
        EXPECT_TRUE(AuthController::instance().currentUser());
        EXPECT_EQ(routes(), open);
        EXPECT_EQ(form(), f);
        EXPECT_EQ(typedName(f), "Ayşe");
        EXPECT_TRUE(PatientSession::isOpen());
    }
    {
        DialogScript script;
        script.press("dialog-confirm").press("dialog-leave");
        logOut();
        EXPECT_EQ(script.answered(), 2);
        EXPECT_EQ(script.unexpected(), 0);
    }
    EXPECT_FALSE(AuthController::instance().currentUser());
    EXPECT_EQ(routes(), QStringList({"/"}));
    EXPECT_FALSE(PatientSession::isOpen());
    ScreenHarness::settle();
    EXPECT_EQ(patientScreensAlive(), 0);
    EXPECT_TRUE(save.isNull());  // nothing left to press
    EXPECT_EQ(storedPatients(), 0);
    EXPECT_EQ(findByKey(shell(), "header-logout"), nullptr);

    // Back in: the patients ask for the lock password again.
    login("eczaci");
    click(shell(), kPatientTool);
    ScreenHarness::settle();
    auto* gate = qobject_cast<PatientGateScreen*>(nav()->top());
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->view(), PatientGateScreen::View::unlock);
}

// Every way from a typed form to somewhere else asks the one question of the ← arrow, "Vazgeç"
// leaving everything as it was; a search hit opens above the form, which waits below untouched.
TEST_F(LeavingFormsTest, EveryWayOutOfAChangedFormAsks) {
    // A note in the pane beside a menu's list that holds a typed form, for the tile row.
    KbScreens::noteView() = [](const ContentItem& item, bool, std::optional<QString>) -> QWidget* {
        auto* field = new TextFormField("first", item.title, "", {});
        return new EntityFormScaffold(item.title, {field}, {}, syncSave([] {}));
    };
    struct Way {
        const char* name;
        std::function<QWidget*()> open;  // opens a typed form and answers it
        std::function<void()> leave;
        QStringList after;  // the routes once left
    };
    // Leaving the patient list locks the vault: each row opens it again.
    const auto patientForm = [this]() -> QWidget* {
        PatientSession::open(QByteArray(32, 'k'));
        return typedForm();
    };
    const auto paneForm = [this]() -> QWidget* {
        click(shell(), "yan-kok-smp-sss");
        QTest::mouseClick(findByKey(nav()->top(), "icerik-smp-sss-1"), Qt::LeftButton, {}, QPoint(8, 8));
        ScreenHarness::settle();
        QWidget* pane = findByKey(nav()->top(), "pane-smp-sss-1");
        if (!pane) return nullptr;
        typeInto(pane, "f-first", "Ayşe");
        return pane;
    };
    const QList<Way> ways{
        {"side-menu entry",
         patientForm,
         [this] { click(shell(), "yan-kok-smp-sss"); },
         {"/", "menu:smp-sss"}},
        {"Ana Sayfa", patientForm, [this] { click(shell(), "yan-ana-sayfa"); }, {"/"}},
        {"help icon", patientForm, [this] { click(shell(), "header-help"); }, {"/", "menu:smp-sss"}},
        {"tile",
         paneForm,
         [this] {
             QTest::mouseClick(findByKey(nav()->top(), "icerik-smp-sss-2"), Qt::LeftButton, {}, QPoint(8, 8));
         },
         {"/", "menu:smp-sss"}},
        {"mouse Back button",
         patientForm,
         [this] { QTest::mouseClick(findByKey(form(), "f-first"), Qt::BackButton); },
         {"/", QString()}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        nav()->dropToFirst();
        ScreenHarness::settle();
        QPointer<QWidget> typed = way.open();
        ASSERT_TRUE(typed);
        const QStringList open = routes();
        DialogScript script;
        QString asked;
        script.then([&](QDialog& d) {
            asked = DialogScript::textOf(d, "dialog-message");
            QTest::keyClick(&d, Qt::Key_Return);  // the default answer: "Vazgeç"
        });
        way.leave();
        ScreenHarness::settle();
        EXPECT_EQ(asked, "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
        EXPECT_EQ(routes(), open);
        ASSERT_TRUE(typed);
        EXPECT_TRUE(typed->isVisible());
        EXPECT_EQ(typedName(typed), "Ayşe");

        script.press("dialog-leave");
        way.leave();
        ScreenHarness::settle();
        EXPECT_EQ(script.answered(), 2);
        EXPECT_EQ(script.unexpected(), 0);
        EXPECT_EQ(routes(), way.after);
        EXPECT_TRUE(!typed || !typed->isVisible());
    }

    // A search hit: opened above the form, nothing asked; the arrow leads back to the typed form.
    nav()->dropToFirst();
    ScreenHarness::settle();
    PatientSession::open(QByteArray(32, 'k'));
    PatientFormScreen* f = typedForm();
    ASSERT_TRUE(f);
    {
        DialogScript script;
        typeInto(shell(), "home-search", "SSS");
        passTime(MenuSearchController::kDelayMs);
        ASSERT_TRUE(waitFor([&] { return findByKey(shell(), "menu-sonuc-smp-sss") != nullptr; }));
        QTest::mouseClick(findByKey(shell(), "menu-sonuc-smp-sss"), Qt::LeftButton, {}, QPoint(8, 8));
        ScreenHarness::settle();
        EXPECT_EQ(nav()->currentRouteName(), "menu:smp-sss");
        EXPECT_TRUE(nav()->holds(f));
        click(nav()->top(), "app-bar-back");
        ScreenHarness::settle();
        EXPECT_EQ(form(), f);
        EXPECT_EQ(typedName(f), "Ayşe");
        EXPECT_TRUE(script.seen().isEmpty());
    }

    // The window's close, last: it asks, "Vazgeç" keeps the window, leaving closes it.
    DialogScript script;
    script.then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }).press("dialog-leave");
    closeWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form(), f);
    closeWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(script.seen(), QStringList({"discard-input-dialog", "discard-input-dialog"}));
    EXPECT_EQ(storedPatients(), 0);
}

// Minimising the window and five idle minutes lock the patients at once; a typed form waits under
// the lock with all it holds, comes back after the lock password and saves as usual.
TEST_F(LeavingFormsTest, ALockKeepsTheTypedPatientForm) {
    setLockPassword();
    PatientFormScreen* f = typedForm();
    ASSERT_TRUE(f);
    click(f, "follow-Diyabet");
    const QList<std::pair<const char*, std::function<void()>>> locks{
        {"minimised",
         [this] {
             window->showMinimized();
             waitFor([] { return !PatientSession::isOpen(); }, 1000);
             window->showNormal();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
         }},
        {"five idle minutes", [] { passTime(301 * 1000); }},
    };
    for (const auto& [name, lock] : locks) {
        SCOPED_TRACE(name);
        lock();
        ScreenHarness::settle();
        EXPECT_FALSE(PatientSession::isOpen());
        EXPECT_EQ(routes(), QStringList({"/"}));
        EXPECT_FALSE(f->isVisible());
        for (PatientListScreen* list : window->findChildren<PatientListScreen*>())
            EXPECT_TRUE(list->findChildren<QWidget*>("patient-tile").isEmpty());  // no names kept

        openPatients();
        ASSERT_EQ(form(), f);
        EXPECT_TRUE(PatientSession::isOpen());
        EXPECT_EQ(routes(), QStringList({"/", QString(), QString()}));
        EXPECT_EQ(typedName(f), "Ayşe");
        EXPECT_EQ(findByKey<QLineEdit>(f, "f-last")->text(), "Demir");
    }
    click(f, "save-patient");
    ScreenHarness::settle();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<PatientListScreen*>(nav()->top()) != nullptr; }));
    const QList<Patient> stored = PatientRepository().all();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().fullName(), "Ayşe Demir");
    EXPECT_EQ(stored.first().followTypes, QStringList({"Diyabet"}));

    // Nothing typed: a lock simply closes the patient screens.
    auto* list = qobject_cast<PatientListScreen*>(nav()->top());
    list->lockNow();
    ScreenHarness::settle();
    EXPECT_EQ(routes(), QStringList({"/"}));
    EXPECT_EQ(patientScreensAlive(), 0);
}

// Developer aid: the log-out's two questions over a typed patient form and the home after it, light
// and dark, at 100 % and 150 % text.
TEST_F(LeavingFormsTest, PicturesOfTheLogOut) {
    SKIP_UNLESS_PICTURES();
    for (const double scale : {1.0, 1.5}) {
        for (const auto mode : {AppSettings::ThemeMode::Light, AppSettings::ThemeMode::Dark}) {
            AppSettings::instance().setTextScale(scale);
            AppSettings::instance().setThemeMode(mode);
            QTest::qWait(400);
            const QString tag = QStringLiteral("%1-%2")
                                    .arg(mode == AppSettings::ThemeMode::Dark ? "dark" : "light")
                                    .arg(qRound(scale * 100));
            if (!AuthController::instance().currentUser()) login("eczaci");
            PatientSession::open(QByteArray(32, 'k'));
            nav()->dropToFirst();
            ScreenHarness::settle();
            ASSERT_TRUE(typedForm());
            DialogScript script;
            script
                .then([&](QDialog& d) {
                    withDialog(d).save(pictureFolder() + "/logout-question-" + tag + ".png");
                    DialogScript::pressButton(d, "dialog-confirm");
                })
                .then([&](QDialog& d) {
                    withDialog(d).save(pictureFolder() + "/logout-unsaved-" + tag + ".png");
                    DialogScript::pressButton(d, "dialog-leave");
                });
            click(shell(), "header-logout");
            QTest::qWait(300);
            window->grab().save(pictureFolder() + "/logout-home-" + tag + ".png");
        }
    }
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    AppSettings::instance().setTextScale(1.0);
}
