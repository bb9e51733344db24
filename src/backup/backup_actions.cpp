/*
 * Supplies the backup screen with file names, texts and the two ways of making a backup by hand.
 * backupToDestinations() builds in a folder that lives as long as the coroutine and copies from
 * there, while PreparedBackup hands the finished file to its holder and deletes the folder with
 * itself. Both read the stored password at build time. savedBackupSnack() reads the shared
 * BackupReport, so it has to run before another build changes it.
 */
#include "backup/backup_actions.h"

#include <QDir>
#include <QUrl>

#include "backup/auto_backup_service.h"
#include "backup/backup_password.h"
#include "backup/backup_work.h"

namespace davo {

namespace {

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString dayText(const QDateTime& at) {
    return QString::number(at.date().year()) + two(at.date().month()) + two(at.date().day());
}

QString labels(const QList<BackupDestination>& destinations) {
    QStringList out;
    for (const BackupDestination& d : destinations) out << d.label;
    return out.join(QStringLiteral(", "));
}

}  // namespace

// The prefix differs from that of automatic backups, so pruneOldBackups() leaves these files
// alone.
QString manualBackupFileName(const QDateTime& at, BackupScope scope) {
    return QStringLiteral("davo_yedek_") + dayText(at) + QLatin1Char('_') + two(at.time().hour()) +
           two(at.time().minute()) +
           (scope == BackupScope::personal ? QStringLiteral("_kisisel") : QString()) + QStringLiteral(".zip");
}

// Carries no time of day, so two backups on the same day are offered the same name.
QString pickedBackupFileName(const QDateTime& at) {
    return QStringLiteral("davo_yedek_") + dayText(at) + QStringLiteral(".zip");
}

// Uses the automatic name, so these files count among the eight that pruning keeps.
QString autoNowBackupFileName(const QDateTime& at) {
    return AutoBackupService::fileName(at, BackupScope::full);
}

QString backupNowSubtitle(const QList<BackupDestination>& manual) {
    if (manual.isEmpty())
        return QStringLiteral("Tüm menü, içerik ve belgeleri tek bir .zip dosyasına kaydeder");
    // Two destinations labelled A and B give "2 konuma birden kaydeder: A, B". The labels go in
    // last, so a percent sign in a label is not taken for a placeholder.
    return QStringLiteral("%1 konuma birden kaydeder: %2").arg(manual.size()).arg(labels(manual));
}

// Says that no password is set without checking it; the caller shows it only when that holds. The
// sentence about automatic backups appears when at least one of the destinations has them on, and
// matches the skipping in the automatic run.
QString cloudBannerText(const QList<BackupDestination>& cloud) {
    const bool anyAuto =
        std::any_of(cloud.cbegin(), cloud.cend(), [](const BackupDestination& d) { return d.autoEnabled; });
    return QStringLiteral("Yedek parolası tanımlı değil; ") + labels(cloud) +
           QStringLiteral(
               " konumuna giden yedekler şifresiz olur ve bulut hesabına erişen herkes açabilir. ") +
           (anyAuto ? QStringLiteral("Otomatik yedek, parola belirlenene dek bulut konumuna YAZILMAZ. ")
                    : QString()) +
           QStringLiteral("Elle yedekte her seferinde onay istenir.");
}

QString cloudQuestionText(const QList<BackupDestination>& cloud) {
    return QStringLiteral(
               "Yedek parolası tanımlı değil. Bu yedek şifresiz olarak şu bulut konumuna da yazılacak: ") +
           labels(cloud) +
           QStringLiteral(
               ".\n\nBulut hesabına erişebilen herkes yedeği (hasta notları, kişisel kayıtlar dahil) "
               "açabilir. "
               "Parola belirlerseniz yedek AES ile şifrelenir.");
}

// List and name are taken by value because the coroutine uses them after the build has been
// awaited, when a caller's own objects may be gone.
QCoro::Task<QList<BackupWriteResult>> backupToDestinations(QList<BackupDestination> destinations,
                                                           QString fileName, BackupScope scope) {
    const std::unique_ptr<QTemporaryDir> work = makeBackupWorkFolder(QStringLiteral("davo_yedek_ekran_"));
    const std::optional<QString> password = backupPasswordStore().read();
    QCoro::Task<QString> building = buildBackupFile(QDir(work->path()).filePath(fileName), password, scope);
    const QString file = co_await std::move(building);
    // The copies are finished before the coroutine's locals, and with them the work folder, are
    // destroyed.
    co_return writeBackupToDestinations(destinations, file, fileName);
}

// A move empties folder_ in the source, so only the object that received it still names the
// folder.
PreparedBackup::~PreparedBackup() {
    deleteQuietly(folder_);
}

QCoro::Task<PreparedBackup> PreparedBackup::build() {
    // Exists before the build starts, so if the password read or the build throws, its destructor
    // deletes the folder.
    PreparedBackup prepared;
    {
        std::unique_ptr<QTemporaryDir> work = makeBackupWorkFolder(QStringLiteral("davo_yedek_cikti_"));
        // Without this the folder would vanish at the end of the block, before the backup is built
        // into it. From here on the deletion rests with PreparedBackup.
        work->setAutoRemove(false);
        prepared.folder_ = work->path();
    }
    const std::optional<QString> password = backupPasswordStore().read();
    QCoro::Task<QString> building = buildBackupFile(
        QDir(prepared.folder_).filePath(QStringLiteral("yedek.zip")), password, defaultBackupScope());
    prepared.path_ = co_await std::move(building);
    co_return prepared;
}

SnackText savedBackupSnack(const QString& location) {
    const QUrl url(location);
    QString text = QStringLiteral("Yedek kaydedildi: ") + (url.isLocalFile() ? url.toLocalFile() : location);
    bool more = false;
    for (const QString& w : BackupReport::warnings) {
        text += QLatin1Char('\n') + w;
        more = true;
    }
    if (BackupReport::skippedPublishedDocuments != 0) {
        text += QStringLiteral(
                    "\nYayınlanmış belgeler (%1 dosya · %2 MB) yedeğe alınmadı; veri paketinden gelirler.")
                    .arg(BackupReport::skippedPublishedDocuments)
                    .arg(QString::number(static_cast<double>(BackupReport::skippedPublishedBytes) / 1048576.0,
                                         'f', 0));
        more = true;
    }
    if (BackupReport::scope == BackupScope::personal) {
        text += QStringLiteral(
            "\nKişisel yedek: kendi verileriniz ve taslaklarınız. Referans içerik veri paketinden gelir.");
        more = true;
    }
    // Any added line, be it a warning, the left-out documents or the personal scope, raises the
    // time from 4 to 10 seconds.
    return {text, more ? 10000 : 4000};
}

QString backupKindTitle(BackupDestinationKind kind) {
    switch (kind) {
        case BackupDestinationKind::cloud:
            return QStringLiteral("Bulut");
        case BackupDestinationKind::computer:
            return QStringLiteral("Bilgisayar");
        case BackupDestinationKind::external:
            return QStringLiteral("Harici Disk/Flash Bellek");
    }
    return {};
}

// labelAfterKindChange() compares against these texts. If one is changed, a label filled in with
// the old text counts as typed and no longer follows the kind.
QString backupKindDefaultLabel(BackupDestinationKind kind) {
    switch (kind) {
        case BackupDestinationKind::cloud:
            return QStringLiteral("Bulut Hesabı");
        case BackupDestinationKind::computer:
            return QStringLiteral("Bilgisayar");
        case BackupDestinationKind::external:
            return QStringLiteral("Harici Disk");
    }
    return {};
}

QString backupKindIcon(BackupDestinationKind kind) {
    switch (kind) {
        case BackupDestinationKind::cloud:
            return QStringLiteral("cloud");
        case BackupDestinationKind::computer:
            return QStringLiteral("computer");
        case BackupDestinationKind::external:
            return QStringLiteral("usb");
    }
    // Reached only by a value outside the three kinds, which gets an empty name.
    return {};
}

// "Bulut Hesabı" changed to the computer kind becomes "Bilgisayar", while "Evdeki disk" stays. The
// comparison is exact, so a typed label that equals a default is replaced too.
QString labelAfterKindChange(const QString& label, BackupDestinationKind kind) {
    for (const BackupDestinationKind k :
         {BackupDestinationKind::cloud, BackupDestinationKind::computer, BackupDestinationKind::external})
        if (label == backupKindDefaultLabel(k)) return backupKindDefaultLabel(kind);
    return label;
}

}  // namespace davo
