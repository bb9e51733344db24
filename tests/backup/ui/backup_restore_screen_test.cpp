/*
 * Drives the restore screen and the backup password dialog as a user would, by clicking widgets
 * found by their keys. The fixture puts an in-memory keychain and a recording file dialog in place
 * of the system's before it builds the window, and show() opens the screen and waits until it has
 * loaded. Dialogs are answered by a DialogScript, which has to be set up before the click or call
 * that opens them. What happened is then read from the boxes, the snack texts, the names of the
 * dialogs seen and the depth of the navigator.
 */
#include "backup/ui/backup_restore_screen.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "app/ui/area_registrations.h"
#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_password.h"
#include "backup/ui/backup_password_dialog.h"
#include "core/settings_keys.h"
#include "support/backup_fixture.h"
#include "support/pictures.h"
#include "support/recording_file_dialogs.h"
#include "support/ui_test_helpers.h"

namespace davo {
namespace {

using test::click;
using test::DialogScript;
using test::findByKey;
using test::ScreenHarness;
using testing::BackupFixture;
using testing::RecordingFileDialogs;

// A hand-made backup file around a data.json text.
QString writeBackup(const QString& path, const QByteArray& json) {
    // Creates the file or empties an old one. The folder has to exist already, as libzip makes
    // none.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    // The last argument 0 leaves the buffer in the caller's hands: libzip neither copies nor frees
    // it and reads it when the archive is closed, so `json` has to live until zip_close below.
    zip_source_t* src = zip_source_buffer(z, json.constData(), static_cast<zip_uint64_t>(json.size()), 0);
    zip_file_add(z, "data.json", src, ZIP_FL_ENC_UTF_8);
    zip_close(z);
    return path;
}

// Makes a file whose size and time are what counts, with x for content; the folders above it are
// made on the way. It returns nothing because ASSERT_TRUE can stand only in a void function.
void writeFile(const QString& path, qint64 size, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    // setFileTime works on an open file, so the time is set before `f` is closed at the end of the
    // function.
    f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// The common ground of the tests in this file. Each one starts logged out, with an empty keychain
// and no folders for automatic backups.
struct RestoreScreenTest : BackupFixture {
    std::unique_ptr<ScreenHarness> harness;
    // Kept here as well as in SecureStorage, so that a test can look into the entries after the
    // dialog has written them.
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    std::shared_ptr<RecordingFileDialogs> dialogs = std::make_shared<RecordingFileDialogs>();

    void SetUp() override {
        BackupFixture::SetUp();
        SecureStorage::setInstance(keychain);
        FileDialogSeam::setInstance(dialogs);
        for (const char* name : {"be_settings", "be_auto_backup_settings", "app_users", "be_loans"})
            open(name);
        // A fixed key of 32 bytes for the run. logIn() seals the user's record with it, so it has
        // to be set before a test logs in.
        RecordMac::init(QByteArray(32, 'k'));
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The window goes first, while the boxes that its widgets may still look at are there; the
        // base class clears up after that.
        harness.reset();
        registerAreas();
        BackupFixture::TearDown();
    }
    // Takes the real way in: a sealed user record is put into app_users and the controller checks
    // the password against it. The seal is made for the same id that the record is stored under.
    void logIn() {
        AppUser u;
        u.id = "id-eczaci";
        u.username = "eczaci";
        u.passwordSalt = generateSalt();
        u.passwordHash = hashPassword("Eczane2026", u.passwordSalt);
        BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
        // login() answers with an error or with nothing, so nullopt means that it worked.
        ASSERT_EQ(AuthController::instance().login("eczaci", "Eczane2026"), std::nullopt);
    }
    BackupRestoreScreen* show(RestoreMode mode = RestoreMode::normal) {
        auto* screen = harness->push(new BackupRestoreScreen(mode));
        // The screen loads after it has been pushed. Without this wait a test would look for list
        // entries that are not there yet.
        test::waitFor([screen] { return !screen->loading(); });
        ScreenHarness::settle();
        return screen;
    }
    void addDestination(const QString& id, const QString& label, const QString& path) {
        BackupDestination d;
        d.id = id;
        d.label = label;
        d.path = path;
        AutoBackupSettingsRepository().addDestination(d);
    }
    // Only puts the path together under the test's root; it makes nothing on disk. It is used for
    // file names too, and folder("yok") serves as a folder that does not exist.
    QString folder(const QString& name) const { return QDir(root.path()).filePath(name); }
    static QString textOf(QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        // A missing label gives "<yok>" instead of a crash, and in a failed comparison it can be
        // told from a label that is there but empty.
        return label ? label->text() : QString("<yok>");
    }
};

TEST_F(RestoreScreenTest, AsksForALoginFirstAndShowsTheListAfterIt) {
    BackupRestoreScreen* screen = show();
    EXPECT_EQ(textOf(screen, "backup-restore-login-text"), "Eski bir yedeğe dönmek için giriş yapmalısınız.");
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-restore-pick"), nullptr);
    click(screen, "backup-restore-login");
    // The window's first page, the restore screen and the login page on top of it. Without the
    // login page the depth is 2, and 1 once the restore screen has left.
    EXPECT_EQ(harness->navigator()->depth(), 3);
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_NE(findByKey<QWidget>(screen, "backup-restore-login"), nullptr);  // nobody logged in

    // The screen stays open while the login changes, so it has to follow the change by itself; it
    // is not pushed again.
    logIn();
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-restore-login"), nullptr);
    EXPECT_NE(findByKey<QWidget>(screen, "backup-restore-pick"), nullptr);
    // The picked file is not asked for while nobody can restore: logging out puts the prompt back.
    AuthController::instance().logout();
    ScreenHarness::settle();
    EXPECT_NE(findByKey<QWidget>(screen, "backup-restore-login"), nullptr);
}

TEST_F(RestoreScreenTest, ListsTheAutomaticBackupsOfEveryFolderNewestFirst) {
    logIn();
    // The time of day can come only from the file's modification time, as the names below hold
    // just the date. That is where the 08:05 in the title is from.
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 5));
    // 2621440 bytes are 2.5 times 1048576, shown as "2,5 MB" with a decimal comma.
    writeFile(folder("bulut/davo_otomatik_yedek_20260301.zip"), 2621440, base);
    writeFile(folder("disk/davo_otomatik_yedek_20260303.yedek"), 1048576, base.addDays(2));
    writeFile(folder("disk/davo_yedek_20260304.zip"), 10, base.addDays(3));  // by hand: not listed
    // Later than both automatic backups, so it would stand at the top if the time alone decided.
    // The name keeps it out.
    writeFile(folder("disk/baska.zip"), 10, base.addDays(3));
    addDestination("d1", "Bulut", folder("bulut"));
    addDestination("d2", "Harici Disk", folder("disk"));
    // A folder that is not there adds nothing and does not keep the other two from being listed.
    addDestination("d3", "Eksik", folder("yok"));

