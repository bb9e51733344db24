/*
 * Covers how the program comes up: the main window, the failure window, the launcher that ends in
 * one or the other, and the tile that tells about encryption. The window tests change AppSettings
 * and then look at fonts, palette and the fade laid over the window. The launcher tests either
 * hand in a start-up coroutine of their own or let the launcher's default one run on a temporary
 * documents folder. AppSettings is shared by the process, so the fixtures reset it before and
 * after each test.
 */
#include "app/ui/shell/davo_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWindow>
#include <QtEndian>

#include "app/app_database.h"
#include "app/ui/app_launcher.h"
#include "app/ui/shell/encryption_status_tile.h"
#include "app/ui/shell/root_gate.h"
#include "app/ui/shell/startup_failure_app.h"
#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "core/damaged_boxes.h"
#include "core/data_health.h"
#include "core/instance_lock.h"
#include "core/personal_boxes.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/ui/data_pack_install_app.h"
#include "murv/crypto/crc32.h"
#include "support/davo_test.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/navigator.h"
#include "ui/kit/text_form_field.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {
struct AppSettingsReset : DavoTest {
    void SetUp() override {
        DavoTest::SetUp();
        AppSettings::resetForTests();
    }
    void TearDown() override {
        AppSettings::resetForTests();
        DavoTest::TearDown();
    }
};

// Runs the launcher to its end.
// Until start-up has shown the program or its failure; the shipped data pack installs first on
// an empty device.
void launch(AppLauncher& launcher) {
    auto task = launcher.launch();
    // The macro runs the event loop while it polls, which lets the awaited start-up steps go on. A
    // DataPackInstallApp is only a stage on the way, so it does not end the wait; the limit is 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        launcher.window() != nullptr && !qobject_cast<DataPackInstallApp*>(launcher.window()), 10000);
}
}  // namespace

using DavoAppTest = AppSettingsReset;

TEST_F(DavoAppTest, ShowsTitledWindowWithTheRootGate) {
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "DAVO");
    EXPECT_EQ(window.locale().language(), QLocale::Turkish);
    auto* root = window.findChild<QWidget*>("app-root");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isVisible());
}

