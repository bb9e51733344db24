/*
 * Drives the backup settings screen through its widgets and checks three results: the text on the
 * screen and in its dialogs, the stored settings, and the zip files in the target folders.
 * Destinations are normally put in the repository first, then the screen is built and one of its
 * actions is run. Dialogs that open during an action are answered by steps queued beforehand,
 * since the action does not return to the test until they are dealt with. File dialogs are
 * replaced by a recorder whose answers a test can change between actions, and the clock stands
 * still so that file names and times can be compared exactly.
 */
#include "backup/ui/backup_settings_screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "accounts/auth_controller.h"
#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_password.h"
#include "backup/ui/backup_restore_screen.h"
#include "core/settings_keys.h"
#include "support/backup_fixture.h"
#include "support/recording_file_dialogs.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

namespace davo {
namespace {

using test::click;
using test::DialogScript;
using test::findByKey;
using test::ScreenHarness;
using testing::BackupFixture;
using testing::RecordingFileDialogs;

// Shows up in three forms below: 20260310 in the name suggested for a picked file, 20260310_0905
// in files written to destinations, and "10 Mart 2026 · 09:05" on the screen.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 5));

struct SettingsScreenTest : BackupFixture {
    std::unique_ptr<ScreenHarness> harness;
    // Shared with the seam set in SetUp, so an answer changed here in the middle of a test applies
    // to the next file dialog.
    std::shared_ptr<RecordingFileDialogs> dialogs = std::make_shared<RecordingFileDialogs>();
    AutoBackupSettingsRepository settings;
    QList<std::pair<QString, int>> snacks;  // shown, with their duration

