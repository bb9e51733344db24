/*
 * Finds the automatic backups in the destination folders and builds the Turkish texts shown around
 * a restore. The listing reads only file names, times and sizes and opens no backup; what a backup
 * holds reaches the texts through BackupFacts before the restore and BackupRestoreSummary after
 * it. Each text grows by appending finished paragraphs, so the order of the statements is the
 * order on screen.
 */
#include "backup/restore_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "business/attachment_store.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

QList<FoundBackupFile> findAutoBackups(const QList<BackupDestination>& destinations) {
    QList<FoundBackupFile> found;
    for (const BackupDestination& destination : destinations) {
        const QDir folder(destination.path);
        // The empty path is ruled out separately because QDir takes it as the current directory,
        // which exists and would be listed.
        if (destination.path.isEmpty() || !folder.exists()) continue;
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (!entry.fileName().startsWith(kAutoBackupPrefix)) continue;
            // Time and size come from the file a link leads to, while the path handed back stays
            // the link's own. canonicalFilePath() is empty when the file cannot be resolved, for
            // example when it vanished after the listing, and the plain path then stands in.
            const QFileInfo target(entry.canonicalFilePath().isEmpty() ? entry.absoluteFilePath()
                                                                       : entry.canonicalFilePath());
            found.append({entry.absoluteFilePath(), target.lastModified(), target.size(), destination});
        }
    }
    // Stable, so backups with equal times keep the order of the destinations. Two destinations
    // that share a folder each contribute their own entry for the same file.
    std::stable_sort(found.begin(), found.end(), [](const FoundBackupFile& a, const FoundBackupFile& b) {
        return a.modified > b.modified;
    });
    return found;
}

QString mebibytesText(qint64 bytes) {
    // 2621440 bytes / 1048576 = 2.5, which becomes "2,5".
    return formatFixed(static_cast<double>(bytes) / 1048576.0, 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<QString> attachmentLine(qint64 bytes, int count) {
    if (count <= 0) return std::nullopt;
    return QStringLiteral(
               "Yedeğe giren ekler: %1 dosya · %2 MB (fatura, ruhsat, dekont gibi eklediğiniz belgeler)")
        .arg(count)
        .arg(mebibytesText(bytes));
}

std::pair<qint64, int> attachmentStats() {
    return AttachmentStore::stats();
}

QString restoreSummaryText(const BackupRestoreSummary& s) {
    QString text = QStringLiteral("%1 menü, %2 içerik, %3 geri bildirim, %4 belge")
                       .arg(s.menuCount)
                       .arg(s.contentCount)
                       .arg(s.feedbackCount)
                       .arg(s.fileCount);
    // boxCount decides whether the clause appears and recordCount is what it shows, so a restored
    // box without records still reads "0 kayıt". The sentence stays open until the next line adds
    // its verb.
    if (s.boxCount >= 1) text += QStringLiteral(" ve kişisel modüllerden %1 kayıt").arg(s.recordCount);
    text += QStringLiteral(" geri yüklendi.");
    if (s.scope == BackupScope::personal)
        text += QStringLiteral(
            "\n\nBu bir KİŞİSEL yedekti: referans içeriğe (menüler, notlar) dokunulmadı, onlar veri "
            "paketinden "
            "gelir.");
    if (s.keptPublishedMenuCount >= 1)
        text += QStringLiteral(
                    "\n\nYayınlanmış menü korundu: %1 (yedekteki aynı kimlikli kayıt üstüne yazılmadı).")
                    .arg(s.keptPublishedMenuCount);
    // The refusals are joined one to a line as they come, so each must already be a readable text.
    if (!s.refusedRecords.isEmpty())
        text += QStringLiteral("\n\nGeri yüklenmeyen kayıtlar:\n") + s.refusedRecords.join(QLatin1Char('\n'));
    return text;
}

QString restoreConfirmationText(const QString& fileName, RestoreMode mode,
                                const std::optional<BackupFacts>& facts) {
    // What the restore replaces depends on the backup's kind: a personal one leaves the published
    // menus and contents and the feedback alone. A backup that could not be read is warned of as
    // the widest kind.
    QString text;
    // Unread facts take the second branch too, so the warning then covers too much rather than too
    // little.
    if (facts && facts->personal)
        text =
            QStringLiteral(
                "Bu bir KİŞİSEL yedek: uygulamadaki kişisel modül kayıtlarını ve ekleri (yedekte varsa) "
                "\"%1\" yedeğindekilerle DEĞİŞTİRECEK, kendi eklediğiniz menü ve içerikleri geri getirecek. "
                "Yayınlanmış menülere, içeriklere ve geri bildirimlere dokunmaz. Bu yedek tarihinden sonra "
                "girilen/değiştirilen kişisel kayıtlar kaybolacak (kullanıcı hesapları etkilenmez).")
                .arg(fileName);
    else
        text =
            QStringLiteral(
                "Bu işlem, uygulamadaki TÜM mevcut menüleri, içerikleri, geri bildirimleri ve kişisel modül "
                "kayıtlarını (yedekte varsa) \"%1\" yedeğindekilerle DEĞİŞTİRECEK. Bu yedek tarihinden "
                "sonra girilen/değiştirilen tüm veriler kaybolacak (kullanıcı hesapları etkilenmez).")
                .arg(fileName);
    // The file name was filled into its own literal above, and the date and count go into theirs
    // before being appended. A name that contains "%1" is therefore shown as it is and never taken
    // for a placeholder.
    if (facts) {
        // The Turkish locale groups thousands with a dot: 12345 is shown as "12.345".
        const QString count = QLocale(QLocale::Turkish, QLocale::Turkey).toString(facts->recordCount);
        text += facts->exportedAt ? QStringLiteral("\n\nYedek tarihi: %1 · %2 kayıt")
                                        .arg(formatDateTimeLong(*facts->exportedAt), count)
                                  : QStringLiteral("\n\nYedek tarihi bilinmiyor · %1 kayıt").arg(count);
    } else {
        text += QStringLiteral("\n\nYedeğin tarihi ve kayıt sayısı okunamadı.");
    }
    // Depends on the mode alone, so it follows either kind of warning, even when the facts could
    // not be read.
    if (mode == RestoreMode::recovery)
        text += QStringLiteral(
            "\n\nKullanıcı hesapları yedekte yoktur: geri yüklemeden sonra yeni bir hesap kurarsınız. "
            "Yedekte "
            "olmayan kişisel kayıtlar bu cihazdan silinir.");
    text += QStringLiteral(
        "\n\nDevam etmeden önce mevcut verinizi yedeklediğinizden emin olun.\n\nDevam etmek istiyor "
        "musunuz?");
    return text;
}

}  // namespace davo