// Closing the window with a half-filled form open (even under another screen) asks first, with
// "Vazgeç" as the default; a form without changes lets the window close at once.
TEST_F(DavoAppTest, ClosingTheWindowAsksForAChangedForm) {
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Navigator* nav = window.findChild<AppRoot*>()->rootNavigator();
    auto* name = new TextFormField("ad", "Ad", "", {});
    auto* form = new EntityFormScaffold("Yeni hasta", {name}, {}, syncSave([] {}));
    nav->push(form);
    test::ScreenHarness::settle();
    test::DialogScript script;
    // Closing through the QWindow sends the widget a close event, as the title bar would. The
    // result is false when the window refuses, and settle() lets the events that follow run before
    // anything is checked.
    const auto closeByTheWindowManager = [&] {
        const bool closed = window.windowHandle()->close();
        test::ScreenHarness::settle();
        return closed;
    };

    // Nothing typed: the window closes without a word.
    EXPECT_TRUE(closeByTheWindowManager());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(script.seen().isEmpty());

    // A name typed, the form covered by another screen: asked, and Enter keeps everything.
    window.show();
    // The accepted close above hid the window, so it has to be shown and exposed again before keys
    // are typed into it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* field = form->findChild<QLineEdit*>();
    QTest::keyClicks(field, "Ali");
    nav->push(new QLabel("üstte"));
    test::ScreenHarness::settle();
    QString asked;
    // The answer is registered before the close, because the dialog is opened and answered inside
    // that call; `asked` is filled by the time it returns. Enter goes to the dialog itself and no
    // button is picked, which is what tests the default.
    script.then([&](QDialog& d) {
        asked = test::DialogScript::textOf(d, "dialog-message");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_FALSE(closeByTheWindowManager());
    EXPECT_EQ(asked, "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(field->text(), "Ali");

    // "Evet, çık" closes.
    script.press("dialog-leave");
    EXPECT_TRUE(closeByTheWindowManager());
    EXPECT_FALSE(window.isVisible());
    // One dialog for each of the two closes with a changed form; the first close, with nothing
    // typed, added none.
    EXPECT_EQ(script.seen(), QStringList({"discard-input-dialog", "discard-input-dialog"}));
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(DavoAppTest, FollowsTextScaleAndThemeAtOnce) {
    DavoApp window;
    // Taken before any scaling. Each scale must be applied to this size and not to the current
    // one: 0.85 after 1.5 has to give 0.85 times the base, not 1.275 times.
    const qreal base = window.font().pointSizeF();

    AppSettings::instance().setTextScale(1.5);
    EXPECT_NEAR(window.font().pointSizeF(), base * 1.5, 0.01);
    AppSettings::instance().setTextScale(3.0);  // clamped
    EXPECT_NEAR(window.font().pointSizeF(), base * 1.5, 0.01);
    AppSettings::instance().setTextScale(0.85);
    EXPECT_NEAR(window.font().pointSizeF(), base * 0.85, 0.01);

    // A theme change applies on the next turn of the event loop; quick switches come out as one.
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);
    // The three switches above are still waiting for the event loop, so the look is the dark one
    // applied earlier.
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(currentTheme().brightness, Brightness::Light);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);
}

TEST_F(DavoAppTest, EveryWidgetAndDialogTakesTheTextScale) {
    // Measured before the window exists. The inner block ends the window's life, so that the last
    // check can see the program's font return to this size.
    const qreal base = QApplication::font().pointSizeF();
    {
        DavoApp window;
        window.show();
        auto* before = new QLabel("Önce", window.centralWidget());
        before->show();
        auto* headline = new QLabel("Başlık", window.centralWidget());
        QFont big = headline->font();
        // Setting a point size makes it the label's own, and Qt's font inheritance leaves such a
        // value alone. That is why 18 is still expected under a scale of 1.5.
        big.setPointSize(18);
        headline->setFont(big);

        AppSettings::instance().setTextScale(1.5);
        // Made after the change, as the dialog is: widgets born later must start at the new scale,
        // not only those that were there when it changed.
        auto* after = new QLabel("Sonra", window.centralWidget());
        after->show();
        QDialog dialog(window.centralWidget());
        auto* inDialog = new QLabel("Silinsin mi?", &dialog);
        dialog.show();
        EXPECT_NEAR(window.font().pointSizeF(), base * 1.5, 0.01);
        for (QLabel* label : {before, after, inDialog})
            EXPECT_NEAR(label->font().pointSizeF(), base * 1.5, 0.01) << label->text().toStdString();
        EXPECT_EQ(headline->font().pointSize(), 18);  // a size of its own stays

        AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);  // a new look keeps the scale
        EXPECT_NEAR(before->font().pointSizeF(), base * 1.5, 0.01);
        AppSettings::instance().setTextScale(0.85);
        EXPECT_NEAR(before->font().pointSizeF(), base * 0.85, 0.01);
    }
    EXPECT_NEAR(QApplication::font().pointSizeF(), base, 0.01);  // the program's font goes with it
}

TEST_F(DavoAppTest, ThemeChangeFadesTheOldLookOutIn200Milliseconds) {
    DavoApp window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<QWidget*>("theme-fade"), nullptr);  // nothing to fade at the start

    // Mean lightness of what is drawn (transparent pixels left out).
    const auto lightness = [](const QImage& image) {
        double sum = 0;
        int n = 0;
        // Steps of 7 in both directions read about one pixel in 49, which is enough for a mean and
        // spares many slow pixelColor calls.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                sum += c.lightnessF();
                ++n;
            }
        // A real mean lies between 0 and 1; -1 is returned when no opaque pixel was found, which
        // also avoids a division by zero.
        return n ? sum / n : -1.0;
    };
    // Grabbed before the switch, as the measure for what the fade has to show.
    const double light = lightness(window.grab().toImage());

    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Dark);
    QCoreApplication::processEvents();
    auto* fade = window.findChild<QWidget*>("theme-fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isVisible());
    // The fade shows the old, light look over the new dark one.
    EXPECT_GT(light, 0.6);
    EXPECT_NEAR(lightness(fade->grab().toImage()), light, 0.1);
    // Grabbing a window draws its children too, so the fade must be hidden to see the new look
    // beneath it. It is shown again because the later checks follow it to its end.
    fade->hide();
    EXPECT_LT(lightness(window.grab().toImage()), 0.4);
    fade->show();
    EXPECT_EQ(fade->geometry(), window.rect());
    // The fade covers the whole window, so it has to let mouse events through or clicks would be
    // lost while it runs.
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* animation = fade->findChild<QVariantAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 200);

    // A switch during the fade must take effect at once, yet must not lay a second fade over the
    // first.
    AppSettings::instance().setThemeMode(AppSettings::ThemeMode::Light);  // the running fade goes on
    QCoreApplication::processEvents();
    EXPECT_EQ(currentTheme().brightness, Brightness::Light);
    EXPECT_EQ(window.findChildren<QWidget*>("theme-fade").size(), 1);
    // At most 100 waits of 20 ms, about 2 seconds for a fade of 200 ms. The widget has to be gone
    // from the tree, not merely hidden, and qWait runs the events needed for that.
    for (int i = 0; i < 100 && window.findChild<QWidget*>("theme-fade"); ++i) QTest::qWait(20);
    EXPECT_EQ(window.findChild<QWidget*>("theme-fade"), nullptr);
}