    // The base runs first, and the boxes are open before the harness exists, so a test can store
    // destinations and show the screen right away.
    void SetUp() override {
        BackupFixture::SetUp();
        Clock::setNow(kNow);
        FileDialogSeam::setInstance(dialogs);
        for (const char* name : {"be_settings", "be_auto_backup_settings"}) open(name);
        put("menu_nodes", "m1", QVariantMap{{"id", "m1"}});
        harness = std::make_unique<ScreenHarness>();
        // The lambda writes to snacks through this. Members die in reverse order, snacks before
        // harness, which is why TearDown resets the harness itself instead of leaving it to the
        // destructor.
        QObject::connect(harness->snackBars(), &SnackBarHost::shown, [this](const QString& text, int ms) {
            snacks.append({text, ms});
        });
    }
    // The widgets go while the base fixture is still set up; the base is torn down only after
    // them.
    void TearDown() override {
        harness.reset();
        BackupFixture::TearDown();
    }
    // Each call builds a new screen. A test that stores a destination after the screen was built
    // pops it and calls this again.
    BackupSettingsScreen* show() { return harness->push(new BackupSettingsScreen); }
    // With create set to false only the path is built, which gives a destination whose folder is
    // missing. The same name gives the same path each time, so tests call it again in their
    // checks.
    QString folder(const QString& name, bool create = true) const {
        const QString path = QDir(root.path()).filePath(name);
        if (create) QDir().mkpath(path);
        return path;
    }
    // The label is the id, so the name in a message and the name in a widget key are the same. By
    // default the destination takes part in manual backups only.
    BackupDestination destination(const QString& id, const QString& path, bool manual = true,
                                  bool automatic = false,
                                  BackupDestinationKind kind = BackupDestinationKind::computer) {
        BackupDestination d;
        d.id = id;
        d.label = id;
        d.kind = kind;
        d.path = path;
        d.manualEnabled = manual;
        d.autoEnabled = automatic;
        settings.addDestination(d);
        return d;
    }
    // A missing label gives a marker text instead of a null pointer, so a comparison fails with a
    // readable value and the test does not crash.
    static QString textOf(QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString("<yok>");
    }
    // Sorted by name; a folder that does not exist gives an empty list.
    static QStringList filesIn(const QString& path) { return QDir(path).entryList(QDir::Files, QDir::Name); }
    // Fires the action directly, without opening the menu it sits in. ASSERT_NE leaves only this
    // helper: after a missing action the test goes on with the failure recorded.
    void trigger(QWidget* root, const QString& key) {
        auto* action = root->findChild<QAction*>(key);
        ASSERT_NE(action, nullptr) << key.toStdString();
        action->trigger();
        ScreenHarness::settle();
    }
    // Taps a tile or presses a button.
    static void tap(QWidget* screen, const QString& key) {
        QWidget* target = findByKey<QWidget>(screen, key);
        ASSERT_NE(target, nullptr) << key.toStdString();
        // A tile is a plain widget without a click of its own, so it gets a real mouse press and
        // release.
        if (qobject_cast<QAbstractButton*>(target))
            click(screen, key);
        else
            QTest::mouseClick(target, Qt::LeftButton);
    }
    // Runs a backup action of the screen to its end.
    void backUp(BackupSettingsScreen* screen, const QString& key) {
        tap(screen, key);
        // The wait is over when no progress window is visible. That also holds when none was
        // opened, as after a cancelled file dialog, so the same helper serves both cases.
        test::waitFor(
            [] {
                // Hidden windows are in this list too, so the name alone would not tell a running
                // backup from a finished one.
                const QWidgetList top = QApplication::topLevelWidgets();
                return std::none_of(top.cbegin(), top.cend(), [](QWidget* w) {
                    return w->isVisible() && w->objectName() == "backup-progress";
                });
            },
            10000);
        ScreenHarness::settle();
    }
};

// --- Destination cards and the add dialog -------------------------------------------------------

TEST_F(SettingsScreenTest, AMissingFolderIsToldUntilItsPathIsUpdated) {
    // The path is made up but the folder is not created, which is what brings up the warning on
    // the card.
    const BackupDestination usb =
        destination("usb", folder("flash", false), true, false, BackupDestinationKind::external);
    BackupSettingsScreen* screen = show();
    auto* card = findByKey<QWidget>(screen, "backup-dest-row-usb");
    ASSERT_NE(card, nullptr);
    // The key holds both id and path, so this lookup matches only a widget made for the present
    // path.
    EXPECT_NE(findByKey<QWidget>(screen, "backup-dest-exists-usb-" + usb.path), nullptr);
    auto* missing = findByKey<QLabel>(card, "backup-dest-missing-usb");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->text().startsWith("Bulunamadı: " + usb.path + " — bağlı/açık mı"));
    EXPECT_TRUE(missing->styleSheet().contains(currentTheme().scheme.error.name()));
    EXPECT_TRUE(findByKey<QCheckBox>(card, "backup-dest-manual-usb")->isChecked());
    EXPECT_FALSE(findByKey<QCheckBox>(card, "backup-dest-auto-usb")->isChecked());

    dialogs->folderAnswer = std::nullopt;  // cancelled: nothing changes
    trigger(screen, "backup-dest-update-usb");
    // The recorder notes the request even when the answer is a cancel, so this proves that the
    // menu action got as far as the dialog.
    EXPECT_EQ(dialogs->requests.last().title, "usb İçin Yeni Klasör Seç");
    EXPECT_EQ(settings.destinations().first().path, usb.path);

    dialogs->folderAnswer = folder("yeni");
    trigger(screen, "backup-dest-update-usb");
    // Widgets are looked up from the screen again from here on, so the test does not depend on the
    // old card surviving the update.
    EXPECT_EQ(textOf(screen, "backup-dest-path-usb"), folder("yeni"));
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-dest-missing-usb"), nullptr);
    EXPECT_EQ(settings.destinations().first().path, folder("yeni"));