    BackupRestoreScreen* screen = show();
    // Number 0 is from the folder that was added second: the entries of the folders are merged by
    // time and do not stand folder by folder.
    auto* newest = findByKey<QWidget>(screen, "backup-restore-file-0");
    auto* older = findByKey<QWidget>(screen, "backup-restore-file-1");
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-restore-file-2"), nullptr);
    EXPECT_EQ(textOf(newest, "backup-restore-file-title"), "3 Mart 2026 · 08:05");
    EXPECT_EQ(textOf(newest, "backup-restore-file-subtitle"), "Harici Disk · 1,0 MB");
    EXPECT_EQ(textOf(older, "backup-restore-file-subtitle"), "Bulut · 2,5 MB");
}

TEST_F(RestoreScreenTest, SaysWhyTheListIsEmptyAndCountsTheAttachments) {
    logIn();
    BackupRestoreScreen* screen = show();
    // Two different reasons for an empty list: here no folder is set at all, further down one is
    // set but holds no backup.
    EXPECT_EQ(textOf(screen, "backup-restore-empty"),
              "Hiç yedekleme konumu ayarlanmamış. Ayarlar → Yedekleme Konumları'ndan ekleyebilirsiniz.");
    EXPECT_EQ(findByKey<QWidget>(screen, "backup-restore-attachments"), nullptr);  // 0 files

    // The screen is opened anew, so that it loads the folder and the attachments added in between.
    harness->navigator()->pop();
    addDestination("d1", "Eksik", folder("yok"));
    open("be_attachments");
    // 3 times 524288 bytes make 1572864, which is 1.5 MB. The records hold no content, so the sum
    // has to come from their size member.
    for (int i = 0; i < 3; ++i)
        put("be_attachments", QString("a%1").arg(i), QVariantMap{{"name", "f"}, {"size", 524288}});
    screen = show();
    EXPECT_EQ(textOf(screen, "backup-restore-empty"), "Henüz otomatik yedek alınmadı.");
    EXPECT_EQ(textOf(screen, "backup-restore-attachments"),
              "Yedeğe giren ekler: 3 dosya · 1,5 MB (fatura, ruhsat, dekont gibi eklediğiniz belgeler)");
}

TEST_F(RestoreScreenTest, CancellingChangesNothingAndSuccessShowsTheSummaryThenLeaves) {
    logIn();
    put("menu_nodes", "m1", QVariantMap{{"id", "m1"}, {"isPublished", true}, {"title", "Cihazdaki"}});
    // m2 has no isPublished, unlike m1, yet the summary below expects two kept menus: both ids are
    // on the device and in the backup.
    put("menu_nodes", "m2", QVariantMap{{"id", "m2"}, {"title", "Cihazdaki"}});
    put("be_loans", "l1", 1);
    const QString path =
        writeBackup(folder("davo_yedek_kisisel.zip"), R"({"formatVersion":2,"scope":"personal",
        "menuNodes":[{"id":"m1","title":"Yedekteki"},{"id":"m2","title":"Yedekteki"}],
        "boxes":{"be_loans":{"l7":7,"l8":8}}})");
    // One answer serves both clicks on the pick button, the cancelled one and the confirmed one.
    dialogs->answerOpen(path);
    BackupRestoreScreen* screen = show();