TEST(StartupFailureApp, ShowsTheErrorAndCopiesItWithTheStack) {
    StartupFailureApp window("MurvError: Wrong checksum in murv file. Box may be corrupted.",
                             "_startup, adım 1: AppDatabase.openBoxes");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "DAVO");
    EXPECT_EQ(window.findChild<QLabel*>("startup-failure-title")->text(), "DAVO açılamadı");
    EXPECT_EQ(window.findChild<QLabel*>("startup-failure-headline")->text(),
              "Uygulama açılırken bir hata oluştu ve başlatılamadı.");
    auto* error = window.findChild<QLabel*>("startup-failure-error");
    EXPECT_TRUE(error->textInteractionFlags() & Qt::TextSelectableByMouse);

    auto* stack = window.findChild<QLabel*>("startup-failure-stack");
    // The stack stays hidden until the details button is clicked, so that the error is read first.
    EXPECT_FALSE(stack->isVisible());
    window.findChild<QToolButton*>("startup-failure-details")->click();
    EXPECT_TRUE(stack->isVisible());
    EXPECT_EQ(stack->text(), "_startup, adım 1: AppDatabase.openBoxes");

    // What is copied is the error, an empty line and then the stack.
    window.findChild<QPushButton*>("startup-failure-copy")->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "MurvError: Wrong checksum in murv file. Box may be corrupted.\n\n_startup, adım 1: "
              "AppDatabase.openBoxes");
}

TEST_F(DavoAppTest, LauncherShowsTheFailureScreenWithTheHomeFolderMasked) {
    const QString home = qEnvironmentVariable("HOME");
    // The expectations below replace the home path by "~", which means nothing if HOME is empty or
    // a bare "/".
    ASSERT_GT(home.size(), 2);
    AppLauncher launcher([home](Startup::InstallScreenHost) -> QCoro::Task<void> {
        throw StartupError("Dosya okunamadı: " + home + "/Documents/be_settings.murv",
                           "_startup, adım 1: " + home);
        // Never reached, yet it makes the lambda a coroutine. The exception is therefore kept in
        // the task and comes out where the launcher awaits it, not at the call.
        co_return;
    });
    launch(launcher);
    auto* failure = qobject_cast<StartupFailureApp*>(launcher.window());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->findChild<QLabel*>("startup-failure-error")->text(),
              "Dosya okunamadı: ~/Documents/be_settings.murv");
    // The stack text is masked as well as the message; the home path on its own becomes just "~".
    EXPECT_EQ(failure->clipboardText(),
              "Dosya okunamadı: ~/Documents/be_settings.murv\n\n_startup, adım 1: ~");
}