    // Manual and automatic use are separate flags: switching one on must leave the other as it
    // was.
    findByKey<QCheckBox>(screen, "backup-dest-auto-usb")->click();
    ScreenHarness::settle();
    EXPECT_TRUE(settings.destinations().first().autoEnabled);
    EXPECT_TRUE(settings.destinations().first().manualEnabled);
}

TEST_F(SettingsScreenTest, RemovesADestinationOnlyOnKaldir) {
    destination("a", folder("a"));
    BackupSettingsScreen* screen = show();
    {
        // The inner scope ends this script before the next one is created, so the two never
        // compete for the same dialog.
        DialogScript script;
        script.dismiss();
        trigger(screen, "backup-dest-delete-a");
    }
    EXPECT_EQ(settings.destinations().size(), 1);
    QString text;
    DialogScript script;
    // The message is read while the dialog exists and compared after trigger has returned. The
    // variable is captured by reference and so has to be declared before the script.
    script.then([&](QDialog& d) {
        text = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    trigger(screen, "backup-dest-delete-a");
    EXPECT_EQ(
        text,
        "\"a\" yedekleme konumlarından kaldırılsın mı? Daha önce oraya yazılmış yedek dosyaları silinmez.");
    EXPECT_TRUE(settings.destinations().isEmpty());
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-dest-row-a"), nullptr);
    EXPECT_TRUE(QDir(folder("a")).exists());
}

TEST_F(SettingsScreenTest, TheAddDialogKeepsATypedLabelAndStoresItTrimmed) {
    destination("ilk", folder("ilk"));
    BackupSettingsScreen* screen = show();
    dialogs->folderAnswer = folder("flash");
    QStringList labels;
    DialogScript script;
    // An untouched label follows the kind. It starts as "Bulut Hesabı", turns into "Bilgisayar"
    // and then "Harici Disk", and that last text is what gets stored.
    script.then([&](QDialog& d) {
        auto* field = d.findChild<QLineEdit*>("backup-dest-label");
        labels << field->text();
        DialogScript::pressButton(d, "backup-dest-kind-computer");
        labels << field->text();
        DialogScript::pressButton(d, "backup-dest-kind-external");
        labels << field->text();
        DialogScript::pressButton(d, "backup-dest-next");
    });
    click(screen, "backup-dest-add");
    EXPECT_EQ(labels, QStringList({"Bulut Hesabı", "Bilgisayar", "Harici Disk"}));
    EXPECT_EQ(dialogs->requests.last().title, "Harici Disk İçin Klasör Seç");
    ASSERT_EQ(settings.destinations().size(), 2);
    // The test does not choose the id of an added destination, so it is taken from the stored
    // record to find the new row.
    const BackupDestination added = settings.destinations().last();
    EXPECT_EQ(added.label, "Harici Disk");
    EXPECT_EQ(added.kind, BackupDestinationKind::external);
    EXPECT_EQ(added.path, folder("flash"));
    EXPECT_TRUE(added.manualEnabled);
    EXPECT_FALSE(added.autoEnabled);
    EXPECT_NE(findByKey<QWidget>(screen, "backup-dest-row-" + added.id), nullptr);

    // A typed label stays through a kind change, a blank one blocks, spaces go.
    bool stayedOpen = false;
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "backup-dest-label", "   ");
        DialogScript::pressButton(d, "backup-dest-next");
        // Read inside the step: by the time click returns the dialog has been closed by the
        // second, valid attempt.
        stayedOpen = d.isVisible();
        DialogScript::fill(d, "backup-dest-label", "  İş Bilgisayarı ");
        DialogScript::pressButton(d, "backup-dest-kind-cloud");
        labels << d.findChild<QLineEdit*>("backup-dest-label")->text();
        DialogScript::pressButton(d, "backup-dest-next");
    });
    click(screen, "backup-dest-add");
    EXPECT_TRUE(stayedOpen);
    // The field still shows the typed spaces after the kind change; trimming happens only on the
    // way to the repository.
    EXPECT_EQ(labels.last(), "  İş Bilgisayarı ");
    EXPECT_EQ(settings.destinations().last().label, "İş Bilgisayarı");
    // The folder answer was not changed, so this destination has the same path as the one before.
    // Sharing a folder does not stop it from being added.
    EXPECT_EQ(settings.destinations().last().kind, BackupDestinationKind::cloud);

    // A cancelled folder dialog stores nothing.
    dialogs->folderAnswer = std::nullopt;
    script.press("backup-dest-next");
    click(screen, "backup-dest-add");
    // The three are "ilk", "Harici Disk" and "İş Bilgisayarı"; the cancelled attempt adds no
    // fourth.
    EXPECT_EQ(settings.destinations().size(), 3);
}

// --- Backing up ---------------------------------------------------------------------------------