    {
        // In a block of its own, so that this script is gone before the next one takes over the
        // dialogs.
        DialogScript script;
        script.then([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Dikkat: Eski Versiyona Dön");
            const QString text = DialogScript::textOf(d, "dialog-message");
            EXPECT_TRUE(text.contains("\"davo_yedek_kisisel.zip\" yedeğindekilerle DEĞİŞTİRECEK"));
            // The remark about user accounts does not belong in the question for a personal
            // backup.
            EXPECT_FALSE(text.contains("Kullanıcı hesapları yedekte yoktur"));
            d.reject();
        });
        click(screen, "backup-restore-pick");
        ScreenHarness::settle();
        EXPECT_EQ(script.seen(), QStringList{"geri-yukle-onay"});
    }
    // Still the device's own record, and no snack either: a cancelled question leaves no trace.
    EXPECT_EQ(BoxStore::box("be_loans").keys(), QVariantList{"l1"});
    EXPECT_TRUE(harness->snackTexts().isEmpty());

    QString summary;
    DialogScript script;
    script.press("geri-yukle-onayla").then([&](QDialog& d) {
        summary = DialogScript::textOf(d, "dialog-message");
        d.accept();
    });
    click(screen, "backup-restore-pick");
    // The restore goes on after click() has returned. The summary's text, taken down by the second
    // step of the script, is the sign that it is through.
    ASSERT_TRUE(test::waitFor([&] { return !summary.isEmpty(); }));
    ScreenHarness::settle();
    EXPECT_EQ(summary,
              "2 menü, 0 içerik, 0 geri bildirim, 0 belge ve kişisel modüllerden 2 kayıt geri yüklendi.\n\n"
              "Bu bir KİŞİSEL yedekti: referans içeriğe (menüler, notlar) dokunulmadı, onlar veri paketinden "
              "gelir.\n\nYayınlanmış menü korundu: 2 (yedekteki aynı kimlikli kayıt üstüne yazılmadı).");
    // l1 is gone: a box in the backup replaces the one on the device and is not merged into it.
    EXPECT_EQ(BoxStore::box("be_loans").keys(), (QVariantList{"l7", "l8"}));
    // Accepting the summary closed the restore screen as well, leaving the first page.
    EXPECT_EQ(harness->navigator()->depth(), 1);
}