TEST_F(DavoAppTest, LauncherShowsTheProgramAfterAGoodStart) {
    bool ran = false;
    // A start-up that finishes without an error; `ran` proves that the launcher called it before
    // showing the program.
    AppLauncher launcher([&ran](Startup::InstallScreenHost) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    launch(launcher);
    EXPECT_TRUE(ran);
    EXPECT_NE(qobject_cast<DavoApp*>(launcher.window()), nullptr);
    EXPECT_TRUE(launcher.window()->isVisible());
}

namespace {
// For tests that run the launcher's default start-up. The secure storage must be in place before
// that start-up can ask for a key. TearDown first lets pending events run, while the storage and
// the documents they may use still exist, and only then takes both away.
struct LaunchTest : TempDocumentsTest {
    void SetUp() override {
        DavoTest::SetUp();
        TempDocumentsTest::SetUp();
        SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
        AppSettings::resetForTests();
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        SecureStorage::setInstance(nullptr);
        AppSettings::resetForTests();
        TempDocumentsTest::TearDown();
        DavoTest::TearDown();
    }
};

// One frame whose checksum holds but whose key kind does not exist.
QByteArray brokenFrame() {
    QByteArray frame(10, '\0');
    // The frame is ten bytes: 0 to 3 hold the length 10 in little-endian order, byte 4 the key
    // kind 2, byte 5 stays zero, and 6 to 9 hold the CRC of the first six. The kind must be set
    // before the CRC is computed; length and checksum then agree, and only the kind is left to be
    // refused.
    qToLittleEndian<quint32>(10, frame.data());
    frame[4] = 2;
    const quint32 crc = murv::Crc32::compute(reinterpret_cast<const std::uint8_t*>(frame.constData()), 6);
    qToLittleEndian<quint32>(crc, frame.data() + 6);
    return frame;
}
}  // namespace

TEST_F(LaunchTest, ABrokenPlainBoxStandsByAndTheProgramStartsWithTheFileKept) {
    QFile broken(QDir(documents).filePath("feedback_items.murv"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(brokenFrame());
    // Closed before the launch, so that the bytes are on disk when start-up opens the box.
    broken.close();

    AppLauncher launcher;
    launch(launcher);
    EXPECT_NE(qobject_cast<DavoApp*>(launcher.window()), nullptr);
    EXPECT_TRUE(DamagedBoxes::isStandBy("feedback_items"));
    EXPECT_TRUE(BoxStore::box("feedback_items").isEmpty());
    // While it stands by, the box answers as an empty one, but the file must still hold exactly
    // the bytes written above.
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), brokenFrame());
}

TEST_F(LaunchTest, ASecondCopySaysTheProgramIsOpenAndHoldsNoBox) {
    // The folder may not exist yet, and a lock file cannot be created without it.
    QDir().mkpath(documents);
    // Plays the copy that is already running: it takes the lock under the name InstanceLock uses
    // and keeps it until the test ends. tryLock(0) does not wait.
    QLockFile first(QDir(documents).filePath(InstanceLock::kFileName));
    ASSERT_TRUE(first.tryLock(0));

    AppLauncher launcher;
    launch(launcher);
    auto* failure = qobject_cast<StartupFailureApp*>(launcher.window());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->findChild<QLabel*>("startup-failure-headline")->text(),
              "DAVO bu bilgisayarda zaten açık.");
    const QString advice = failure->findChild<QLabel*>("startup-failure-advice")->text();
    // Another running copy is no damage, so the advice must calm the user and not speak of
    // restoring from a backup; the system's own English error text must not show either.
    EXPECT_TRUE(advice.startsWith("Verileriniz güvende")) << advice.toStdString();
    EXPECT_FALSE(advice.contains("Yedekten"));
    EXPECT_FALSE(failure->findChild<QLabel*>("startup-failure-error")->text().contains("Resource"));
    // Start-up has to stop before the boxes: none is open, and no .murv file has been created in
    // the folder.
    EXPECT_FALSE(BoxStore::isBoxOpen("menu_nodes"));
    EXPECT_TRUE(QDir(documents).entryList({"*.murv"}, QDir::Files).isEmpty());
}