TEST_F(SettingsScreenTest, WithoutManualDestinationsTheBackupGoesToAPickedFile) {
    // No destination is stored, so the backup has to ask for a file through the save dialog.
    BackupSettingsScreen* screen = show();
    EXPECT_EQ(textOf(screen, "backup-now-subtitle"),
              "Tüm menü, içerik ve belgeleri tek bir .zip dosyasına kaydeder");

    backUp(screen, "backup-now");  // cancelled: nothing stored, nothing said
    ASSERT_EQ(dialogs->requests.size(), 1);
    EXPECT_EQ(dialogs->requests[0].kind, "save");
    EXPECT_EQ(dialogs->requests[0].title, "Yedeği Kaydet");
    EXPECT_EQ(dialogs->requests[0].suggestedName, "davo_yedek_20260310.zip");
    EXPECT_EQ(dialogs->requests[0].extensions, QStringList{"zip"});
    EXPECT_EQ(settings.lastBackupAt(), std::nullopt);
    EXPECT_TRUE(snacks.isEmpty());
    // The cancelled run must not leave a working folder behind in the temporary folder.
    EXPECT_TRUE(QDir(AppFolders::temporary())
                    .entryList({"davo_yedek_*"}, QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());

    const QString chosen = QDir(folder("secilen")).filePath("benim.zip");
    dialogs->saveAnswer = chosen;
    backUp(screen, "backup-now");
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks[0], std::make_pair("Yedek kaydedildi: " + chosen, 4000));
    // Read without a password, which shows that the archive is complete and not encrypted.
    EXPECT_TRUE(entry(chosen, "data.json").has_value());
    EXPECT_EQ(settings.lastBackupAt(), kNow);

    // A personal backup says so, and stays longer.
    harness->snackBars()->clear();
    // An installed data pack turns the backup into a personal one. The save answer is still set,
    // so the second run writes to the same file.
    open("data_pack_meta").put("installedVersion", "2026.1");
    backUp(screen, "backup-now");
    // Only the snack bar host was cleared, not the recorded list, so the new message is at index
    // 1.
    ASSERT_EQ(snacks.size(), 2);
    EXPECT_EQ(snacks[1].first,
              "Yedek kaydedildi: " + chosen +
                  "\nKişisel yedek: kendi verileriniz ve taslaklarınız. Referans içerik veri "
                  "paketinden gelir.");
    EXPECT_EQ(snacks[1].second, 10000);
}

// A works, B has no folder and C is not for manual use, so one run covers a success, a failure and
// a destination that is left out.
TEST_F(SettingsScreenTest, ManualDestinationsGetOneBackupEachAndTheResultsSayHow) {
    destination("A", folder("a"));
    destination("B", folder("b", false));
    destination("C", folder("c"), false, true);  // automatic only
    BackupSettingsScreen* screen = show();
    // C is neither counted nor named, as the subtitle covers manual destinations only.
    EXPECT_EQ(textOf(screen, "backup-now-subtitle"), "2 konuma birden kaydeder: A, B");

    QString a;
    QString b;
    QString bStyle;
    DialogScript script;
    // The step also has to accept the results dialog, or the backup action would not return.
    script.then([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "backup-results");
        a = DialogScript::textOf(d, "backup-result-A");
        b = DialogScript::textOf(d, "backup-result-B");
        bStyle = d.findChild<QLabel*>("backup-result-B")->styleSheet();
        d.accept();
    });
    backUp(screen, "backup-now");
    EXPECT_EQ(a, "A: kaydedildi");
    EXPECT_TRUE(b.startsWith("B: \"B\" klasörü bulunamadı")) << b.toStdString();
    EXPECT_TRUE(bStyle.contains(currentTheme().scheme.error.name()));
    EXPECT_EQ(filesIn(folder("a")), QStringList{"davo_yedek_20260310_0905.zip"});
    EXPECT_TRUE(filesIn(folder("c")).isEmpty());
    // One written file is enough for the time to be stored, although B failed in the same run.
    EXPECT_EQ(settings.lastBackupAt(), kNow);

    // Nothing written: the time stays.
    settings.removeDestination("A");
    // Only B is left for manual backups, and its folder is missing. The old time is removed first,
    // so any value found afterwards would have to come from this run.
    BoxStore::box("be_auto_backup_settings").remove("lastBackupAt");
    script.then([](QDialog& d) { d.accept(); });
    backUp(screen, "backup-now");
    EXPECT_EQ(settings.lastBackupAt(), std::nullopt);
}