TEST_F(RestoreScreenTest, AFailureIsToldAndAPathlessChoiceIsNone) {
    logIn();
    BackupRestoreScreen* screen = show();
    // A choice that has a name and content but no path. It counts as no choice, so no dialog may
    // open.
    dialogs->openAnswer = PickedFile{"sanal.zip", std::nullopt, QByteArray("PK")};
    {
        DialogScript none;
        click(screen, "backup-restore-pick");
        EXPECT_TRUE(none.seen().isEmpty());
    }

    const QString path = folder("bozuk.zip");
    // A hundred times x, which is no zip archive.
    writeFile(path, 100, QDateTime::currentDateTime());
    dialogs->answerOpen(path);
    DialogScript script;
    // The question still comes for a file that cannot be read; the failure is told after the
    // confirmation, and the screen stays open for another try.
    script.press("geri-yukle-onayla");
    click(screen, "backup-restore-pick");
    ASSERT_TRUE(test::waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    EXPECT_TRUE(harness->snackTexts().first().startsWith("Geri yükleme başarısız: "))
        << harness->snackTexts().first().toStdString();
    EXPECT_EQ(script.seen(), QStringList{"geri-yukle-onay"});  // no password prompt
    EXPECT_EQ(harness->navigator()->depth(), 2);
}

TEST_F(RestoreScreenTest, AnOlderPasswordIsTypedInThePrompt) {
    logIn();
    put("menu_nodes", "m1", QVariantMap{{"id", "m1"}});
    // A backup locked with a password that the keychain does not hold, so the screen cannot open
    // it without asking.
    const QString path = build(QString("eskiparola1"));
    dialogs->answerOpen(path);
    BackupRestoreScreen* screen = show();
    QStringList prompts;
    bool done = false;
    // The password comes first: the question before the restore tells what the backup holds.
    DialogScript script;
    // Each step answers one dialog, in the order in which they open. A wrong password brings the
    // same dialog again with another prompt, which is why two steps are needed before the
    // question.
    script
        .then([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Yedek Parolası");
            prompts << DialogScript::textOf(d, "yedek-parola-istem");
            DialogScript::fill(d, "yedek-parola-giris", "yanlis12345");
            DialogScript::pressButton(d, "yedek-parola-tamam");
        })
        .then([&](QDialog& d) {
            prompts << DialogScript::textOf(d, "yedek-parola-istem");
            DialogScript::fill(d, "yedek-parola-giris", "eskiparola1");
            DialogScript::pressButton(d, "yedek-parola-tamam");
        })
        .press("geri-yukle-onayla")
        .then([&](QDialog& d) {
            done = true;
            d.accept();
        });
    click(screen, "backup-restore-pick");
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_EQ(prompts,
              QStringList({"Bu yedek parolalı. Yedek parolasını girin.", "Parola yanlış. Yeniden deneyin."}));
    // The typed password serves the restore too: it is not asked for again.
    EXPECT_EQ(script.seen(),
              QStringList({"yedek-parola-sor", "yedek-parola-sor", "geri-yukle-onay", "geri-yukle-ozet"}));
    // No dialog came beyond the four that the script has an answer for.
    EXPECT_EQ(script.unexpected(), 0);
}

// The question before a restore says what this backup replaces, by its kind, with its date and
// its number of records; Enter keeps the data. The file dialog starts where the backups are.
TEST_F(RestoreScreenTest, RestoreConfirmationNamesWhatItReplaces) {
    logIn();
    put("menu_nodes", "m1", QVariantMap{{"id", "m1"}, {"isPublished", true}, {"title", "Cihazdaki"}});
    put("be_loans", "l1", 1);
    // Needed twice: writeBackup makes no folders, and the file dialog is to start in a folder that
    // exists.
    QDir().mkpath(folder("yedekler"));
    addDestination("d1", "Eksik", folder("yok"));
    addDestination("d2", "Harici Disk", folder("yedekler"));
    // One menu, two loans and one bank record make the "4 kayıt" expected in the question; the
    // empty lists add nothing. The date there is the one in exportedAt.
    const QString personal = writeBackup(folder("yedekler/davo_yedek_20260303_0805_kisisel.zip"),
                                         R"({"formatVersion":2,"scope":"personal",
        "exportedAt":"2026-03-03T08:05:00","appVersion":"1.51.0",
        "menuNodes":[{"id":"k1","title":"Kendi notum"}],"contentItems":[],
        "feedbackItems":[],"boxes":{"be_loans":{"l7":7,"l8":8},"be_banks":{"b1":{"ad":"X"}}}})");
    dialogs->answerOpen(personal);
    BackupRestoreScreen* screen = show();

    QString text;
    bool cancelDefault = false;
    {
        DialogScript script;
        script.then([&](QDialog& d) {
            text = DialogScript::textOf(d, "dialog-message");
            // Both buttons are looked at, so the test fails as well if the confirming button
            // became the default.
            cancelDefault = d.findChild<QPushButton*>("dialog-cancel")->isDefault() &&
                            !d.findChild<QPushButton*>("geri-yukle-onayla")->isDefault();
            // Enter answers with the default button: nothing is restored.
            QTest::keyClick(&d, Qt::Key_Return);
        });
        click(screen, "backup-restore-pick");
        ScreenHarness::settle();
        EXPECT_EQ(script.seen(), QStringList{"geri-yukle-onay"});
    }
    // d1 comes first, but its folder does not exist, so the dialog starts in that of d2.
    EXPECT_EQ(dialogs->requests.last().startFolder, folder("yedekler"));
    EXPECT_TRUE(cancelDefault);
    EXPECT_TRUE(
        text.startsWith("Bu bir KİŞİSEL yedek: uygulamadaki kişisel modül kayıtlarını ve ekleri (yedekte "
                        "varsa) \"davo_yedek_20260303_0805_kisisel.zip\" yedeğindekilerle DEĞİŞTİRECEK"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Yayınlanmış menülere, içeriklere ve geri bildirimlere dokunmaz."));
    EXPECT_FALSE(text.contains("TÜM mevcut menüleri"));
    EXPECT_TRUE(text.contains("\n\nYedek tarihi: 3 Mart 2026 · 08:05 · 4 kayıt\n\n")) << text.toStdString();
    EXPECT_EQ(BoxStore::box("be_loans").keys(), QVariantList{"l1"});
    EXPECT_TRUE(harness->snackTexts().isEmpty());

    // A full backup behind a password: the password first, then the widest warning, with the
    // backup's own date and count; confirmed, it restores without asking again.
    harness->navigator()->pop();
    ScreenHarness::settle();
    // Set before build(), because the backup takes its date from this clock and the question has
    // to show it as 9 March, 17:30.
    Clock::setNow(QDateTime(QDate(2026, 3, 9), QTime(17, 30)));
    const QString full = build(QString("eczane2026"));
    dialogs->answerOpen(full);
    screen = show();
    // Emptied, so that the checks below cannot pass on what the personal backup's question left
    // behind.
    text.clear();
    bool summary = false;
    DialogScript script;
    script
        .then([](QDialog& d) {
            DialogScript::fill(d, "yedek-parola-giris", "eczane2026");
            DialogScript::pressButton(d, "yedek-parola-tamam");
        })
        .then([&](QDialog& d) {
            text = DialogScript::textOf(d, "dialog-message");
            // A picture of the question for a look by eye when DAVO_SCREENSHOTS names a folder.
            if (!test::pictureFolder().isEmpty())
                d.grab().save(test::pictureFolder() + "/geri-yukle-onay.png");
            DialogScript::pressButton(d, "geri-yukle-onayla");
        })
        .then([&](QDialog& d) {
            summary = true;
            d.accept();
        });
    click(screen, "backup-restore-pick");
    ASSERT_TRUE(test::waitFor([&] { return summary; }));
    EXPECT_TRUE(
        text.startsWith("Bu işlem, uygulamadaki TÜM mevcut menüleri, içerikleri, geri bildirimleri ve "
                        "kişisel modül kayıtlarını (yedekte varsa) \"yedek.zip\" yedeğindekilerle "
                        "DEĞİŞTİRECEK."))
        << text.toStdString();
    // Every record the backup holds, counted from its data.json.
    const QJsonObject json = dataJson(full, QString("eczane2026"));
    // Adds up the three lists and then the records of each box. The number is taken from the file
    // itself, so the test holds whatever else the fixture puts into a backup.
    qint64 records = json["menuNodes"].toArray().size() + json["contentItems"].toArray().size() +
                     json["feedbackItems"].toArray().size();
    for (const QJsonValue& box : json["boxes"].toObject()) records += box.toObject().size();
    // At least m1 and l1 have to be in it. Without this, a question that says 0 for an empty
    // backup would pass too.
    EXPECT_GE(records, 2);
    EXPECT_TRUE(text.contains(QString("\n\nYedek tarihi: 9 Mart 2026 · 17:30 · %1 kayıt\n\n").arg(records)))
        << text.toStdString();
    EXPECT_EQ(script.seen(), QStringList({"yedek-parola-sor", "geri-yukle-onay", "geri-yukle-ozet"}));
    // l1 was on the device when the backup was built, so the full restore brings the same record
    // back.
    EXPECT_EQ(BoxStore::box("be_loans").keys(), QVariantList{"l1"});
}

// --- The password dialog ------------------------------------------------------------------------

struct PasswordDialogTest : RestoreScreenTest {
    // The note in be_settings that a password is set. It is kept apart from the keychain entry, so
    // the two can disagree, and the tests look at both.
    QVariant flag() { return BoxStore::box("be_settings").get(settings_keys::kBackupPasswordSet); }
};

TEST_F(PasswordDialogTest, SetsChecksTheRuleAndBothFields) {
    QString title;
    QStringList errors;
    bool removeOffered = true;
    DialogScript script;
    // One step does all three attempts, since a refused save leaves the dialog open. Letters alone
    // break the rule, and that is told first although the second field is still empty.
    // "eczane2026" against "eczane2025" passes the rule but differs, and the third attempt is
    // saved.
    script.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        removeOffered = d.findChild<QPushButton*>("yedek-parola-kaldir") != nullptr;
        EXPECT_EQ(d.findChild<QLineEdit*>("yedek-parola-yeni")->echoMode(), QLineEdit::Password);
        DialogScript::fill(d, "yedek-parola-yeni", "abcdefgh");
        DialogScript::pressButton(d, "yedek-parola-kaydet");
        errors << DialogScript::textOf(d, "yedek-parola-hata");
        DialogScript::fill(d, "yedek-parola-yeni", "eczane2026");
        DialogScript::fill(d, "yedek-parola-tekrar", "eczane2025");
        DialogScript::pressButton(d, "yedek-parola-kaydet");
        errors << DialogScript::textOf(d, "yedek-parola-hata");
        DialogScript::fill(d, "yedek-parola-tekrar", "eczane2026");
        DialogScript::pressButton(d, "yedek-parola-kaydet");
    });
    // Returns when the dialog has closed, true after a change, so the script has to be ready
    // before this call.
    EXPECT_TRUE(showBackupPasswordDialog(harness->window()));
    EXPECT_EQ(title, "Yedek Parolası Belirle");
    // With no password set there is nothing to take away, so the button is missing.
    EXPECT_FALSE(removeOffered);
    EXPECT_EQ(errors, QStringList({"Parola hem harf hem rakam içermeli.", "İki parola aynı değil."}));
    EXPECT_EQ(keychain->entries.value(SecureBackupPasswordStore::kEntryName), "eczane2026");
    EXPECT_EQ(flag(), QVariant(true));
}

