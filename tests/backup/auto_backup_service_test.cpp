/*
 * Runs the automatic backup into temporary folders with the clock set to a fixed time. The tests
 * register destinations in the settings, call run() and then read the folders, the last backup
 * time and the stored error, since a failed run reports through that error and does not throw.
 * They cover when a backup is due, which folders may receive it, and which old files are pruned.
 * On Unix a backup or copy is also killed midway, to check what it leaves on disk and what the
 * next start or run sweeps away.
 */
#include "backup/auto_backup_service.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_actions.h"
#include "backup/backup_password.h"
#include "backup/destination_copy.h"
#include "core/settings_keys.h"
#include "support/backup_fixture.h"
#include "support/kill_at_step.h"
#include "utils/platform/secure_storage.h"

namespace davo {
namespace {

using testing::BackupFixture;
using testing::runTask;

// The due dates below are counted back from this moment, and its minute ends up in the file names
// as 20260310_0905.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 5));

struct AutoBackupTest : BackupFixture {
    AutoBackupSettingsRepository settings;

    void SetUp() override {
        BackupFixture::SetUp();
        Clock::setNow(kNow);
        open("be_auto_backup_settings");
        open("be_settings");
        put("menu_nodes", "m1", QVariantMap{{"id", "m1"}});
    }
    void TearDown() override {
        // The remover is set for the whole process, and the one used below refers to locals of its
        // test, so it must not outlive that test.
        AutoBackupService::setRemoverForTests({});
        BackupFixture::TearDown();
    }
    // With create set to false this gives the path of a folder that does not exist, for the tests
    // of missing destinations.
    QString folder(const QString& name, bool create = true) const {
        const QString path = QDir(root.path()).filePath(name);
        if (create) QDir().mkpath(path);
        return path;
    }
    // The label equals the id, so the stored error texts list the ids used here. The returned copy
    // can be changed and handed to updateDestination.
    BackupDestination destination(const QString& id, const QString& path,
                                  BackupDestinationKind kind = BackupDestinationKind::computer) {
        BackupDestination d;
        d.id = id;
        d.label = id;
        d.kind = kind;
        d.path = path;
        d.autoEnabled = true;
        settings.addDestination(d);
        return d;
    }
    static QStringList backupsIn(const QString& path) {
        // Sorted by name so that whole lists can be compared; the stamp begins with the year, so
        // files with the same prefix also stand in order of time.
        return QDir(path).entryList(QDir::Files, QDir::Name);
    }
    void run() { runTask(AutoBackupService::maybeRunAutoBackup()); }
    QStringList workFolders() const {
        return QDir(AppFolders::temporary())
            .entryList({"davo_otoyedek_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST(AutoBackupNames, CarryTheMinuteAndThePersonalMark) {
    // The one-digit month, day, hour and minute show the padding: 3 February 2025, 9:05 becomes
    // 20250203_0905.
    const QDateTime at(QDate(2025, 2, 3), QTime(9, 5));
    EXPECT_EQ(AutoBackupService::fileName(at, BackupScope::full), "davo_otomatik_yedek_20250203_0905.zip");
    EXPECT_EQ(AutoBackupService::fileName(at, BackupScope::personal),
              "davo_otomatik_yedek_20250203_0905_kisisel.zip");
    EXPECT_EQ(manualBackupFileName(at, BackupScope::personal), "davo_yedek_20250203_0905_kisisel.zip");
    EXPECT_EQ(pickedBackupFileName(at), "davo_yedek_20250203.zip");
    EXPECT_EQ(autoNowBackupFileName(at), "davo_otomatik_yedek_20250203_0905.zip");
}

TEST_F(AutoBackupTest, RunsOnlyWhenNoDestinationIsOnOrItIsNotDue) {
    settings.setLastAutoError(QString("eski hata"));
    run();  // no destination at all
    // With no destination the run stops early and leaves the old error alone, neither clearing nor
    // replacing it.
    EXPECT_EQ(settings.lastAutoError(), QString("eski hata"));

    const QString target = folder("hedef");
    destination("Bilgisayar", target);
    // Calendar days are compared, not hours. From 3 March 23:00 to 10 March 09:05 only 6 days and
    // 10 hours pass, yet the dates are 7 apart and the backup is due; likewise 23:59 yesterday is
    // due for a daily backup after 9 hours. A date in the future is not due, while a text that is
    // no date counts like no backup at all.
    const struct {
        const char* label;
        int frequency;
        QVariant last;  // stored as it is
        bool due;
    } cases[] = {
        {"altı gün önce", 7, "2026-03-04T10:00:00", false},
        {"yedi gün önce", 7, "2026-03-03T23:00:00", true},
        {"dün 23:59, günlük", 1, "2026-03-09T23:59:00", true},
        {"bugün, günlük", 1, "2026-03-10T00:01:00", false},
        {"ileri tarih", 7, "2026-03-12T09:00:00", false},
        {"tarih olmayan metin", 7, "geçen salı", true},
        {"hiç", 30, QVariant(), true},
    };
    for (const auto& c : cases) {
        // The clock stands still, so due cases write the same file name; without an empty folder
        // the file of an earlier case would be counted again.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        settings.setFrequencyDays(c.frequency);
        if (c.last.isValid())
            BoxStore::box("be_auto_backup_settings").put("lastBackupAt", c.last);
        else
            BoxStore::box("be_auto_backup_settings").remove("lastBackupAt");
        run();
        EXPECT_EQ(backupsIn(target).size(), c.due ? 1 : 0) << c.label;
        if (c.due) {
            EXPECT_EQ(settings.lastBackupAt(), kNow) << c.label;
        }
    }
    // The last case is due, so its file is still here, and the successful runs have cleared the
    // old error.
    EXPECT_EQ(backupsIn(target), QStringList{"davo_otomatik_yedek_20260310_0905.zip"});
    EXPECT_EQ(settings.lastAutoError(), std::nullopt);
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(AutoBackupTest, CloudFoldersWaitForAPassword) {
    const QString cloud = folder("bulut");
    const QString synced = folder("OneDrive/Yedek");
    const QString local = folder("yerel");
    destination("Drive", cloud, BackupDestinationKind::cloud);
    // Registered as an ordinary computer folder, yet held back like the cloud one because its path
    // runs through OneDrive. That is why the note names both Drive and İş.
    const BackupDestination onedrive = destination("İş", synced);
    const QString note =
        "Yedek parolası tanımlı olmadığından otomatik yedek bulut konumuna yazılmadı (şifresiz "
        "gitmesin diye): Drive, İş. Yedekleme ekranından yedek parolası belirleyin.";

    run();  // only cloud folders: nothing is built
    EXPECT_TRUE(backupsIn(cloud).isEmpty());
    EXPECT_TRUE(backupsIn(synced).isEmpty());
    EXPECT_EQ(settings.lastAutoError(), note);
    // No time is recorded when nothing was written, so the next run is still due and can reach the
    // local folder.
    EXPECT_EQ(settings.lastBackupAt(), std::nullopt);

    destination("Yerel", local);
    run();  // the local one gets it, the note stays
    EXPECT_EQ(backupsIn(local).size(), 1);
    EXPECT_TRUE(backupsIn(cloud).isEmpty());
    EXPECT_EQ(settings.lastAutoError(), note);
    EXPECT_EQ(settings.lastBackupAt(), kNow);

    backupPasswordStore().write(QString("eczane2026"));
    // The run before stored today as the last backup; unless that is removed, this run would not
    // be due and the password would go untested.
    BoxStore::box("be_auto_backup_settings").remove("lastBackupAt");
    run();
    EXPECT_EQ(backupsIn(cloud).size(), 1);
    EXPECT_EQ(backupsIn(synced).size(), 1);
    EXPECT_EQ(settings.lastAutoError(), std::nullopt);
    const QString file = QDir(cloud).filePath(backupsIn(cloud).first());
    EXPECT_FALSE(entry(file, "data.json").has_value());  // encrypted
    EXPECT_TRUE(entry(file, "data.json", QString("eczane2026")).has_value());
}

TEST_F(AutoBackupTest, MissingFoldersAreToldOnlyWhenNothingWasWritten) {
    destination("A", folder("a", false));
    destination("B", folder("b", false));
    run();
    EXPECT_EQ(settings.lastAutoError(), QString("Hiçbir yedekleme konumuna yazılamadı: A, B"));
    // The failed run leaves no backup time, which keeps the second run below due on the same day.
    EXPECT_EQ(settings.lastBackupAt(), std::nullopt);

    folder("b");
    // A is still missing here, but one written copy is enough for the run to count as done and to
    // clear the error.
    run();
    EXPECT_EQ(backupsIn(folder("b")).size(), 1);
    EXPECT_EQ(settings.lastBackupAt(), kNow);
    EXPECT_EQ(settings.lastAutoError(), std::nullopt);
}

TEST_F(AutoBackupTest, EachFolderKeepsItsNewestEight) {
    const QString target = folder("hedef");
    destination("Bilgisayar", target);
    QStringList old;
    // Nine full backups, the personal one and the file this run writes make eleven automatic
    // backups. Eight may stay, so the three oldest are up for deletion. The manual backup and the
    // text file are not counted.
    for (int day = 1; day <= 9; ++day)
        old << QString("davo_otomatik_yedek_202603%1_0000.zip").arg(day, 2, 10, QChar('0'));
    old << "davo_otomatik_yedek_20260301_0000_kisisel.zip"  // after its full twin of the same minute
        << "davo_yedek_20260101_0000.zip"
        << "notlar.txt";
    for (const QString& name : old) {
        QFile f(QDir(target).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The oldest cannot be deleted: it stays and the next ones go.
    QStringList tried;
    // Returning false reports a failed deletion. The ending matches only the full backup of 1
    // March, since its personal twin ends in _kisisel.zip, and the file itself is left in place.
    AutoBackupService::setRemoverForTests([&](const QString& path) {
        tried << QFileInfo(path).fileName();
        return !path.endsWith("20260301_0000.zip") && QFile::remove(path);
    });
    run();
    // A failed deletion uses up one of the three tries and no fourth file is taken in its place,
    // so nine automatic backups remain: 1 March, 3 to 9 March and the new one.
    EXPECT_EQ(tried, QStringList({"davo_otomatik_yedek_20260301_0000.zip",
                                  "davo_otomatik_yedek_20260301_0000_kisisel.zip",
                                  "davo_otomatik_yedek_20260302_0000.zip"}));
    EXPECT_EQ(
        backupsIn(target),
        QStringList({"davo_otomatik_yedek_20260301_0000.zip", "davo_otomatik_yedek_20260303_0000.zip",
                     "davo_otomatik_yedek_20260304_0000.zip", "davo_otomatik_yedek_20260305_0000.zip",
                     "davo_otomatik_yedek_20260306_0000.zip", "davo_otomatik_yedek_20260307_0000.zip",
                     "davo_otomatik_yedek_20260308_0000.zip", "davo_otomatik_yedek_20260309_0000.zip",
                     "davo_otomatik_yedek_20260310_0905.zip", "davo_yedek_20260101_0000.zip", "notlar.txt"}));
    // A file that could not be pruned does not make the backup a failure.
    EXPECT_EQ(settings.lastAutoError(), std::nullopt);

    // Called directly, pruning throws for a folder that does not exist.
    EXPECT_THROW(AutoBackupService::pruneOldBackups(folder("yok", false)), std::runtime_error);
}

TEST_F(AutoBackupTest, APersonalBackupIsMarkedInItsName) {
    // An installed data pack version is what turns this run into a personal backup; the other
    // tests leave it unset and get names without the mark.
    open("data_pack_meta").put("installedVersion", "2026.1");
    const QString target = folder("hedef");
    destination("Bilgisayar", target);
    run();
    EXPECT_EQ(backupsIn(target), QStringList{"davo_otomatik_yedek_20260310_0905_kisisel.zip"});
}

TEST_F(AutoBackupTest, EveryFailureIsStoredAndNothingThrown) {
    const QString target = folder("hedef");
    destination("Bilgisayar", target);

    // A password marked as set but gone.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, true);
    // The mark says a password exists but the store has none. The run must stop here and not write
    // an unencrypted backup in its place.
    EXPECT_NO_THROW(run());
    EXPECT_EQ(
        settings.lastAutoError(),
        QString("Yedek parolası anahtar zincirinden okunamadı. Ayarlar'dan parolayı yeniden belirleyin."));
    EXPECT_TRUE(backupsIn(target).isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());

    // Settings that cannot be read.
    BoxStore::box("be_settings").put(settings_keys::kBackupPasswordSet, false);
    // A text where a number belongs makes reading the settings fail. The mark was set back just
    // before, so this is the only cause left, and the stored error has to name the key.
    BoxStore::box("be_auto_backup_settings").put("frequencyDays", "yedi");
    EXPECT_NO_THROW(run());
    ASSERT_TRUE(settings.lastAutoError().has_value());
    EXPECT_TRUE(settings.lastAutoError()->contains("frequencyDays"))
        << settings.lastAutoError()->toStdString();
    EXPECT_TRUE(backupsIn(target).isEmpty());
}

#ifdef Q_OS_UNIX
// Killed while it builds, an automatic backup leaves nothing readable behind, and the next start
// sweeps its work folder away.
TEST_F(AutoBackupTest, AKilledAutomaticBackupLeavesNoPlainFileAfterTheNextStart) {
    // The same text goes into a setting, a menu title and a document, so a plain copy of any of
    // the three would be found by searching for it.
    const QByteArray secret = "GizliEczaneKaydi-4711";
    put("be_settings", "not", QString::fromLatin1(secret));
    put("menu_nodes", "m2", QVariantMap{{"id", "m2"}, {"title", QString::fromLatin1(secret)}});
    putDocument("d1", "belge " + secret, "belge.pdf");
    destination("yerel", folder("hedef"));
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
    // Puts the usual storage back when the test body ends, also when an ASSERT leaves it early.
    struct Reset {
        ~Reset() { SecureStorage::setInstance(nullptr); }
    } reset;
    // Lists the files under the temporary folder that hold the text. Hidden files and subfolders
    // are searched too, so a leftover cannot escape by its name or depth.
    auto filesHolding = [&](const QByteArray& text) {
        QStringList out;
        QDirIterator it(AppFolders::temporary(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) out << f.fileName();
        }
        return out;
    };
    for (const char* step : {"yedek verisi", "yedek dosyası"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(testing::runKilledAtStep(step, [&] { run(); }));
        // Shows that the kill really hit a backup in progress; with no work folder left behind,
        // the checks after the restart would pass without proving a sweep.
        ASSERT_EQ(workFolders().size(), 1u);
        // Before the restart the plain text is looked for only at the first step; after it,
        // nothing may be left at either step.
        if (QString(step) == "yedek verisi") {
            EXPECT_TRUE(filesHolding(secret).isEmpty()) << filesHolding(secret).join(", ").toStdString();
        }
        restart();
        EXPECT_TRUE(workFolders().isEmpty());
        EXPECT_TRUE(filesHolding(secret).isEmpty());
    }
    // Staged enciphered, the backup itself still carries every record in the clear.
    run();
    // The killed runs recorded no backup, so this one is still due and writes the only file.
    const QStringList written = backupsIn(folder("hedef"));
    ASSERT_EQ(written.size(), 1);
    const QString zip = QDir(folder("hedef")).filePath(written.first());
    EXPECT_TRUE(entry(zip, "data.json").value_or(QByteArray()).contains(secret));
    // Only the bits of group and others are kept by the mask, and none of them may be set.
    EXPECT_EQ(QFile::permissions(zip) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
#endif

#ifdef Q_OS_UNIX
TEST_F(AutoBackupTest, ACopyKilledHalfwayIsPrivateAndGoneAfterTheNextStart) {
    const QString target = folder("hedef");
    const QString source = QDir(root.path()).filePath("kaynak");
    // A named pipe stands in for the backup file: the copy reads what has been fed and then waits,
    // which holds it halfway for as long as the test needs.
    ASSERT_EQ(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            copyIntoDestination(source, QDir(target).filePath("davo_otomatik_yedek_20260301_0900.zip"));
        } catch (...) {
        }
        // The child must end here, whatever the copy did. Returning would run the rest of the
        // tests a second time, and _exit also skips the exit handlers inherited from the parent.
        _exit(0);
    }
    // The copy waits on the pipe with part of the backup written; then the program is killed.
    QFile feed(source);
    // Opening the pipe for writing waits until the child has opened it for reading, so the copy
    // has begun once this returns.
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write(QByteArray(1 << 16, 'x'));
    feed.flush();
    QStringList partial;
    // Waits for the unfinished file to appear, looking up to 500 times with 10 ms between, about 5
    // seconds in all.
    for (int i = 0; i < 500 && partial.isEmpty(); ++i) {
        partial = backupsIn(target);
        if (partial.isEmpty()) usleep(10000);
    }
    // The pipe is still open at the kill. Closing it first would give the copy its end of file,
    // and it could finish before the signal arrives.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    feed.close();
    ASSERT_EQ(partial.size(), 1);
    EXPECT_TRUE(isPartialCopyName(partial[0])) << partial[0].toStdString();
    // The half-written copy already has its final restriction: only the owner may read or write
    // it.
    EXPECT_EQ(QFile(QDir(target).filePath(partial[0])).permissions() & testing::kPermissionBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The next start sweeps it, also when no backup is due and in a folder without automatic backups.
    QFile other(QDir(target).filePath("davo_yedek_notlar.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    BackupDestination d = destination("Bilgisayar", target);
    // With the destination switched off no backup is written, so whatever disappears from the
    // folder was removed by the sweep alone.
    d.autoEnabled = false;
    settings.updateDestination(d);
    run();
    // The text file starts like a backup but lacks the ending of a partial copy, so it has to
    // survive.
    EXPECT_EQ(backupsIn(target), QStringList{"davo_yedek_notlar.txt"});
}
#endif

TEST(PartialCopyNames, OnlyTheProgramsOwnTemporaryCopiesAreSwept) {
    for (const char* name : {"davo_yedek_20260301_0900.zip.yazilan",
                             "davo_otomatik_yedek_20260301_0900_kisisel.zip.yazilan-0123456789ab"})
        EXPECT_TRUE(isPartialCopyName(name)) << name;
    // Near misses that must stay: a finished backup, a partial copy with a foreign prefix, a
    // suffix of one letter where twelve hex digits are accepted, and a name that goes on after the
    // ending.
    for (const char* name : {"davo_yedek_20260301_0900.zip", "baska.zip.yazilan", "davo_yedek.zip.yazilan-x",
                             "davo_yedek.zip.yazilan.eski"})
        EXPECT_FALSE(isPartialCopyName(name)) << name;
}

}  // namespace
}  // namespace davo