TEST_F(SettingsScreenTest, AnUnencryptedCloudBackupIsAskedFor) {
    const QString drive = folder("GoogleDrive");
    const QString local = folder("yerel");
    // One cloud and one local destination: the texts must name only the first, while the answer to
    // the question decides about both.
    destination("Drive", drive, true, false, BackupDestinationKind::cloud);
    destination("Yerel", local);
    BackupSettingsScreen* screen = show();
    EXPECT_EQ(
        textOf(screen, "backup-cloud-unencrypted-text"),
        "Yedek parolası tanımlı değil; Drive konumuna giden yedekler şifresiz olur ve bulut hesabına erişen "
        "herkes açabilir. Elle yedekte her seferinde onay istenir.");

    QString question;
    DialogScript script;
    script.then([&](QDialog& d) {
        question = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "backup-cloud-cancel");
    });
    backUp(screen, "backup-now");
    EXPECT_EQ(
        question,
        "Yedek parolası tanımlı değil. Bu yedek şifresiz olarak şu bulut konumuna da yazılacak: Drive.\n\n"
        "Bulut hesabına erişebilen herkes yedeği (hasta notları, kişisel kayıtlar dahil) açabilir. Parola "
        "belirlerseniz yedek AES ile şifrelenir.");
    EXPECT_TRUE(filesIn(drive).isEmpty());
    // Cancelling stops the whole backup, so the local folder stays empty too, although the
    // question was only about the cloud.
    EXPECT_TRUE(filesIn(local).isEmpty());

    // Two dialogs follow each other here, the question and then the results, and the steps are
    // queued in that order.
    script.press("backup-cloud-once").then([](QDialog& d) { d.accept(); });
    backUp(screen, "backup-now");
    ASSERT_EQ(filesIn(drive).size(), 1);
    EXPECT_EQ(filesIn(local).size(), 1);
    EXPECT_TRUE(entry(QDir(drive).filePath(filesIn(drive).first()), "data.json").has_value());  // plain
    // The clock stands still, so both runs stamp their files with the same minute. Emptying the
    // folder makes sure that the file found next comes from the next run.
    QDir(drive).removeRecursively();
    QDir().mkpath(drive);

    // Three dialogs in a row: the question, the form for a new password and the results. The
    // backup goes on by itself once the password is saved.
    script.press("backup-cloud-dialog-password")
        .then([](QDialog& d) {
            DialogScript::fill(d, "yedek-parola-yeni", "eczane2026");
            DialogScript::fill(d, "yedek-parola-tekrar", "eczane2026");
            DialogScript::pressButton(d, "yedek-parola-kaydet");
        })
        .then([](QDialog& d) { d.accept(); });
    backUp(screen, "backup-now");
    ASSERT_EQ(filesIn(drive).size(), 1);
    const QString encrypted = QDir(drive).filePath(filesIn(drive).first());
    // Both checks are needed: a failed read without the password could also mean a damaged file,
    // and the successful read with it rules that out.
    EXPECT_FALSE(entry(encrypted, "data.json").has_value());
    EXPECT_TRUE(entry(encrypted, "data.json", QString("eczane2026")).has_value());
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-cloud-unencrypted-warning"), nullptr);
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(SettingsScreenTest, AnUnreadablePasswordPassesTheGateAndFailsTheBackup) {
    destination("Drive", folder("GoogleDrive"), true, true, BackupDestinationKind::cloud);
    // Sets only the flag that says a password exists; the test stores no password to go with it.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, true);
    BackupSettingsScreen* screen = show();
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-cloud-unencrypted-warning"), nullptr);  // counts as set
    EXPECT_EQ(textOf(screen, "backup-password-subtitle"), "Açık: yedek .zip dosyaları AES ile şifreleniyor");
    DialogScript script;
    backUp(screen, "backup-now");
    // Neither the cloud question nor the results dialog came up; the failure is told by a snack
    // bar alone.
    EXPECT_TRUE(script.seen().isEmpty());
    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks[0].first,
              "Yedekleme başarısız: Yedek parolası anahtar zincirinden okunamadı. Ayarlar'dan "
              "parolayı yeniden belirleyin.");
}