TEST_F(PasswordDialogTest, TheBrokenStateOffersChangeAndRemoval) {
    // Says that a password is set while the keychain holds none. The dialog goes by this flag, so
    // it offers to change or remove, and removing brings the two into line again.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, true);  // no entry
    QString title;
    DialogScript script;
    script.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        DialogScript::pressButton(d, "yedek-parola-kaldir");
    });
    EXPECT_TRUE(showBackupPasswordDialog(harness->window()));
    EXPECT_EQ(title, "Yedek Parolasını Değiştir");
    EXPECT_EQ(flag(), QVariant(false));
    EXPECT_EQ(backupPasswordStore().read(), std::nullopt);

    // Cancelling saves nothing.
    script.dismiss();
    // The script's first step is used up; the dismissal added above answers this second dialog,
    // and closing it that way counts as no change.
    EXPECT_FALSE(showBackupPasswordDialog(harness->window()));
}

TEST_F(PasswordDialogTest, AFailingKeychainIsToldAndKeepsTheFlag) {
    // Done while the keychain still works, so entry and flag both stand before the failures begin.
    backupPasswordStore().write(QString("eczane2026"));
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    DialogScript script;
    script.press("yedek-parola-kaldir");
    // A failed read is not caught by the dialog but reaches the caller, unlike the failed write
    // below, which is told in a snack.
    EXPECT_THROW(showBackupPasswordDialog(harness->window()), SecureStorageException);  // reading fails

    // Reads work, the write fails.
    struct ReadOnlyKeychain : MemorySecureStorage {
        // Reading is inherited and works; saving and removing both fail with the text that the
        // snack has to repeat.
        void write(const QString&, const QString&) override { throw SecureStorageException("kilitli"); }
        void remove(const QString&) override { throw SecureStorageException("kilitli"); }
    };
    auto readOnly = std::make_shared<ReadOnlyKeychain>();
    // The entries are taken over, so the dialog finds the password set above and has something to
    // remove.
    readOnly->entries = keychain->entries;
    SecureStorage::setInstance(readOnly);
    DialogScript removing;
    removing.press("yedek-parola-kaldir");
    // False, because nothing was changed in the end, even though the user pressed the button to
    // remove.
    EXPECT_FALSE(showBackupPasswordDialog(harness->window()));
    ScreenHarness::settle();
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_EQ(harness->snackTexts().last(), "Yedek parolası kaydedilemedi: kilitli");
    // The entry is still in the keychain, so the flag must go on saying so. Were it cleared before
    // the keychain had done its part, the settings would claim that no password is set.
    EXPECT_EQ(flag(), QVariant(true));
}

}  // namespace
}  // namespace davo