TEST_F(LaunchTest, AGoodStartShowsTheProgram) {
    // With nothing handed in, the launcher uses its own start-up on an empty folder, so launch()
    // also waits through the installation of the data pack.
    AppLauncher launcher;
    launch(launcher);
    EXPECT_NE(qobject_cast<DavoApp*>(launcher.window()), nullptr);
    EXPECT_TRUE(BoxStore::isBoxOpen("be_settings"));
    EXPECT_EQ(DataPackService::instance().installedSource(), "bundled");  // the first start installed it
}

TEST(EncryptionStatusTile, TellsWhetherPersonalDataIsEncrypted) {
    PersonalBoxesReport report;
    // Every name that should be encrypted is reported as such, which gives the tile its locked
    // state. The icon's "locked" property makes that state readable without comparing pictures.
    report.encrypted = encryptedBoxNames();
    EncryptionStatusTile on(report, nullptr);
    EXPECT_EQ(on.objectName(), "encryption-status");
    EXPECT_TRUE(on.findChild<QLabel*>("encryption-status-icon")->property("locked").toBool());
    EXPECT_TRUE(on.findChild<QLabel*>("encryption-status-text")->text().startsWith("Açık: kişisel kutular"));
    EXPECT_TRUE(on.findChild<QLabel*>("encryption-status-text")
                    ->text()
                    .contains("anahtar işletim sisteminin anahtar zincirinde"));

    // Where no keychain could be reached the key is in the owner-only file, and the tile says so.
    report.keyPlace = SecretPlace::OwnerFile;
    EncryptionStatusTile inFile(report, nullptr);
    EXPECT_TRUE(inFile.findChild<QLabel*>("encryption-status-text")
                    ->text()
                    .contains("anahtar, yalnızca bu kullanıcının okuyabildiği bir dosyada"));
    // The data health check must tell the same story about the key as the tile.
    EXPECT_EQ(
        encryptionCheck(report.encrypted, {}, {}, true).detail,
        "Kişisel veriler diskte AES ile şifreli; anahtar zincirine erişilemediği için anahtar, yalnızca "
        "bu kullanıcının okuyabildiği bir dosyada.");

    // The encrypted names are still in the report, but a failure outweighs them: the icon is no
    // longer locked, and the text counts the two failed boxes.
    report.failed = {"be_loans", "be_staff"};
    EncryptionStatusTile failed(report, nullptr);
    EXPECT_FALSE(failed.findChild<QLabel*>("encryption-status-icon")->property("locked").toBool());
    EXPECT_TRUE(failed.findChild<QLabel*>("encryption-status-text")
                    ->text()
                    .startsWith("Şifreli kişisel veriler açılamadı (2 kutu)"));

    // A report with neither encrypted nor failed boxes means that encryption is not in use here,
    // which is worded differently from a failure.
    EncryptionStatusTile none(PersonalBoxesReport{}, nullptr);
    EXPECT_EQ(none.findChild<QLabel*>("encryption-status-text")->text(),
              "Bu ortamda şifreleme kullanılmıyor.");
}