TEST_F(SettingsScreenTest, TheBannerNamesAutomaticCloudBackupsOnlyWhenThereAreAny) {
    // The kind stays at the default, so it is the folder's name that makes the destination count
    // as a cloud one.
    destination("Drive", folder("Dropbox"), false, true);  // a synced folder chosen as a computer one
    BackupSettingsScreen* screen = show();
    EXPECT_TRUE(textOf(screen, "backup-cloud-unencrypted-text")
                    .contains("Otomatik yedek, parola belirlenene dek bulut konumuna YAZILMAZ. "));
    // Manual is switched on before automatic goes off, so the destination is in use at every step
    // and only the sentence about automatic backups has a reason to go.
    findByKey<QCheckBox>(screen, "backup-dest-manual-Drive")->click();
    findByKey<QCheckBox>(screen, "backup-dest-auto-Drive")->click();
    ScreenHarness::settle();
    EXPECT_FALSE(textOf(screen, "backup-cloud-unencrypted-text").contains("Otomatik yedek"));
}

TEST_F(SettingsScreenTest, TheAutomaticPartAppearsWithAnAutomaticDestination) {
    const QString target = folder("oto");
    BackupSettingsScreen* screen = show();
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-frequency"), nullptr);
    // Stored behind the back of the open screen, which is why the screen is popped and built anew
    // further down.
    destination("Oto", target, false, true);
    open("data_pack_meta").put("installedVersion", "2026.1");  // personal scope
    // Creates nine empty files dated 1 to 9 February. The pattern has room for one digit after
    // 2026020, so a tenth day would give a date of nine digits.
    for (int day = 1; day <= 9; ++day)
        QFile(QDir(target).filePath(QString("davo_otomatik_yedek_2026020%1_0000.zip").arg(day)))
            .open(QIODevice::WriteOnly);
    // Stored to show below that an automatic backup started by hand leaves an earlier error in
    // place.
    settings.setLastAutoError(QString("önceki hata"));
    harness->navigator()->pop();
    screen = show();

    auto* frequency = findByKey<QComboBox>(screen, "backup-frequency");
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->currentText(), "Haftalık");
    EXPECT_EQ(textOf(screen, "backup-last-auto-subtitle"), "Henüz yedek alınmadı");
    // Emits the signal a user's choice would send, without changing the shown entry. Index 0
    // stands for a backup every day.
    frequency->activated(0);
    ScreenHarness::settle();
    EXPECT_EQ(settings.frequencyDays(), 1);

    DialogScript script;
    script.then([](QDialog& d) { d.accept(); });
    backUp(screen, "backup-auto-now");
    // Nine old files and the new one.
    EXPECT_EQ(filesIn(target).size(), 10);                                           // nothing pruned
    EXPECT_TRUE(filesIn(target).contains("davo_otomatik_yedek_20260310_0905.zip"));  // no "_kisisel"
    EXPECT_EQ(settings.lastAutoError(), QString("önceki hata"));
    EXPECT_EQ(textOf(screen, "backup-last-auto-subtitle"), "10 Mart 2026 · 09:05");

    // A frequency that cannot be stored is told.
    BoxStore::box("be_auto_backup_settings").close();
    // The box behind the settings is closed, so storing the choice must fail, and the user has to
    // hear of it.
    findByKey<QComboBox>(screen, "backup-frequency")->activated(2);
    ScreenHarness::settle();
    ASSERT_FALSE(snacks.isEmpty());
    EXPECT_TRUE(snacks.last().first.startsWith("Yedekleme sıklığı kaydedilemedi: "))
        << snacks.last().first.toStdString();
}

TEST_F(SettingsScreenTest, TheRestoreTileNeedsALogin) {
    BackupSettingsScreen* screen = show();
    tap(screen, "backup-restore");
    // The depth tells how many pages are on the stack, not which page is on top.
    EXPECT_EQ(harness->navigator()->depth(), 2);
}

}  // namespace
}  // namespace davo
