/*
 * Makes the automatic backup when one is due and thins out old ones. run() reads destinations and
 * schedule from the settings, builds one file in a temporary folder, copies it to the targets,
 * stores time and outcome, and then prunes the folders it reached. maybeRunAutoBackup() wraps it
 * and turns an exception into a stored text. fileName() and pruneOldBackups() depend on each
 * other, because pruning finds and orders backups by name alone.
 */
#include "backup/auto_backup_service.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>

#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_password.h"
#include "backup/backup_work.h"
#include "backup/destination_copy.h"
#include "backup/restore_listing.h"
#include "core/user_text.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// One function shared by the whole process. While it is empty, pruneOldBackups() deletes with
// QFile::remove.
std::function<bool(const QString&)>& remover() {
    static std::function<bool(const QString&)> r;
    return r;
}

// Pads to two digits, so 7 becomes "07" and 12 stays "12". The name order used by pruning relies
// on this.
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QStringList labelsOf(const QList<BackupDestination>& destinations) {
    QStringList labels;
    for (const BackupDestination& d : destinations) labels << d.label;
    return labels;
}

QCoro::Task<void> run() {
    const AutoBackupSettingsRepository settings;
    const QList<BackupDestination> destinations = settings.destinations();
    // Copies cut off by a crash or a kill in an earlier run go first, in every known folder.
    for (const BackupDestination& d : destinations) sweepPartialCopies(d.path);
    QList<BackupDestination> automatic;
    for (const BackupDestination& d : destinations)
        if (d.autoEnabled) automatic << d;
    if (automatic.isEmpty()) co_return;

    const QDateTime now = Clock::now();
    const std::optional<QDateTime> last = settings.lastBackupAt();
    const int frequency = settings.frequencyDays();
    // With a frequency of 7, a difference of 6 days stops here and 7 goes on. Without a stored
    // time a backup is due at once.
    if (last && daysBetween(*last, now) < frequency) co_return;

    const std::optional<QString> password = backupPasswordStore().read();
    QList<BackupDestination> skipped;
    QList<BackupDestination> targets;
    // Only the pair of no password and a cloud-synced folder is skipped; with a password set,
    // every automatic destination becomes a target.
    for (const BackupDestination& d : automatic) (!password && d.isCloudSynced() ? skipped : targets) << d;
    std::optional<QString> note;
    if (!skipped.isEmpty())
        note = QStringLiteral(
                   "Yedek parolası tanımlı olmadığından otomatik yedek bulut konumuna yazılmadı (şifresiz "
                   "gitmesin "
                   "diye): %1. Yedekleme ekranından yedek parolası belirleyin.")
                   .arg(labelsOf(skipped).join(QStringLiteral(", ")));
    // The backup time is left alone here, so the next start finds the backup still due and tries
    // again.
    if (targets.isEmpty()) {
        settings.setLastAutoError(note);
        co_return;
    }

    const BackupScope scope = defaultBackupScope();
    const QString name = AutoBackupService::fileName(now, scope);
    QList<BackupWriteResult> results;
    {
        // Removed with its content when this block ends, also after a failure.
        const std::unique_ptr<QTemporaryDir> work = makeBackupWorkFolder(QStringLiteral("davo_otoyedek_"));
        QCoro::Task<QString> building = buildBackupFile(QDir(work->path()).filePath(name), password, scope);
        const QString file = co_await std::move(building);
        // The copies must be made inside this block, since the built file goes with the work
        // folder.
        results = writeBackupToDestinations(targets, file, name);
    }

    const bool any = std::any_of(results.cbegin(), results.cend(), [](const BackupWriteResult& r) {
        return r.outcome == BackupWriteOutcome::success;
    });
    // One successful copy is enough to count as done. If all fail, the old time stays and the next
    // start tries again.
    if (any) settings.setLastBackupAt(now);
    std::optional<QString> error = note;
    if (!any) {
        QStringList labels;
        for (const BackupWriteResult& r : results) labels << r.destination.label;
        error = QStringLiteral("Hiçbir yedekleme konumuna yazılamadı: ") + labels.join(QStringLiteral(", "));
        if (note) *error += QLatin1Char('\n') + *note;
    }
    // With neither a note nor a total failure this is none, which clears the error of an earlier
    // run.
    settings.setLastAutoError(error);
    // Pruning comes last and only where the new copy arrived, so a folder that could not be
    // written keeps its old backups. If pruning throws, the backup time is already stored and the
    // exception's text replaces the error set above.
    for (const BackupWriteResult& r : results)
        if (r.outcome == BackupWriteOutcome::success) AutoBackupService::pruneOldBackups(r.destination.path);
}

}  // namespace

// 5 March 2024, 09:07 gives "20240305_0907" after the prefix. Year first and fixed widths make
// name order equal to time order. Two backups of one scope in the same minute get the same name.
QString AutoBackupService::fileName(const QDateTime& at, BackupScope scope) {
    const QDate d = at.date();
    const QTime t = at.time();
    return kAutoBackupPrefix + QString::number(d.year()) + two(d.month()) + two(d.day()) + QLatin1Char('_') +
           two(t.hour()) + two(t.minute()) +
           (scope == BackupScope::personal ? QStringLiteral("_kisisel") : QString()) + QStringLiteral(".zip");
}

void AutoBackupService::pruneOldBackups(const QString& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder.toStdU16String()),
                              fs::directory_options::follow_directory_symlink, error);
    if (error)
        throw std::runtime_error(QStringLiteral("Yedek klasörü okunamadı (%1): %2")
                                     .arg(folder, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
    QStringList backups;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        // A separate error code, so an entry whose kind cannot be read is skipped without being
        // taken for a failed listing.
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const QString path = QString::fromStdU16String(it->path().u16string());
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(kAutoBackupPrefix) && !isPartialCopyName(name)) backups << path;
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops quietly and
    // the error shows only here. Nothing has been deleted yet.
    if (error)
        throw std::runtime_error(QStringLiteral("Yedek klasörü okunamadı (%1): %2")
                                     .arg(folder, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
    // All paths share the same folder, so sorting them sorts by file name, oldest first.
    std::sort(backups.begin(), backups.end());
    // With 10 backups the indexes 0 and 1 are deleted; with 8 or fewer the loop does not run.
    for (qsizetype i = 0; i + kKeptBackups < backups.size(); ++i) {
        const bool removed = remover() ? remover()(backups.at(i)) : QFile::remove(backups.at(i));
        if (!removed) qDebug().noquote() << "Eski otomatik yedek silinemedi:" << backups.at(i);
    }
}

QCoro::Task<void> AutoBackupService::maybeRunAutoBackup() {
    try {
        QCoro::Task<void> running = run();
        co_await std::move(running);
    } catch (...) {
        const QString text = userText(std::current_exception());
        try {
            AutoBackupSettingsRepository().setLastAutoError(text);
        } catch (...) {
            // The settings themselves may be what failed, so a second failure is only logged and
            // does not leave the coroutine.
            qDebug().noquote() << "Otomatik yedek hatası kaydedilemedi:" << text;
        }
    }
}

void AutoBackupService::setRemoverForTests(std::function<bool(const QString&)> r) {
    remover() = std::move(r);
}

}  // namespace davo
