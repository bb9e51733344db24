/*
 * Turns plain figures into the Turkish lines of the data-health report. Each check tests its cases
 * in a fixed order and returns at the first that fits, so the order decides which problem the user
 * sees when several apply. The checks share no state and do not call each other; overallLevel then
 * reduces their levels to one. The remaining functions measure the record files and word sizes and
 * compaction results.
 */
#include "core/data_health.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// One decimal with a point; halves go away from zero.
QString oneDecimal(double value) {
    // Rounding first settles the halves before formatting: 12.25 becomes 122.5, then 123, then
    // "12.3". Formatting 12.25 directly could give "12.2".
    return QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
}

// Returns the trimmed text, not a yes or no; absent, empty and all-space texts come out empty
// alike.
QString blank(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

// The schedule verdict before any failed attempt is considered; `d` is the number of destinations
// and `f` the frequency in days.
HealthCheck backupScheduleBase(int d, int f, const std::optional<QDateTime>& last) {
    const QString title = QStringLiteral("Yedekleme");
    // Tested before the missing backup, so a device with neither a destination nor a backup gets
    // the warning about the destination, the thing to set up first.
    if (d == 0)
        return {
            title, HealthLevel::warn, QStringLiteral("konum yok"),
            QStringLiteral("Hiç yedekleme konumu tanımlı değil. Ayarlar > Yedekleme konumları bölümünden bir "
                           "klasör ekleyin.")};
    if (!last)
        return {
            title, HealthLevel::bad, QStringLiteral("hiç alınmadı"),
            QStringLiteral("Bu cihazda henüz hiç yedek alınmamış. Ayarlar > Şimdi yedekle ile ilk yedeğinizi "
                           "alın.")};
    const qint64 n = daysBetween(*last, Clock::now());
    // Strictly more than the interval: with 7 days, a backup 7 days old is still ok and one 8 days
    // old gives the warning.
    if (n > f)
        return {title, HealthLevel::warn, QStringLiteral("%1 gün önce").arg(n),
                QStringLiteral("Son yedek beklenenden eski (her %1 günde bir alınmalı). Yedekleme konumuna "
                               "erişilemiyor olabilir.")
                    .arg(f)};
    return {title, HealthLevel::ok, n == 0 ? QStringLiteral("bugün") : QStringLiteral("%1 gün önce").arg(n),
            QStringLiteral("Otomatik yedek her %1 günde bir alınıyor, %2 konuma yazılıyor.").arg(f).arg(d)};
}

}  // namespace

QString healthBoxList(const QStringList& names) {
    // Exactly three names are still written out; four give "a, b, c ve 1 tane daha".
    if (names.size() <= 3) return names.join(QStringLiteral(", "));
    return names.mid(0, 3).join(QStringLiteral(", ")) +
           QStringLiteral(" ve %1 tane daha").arg(names.size() - 3);
}

HealthCheck backupScheduleCheck(int destinations, int frequencyDays,
                                const std::optional<QDateTime>& lastBackupAt,
                                const std::optional<QString>& lastAutoError,
                                const std::optional<QDateTime>& lastAutoErrorAt) {
    HealthCheck base = backupScheduleBase(destinations, frequencyDays, lastBackupAt);
    // Also covers an absent error, so lastAutoError surely holds a value where it is dereferenced
    // below.
    if (blank(lastAutoError).isEmpty()) return base;
    QString detail = base.detail + QStringLiteral("\n\nSon otomatik yedek denemesi başarısız");
    if (lastAutoErrorAt)
        detail += QStringLiteral(" (%1 gün önce)").arg(daysBetween(*lastAutoErrorAt, Clock::now()));
    detail += QStringLiteral(": ") + *lastAutoError;
    // A failed attempt lifts ok to warn but never softens bad. The summary stays that of the
    // schedule: a backup taken today followed by a failed attempt reads "bugün" at level warn,
    // with the error in the detail.
    return {base.title, base.level == HealthLevel::bad ? HealthLevel::bad : HealthLevel::warn, base.summary,
            detail};
}

HealthCheck backupContentCheck(const QStringList& warnings, const QStringList& failedBoxes) {
    const QString title = QStringLiteral("Yedek içeriği");
    // Boxes that failed to open outrank warnings, which are then not shown at all, because they
    // stop the backup altogether.
    if (!failedBoxes.isEmpty())
        return {
            title, HealthLevel::bad, QStringLiteral("yedek alınamıyor"),
            QStringLiteral("Kişisel veriler açılamadığı için yedekleme durduruldu (%1 kutu: %2). Boş yedek, "
                           "sağlam yedeklerinizin yerine geçmesin diye bu bilinçli bir durdurmadır. Anahtar "
                           "zincirine erişimi düzeltin.")
                .arg(failedBoxes.size())
                .arg(healthBoxList(failedBoxes))};
    if (warnings.isEmpty())
        return {title, HealthLevel::ok, QStringLiteral("eksiksiz"),
                QStringLiteral("Son yedekte atlanan kutu yok; kişisel veriler yedeğe tam olarak giriyor.")};
    // Warnings are all listed, one per line; only the failed boxes above are shortened to three
    // names.
    return {title, HealthLevel::warn, QStringLiteral("%1 uyarı").arg(warnings.size()),
            warnings.join(QLatin1Char('\n'))};
}

// Failed boxes come before plain ones, and plain ones before encrypted ones: with five encrypted
// boxes and one plain, the result is the warning about the plain one.
HealthCheck encryptionCheck(const QStringList& encrypted, const QStringList& failed, const QStringList& plain,
                            bool keyInOwnerFile) {
    const QString title = QStringLiteral("Şifreleme");
    if (!failed.isEmpty())
        return {title, HealthLevel::bad, QStringLiteral("%1 kutu açılamadı").arg(failed.size()),
                QStringLiteral(
                    "Şifreli kutular açılamadı; anahtar bulunamıyor. Verileriniz SİLİNMEDİ, bu oturumda "
                    "boş görünür. Anahtar zincirine erişimi kontrol edin.")};
    if (!plain.isEmpty())
        return {
            title, HealthLevel::warn, QStringLiteral("%1 kutu şifresiz").arg(plain.size()),
            QStringLiteral("Anahtar zincirine erişilemediği için bu açılışta şifresiz çalışılıyor. Sonraki "
                           "açılışta yeniden denenecek.")};
    // Reached only with no failed and no plain boxes, so unknown means that all three lists are
    // empty.
    if (encrypted.isEmpty())
        return {title, HealthLevel::unknown, QStringLiteral("kullanılmıyor"),
                QStringLiteral("Bu ortamda kişisel kutu şifrelemesi devrede değil.")};
    // Where the key is kept changes only the explanation; the level is ok either way.
    if (keyInOwnerFile)
        return {title, HealthLevel::ok, QStringLiteral("%1 kutu şifreli").arg(encrypted.size()),
                QStringLiteral("Kişisel veriler diskte AES ile şifreli; anahtar zincirine erişilemediği için "
                               "anahtar, yalnızca bu kullanıcının okuyabildiği bir dosyada.")};
    return {title, HealthLevel::ok, QStringLiteral("%1 kutu şifreli").arg(encrypted.size()),
            QStringLiteral("Kişisel veriler diskte AES ile şifreli; anahtar işletim sisteminin anahtar "
                           "zincirinde.")};
}

HealthCheck emptyBranchCheck(int emptyCount, const QStringList& emptyTitles, int expectedCount) {
    const QString title = QStringLiteral("İçerik ağacı");
    // Returns before the share is computed, which would otherwise divide by zero.
    if (expectedCount == 0)
        return {title, HealthLevel::unknown, QStringLiteral("menü yok"),
                QStringLiteral("Henüz menü kurulmamış.")};
    // The cast keeps the division from being done in whole numbers, which would give 0 for any
    // tree not completely full. With 8 menus and 1 empty, 7 / 8 gives "doluluk %87.5".
    const QString fill =
        QStringLiteral("doluluk %") + oneDecimal(double(expectedCount - emptyCount) / expectedCount * 100.0);
    if (emptyCount > 0) {
        QString detail = QStringLiteral("%1 boş menü var").arg(emptyCount);
        // The titles are optional: without them the sentence gives just the count.
        if (!emptyTitles.isEmpty()) detail += QStringLiteral(": ") + healthBoxList(emptyTitles);
        detail += QStringLiteral(". Ya içerik ekleyin ya da dalı kaldırın.");
        return {title, HealthLevel::warn, fill, detail};
    }
    return {title, HealthLevel::ok, fill,
            QStringLiteral("%1 menünün tamamında içerik var.").arg(expectedCount)};
}

HealthCheck provenanceCheck(int shortNotes, int longNotes, int missingCitations) {
    const QString title = QStringLiteral("Kaynak künyesi");
    // Starts with a space because it is appended to a finished sentence; empty when there are no
    // short notes to mention.
    const QString tail =
        shortNotes == 0
            ? QString()
            : QStringLiteral(" %1 kısa/liste kaydı künye gerektirmediği için sayılmadı.").arg(shortNotes);
    // Keeps the percentage below from dividing by zero. Short notes alone do not make the check
    // ok, as there is nothing to judge.
    if (longNotes == 0)
        return {title, HealthLevel::unknown, QStringLiteral("içerik yok"),
                QStringLiteral("Künye denetlenecek uzun not bulunmuyor.") + tail};
    // The share is taken of the long notes only: 1 missing out of 3 reads "%33.3", the first sign
    // of "%%2" staying as text.
    if (missingCitations > 0)
        return {title, HealthLevel::warn, QStringLiteral("%1 eksik").arg(missingCitations),
                QStringLiteral(
                    "%1 uzun notun %%2 kadarında kaynak bilgisi yok. Meslektaşa dağıtılan bir referansta "
                    "bilginin nereden geldiği görünmelidir.")
                        .arg(longNotes)
                        .arg(oneDecimal(double(missingCitations) / longNotes * 100.0)) +
                    tail};
    return {title, HealthLevel::ok, QStringLiteral("tamam"),
            QStringLiteral("%1 uzun notun tamamında kaynak bilgisi var.").arg(longNotes) + tail};
}

HealthCheck corruptRecordCheck(const QMap<QString, int>& counts, const QList<BoxDamage>& damage) {
    const QString title = QStringLiteral("Kayıt bütünlüğü");
    int total = 0;
    QStringList pairs;
    // QMap iterates in key order, so the boxes are listed sorted by name.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        total += it.value();
        pairs << it.key() + QStringLiteral(": ") + QString::number(it.value());
    }
    // Ok needs both sources to be empty. From here on the level is bad, even for a single skipped
    // record or a repaired file.
    if (total == 0 && damage.isEmpty())
        return {title, HealthLevel::ok, QStringLiteral("sorun yok"),
                QStringLiteral("Bütün kayıtlar okunabiliyor.")};
    // Begins in lower case because it ends a sentence begun elsewhere, in one of two places below.
    const QString restoreHint = QStringLiteral("son sağlam yedeğinizden geri yükleme yapmayı değerlendirin.");
    QStringList summary;
    QStringList detail;
    if (total > 0) {
        summary << QStringLiteral("%1 kayıt okunamadı").arg(total);
        // The plus binds tighter than <<, so the hint joins this same paragraph instead of
        // becoming one of its own.
        detail
            << QStringLiteral(
                   "Bozuk kayıtlar atlandı, liste yine de açılıyor (%1). Bu kayıtlardaki veri görünmüyor; ")
                       .arg(pairs.join(QStringLiteral(", "))) +
                   restoreHint;
    }
    if (!damage.isEmpty()) {
        // Summary parts add up: two unreadable records and one damaged file read "2 kayıt
        // okunamadı, 1 kutu dosyası hasarlı".
        summary << QStringLiteral("%1 kutu dosyası hasarlı").arg(damage.size());
        for (const BoxDamage& d : damage) {
            // A stand-by fills only box and reason. Passing both in one arg call replaces them in
            // a single pass, so a "%1" inside the box name or the reason is not taken for a
            // placeholder.
            if (d.standBy)
                detail << QStringLiteral(
                              "%1: dosya okunamadı (%2). Bu oturumda boş açıldı ve değişiklik kabul etmiyor; "
                              "dosyaya dokunulmadı.")
                              .arg(d.box, d.reason);
            else
                detail << QStringLiteral(
                              "%1: dosyada %2 hasarlı bölüm bulundu (%3) ve çıkarıldı; arkasındaki %4 sağlam "
                              "kayıt değişikliği korundu. Özgün dosya aynı klasörde \"%5\" adıyla saklandı.")
                              .arg(d.box)
                              .arg(d.damagedStretches)
                              .arg(d.foundAt.isValid() ? formatDateTimeShort(d.foundAt)
                                                       : QStringLiteral("tarih bilinmiyor"))
                              .arg(d.intactKept)
                              .arg(d.copyName);
        }
        // The record paragraph already carries the hint when records were skipped; this keeps it
        // to one appearance.
        if (total == 0) detail << QStringLiteral("Kayıp veri için ") + restoreHint;
    }
    return {title, HealthLevel::bad, summary.join(QStringLiteral(", ")), detail.join(QStringLiteral("\n\n"))};
}

// Purely informative, so the level is fixed at ok whatever the size. The size is rounded to whole
// megabytes: 1,572,864 bytes are 1.5 and read "2 MB".
HealthCheck storageCheck(qint64 bytes, int contentCount, int menuCount) {
    return {
        QStringLiteral("Veritabanı boyutu"), HealthLevel::ok,
        QStringLiteral("%1 MB").arg(std::llround(double(bytes) / 1048576.0)),
        // Built by joining: "%10" in the text must not be taken for a placeholder.
        QString::number(contentCount) + QStringLiteral(" içerik, ") + QString::number(menuCount) +
            QStringLiteral(" menü. Kayıtları güncellemek ve silmek dosyada atık bırakır; uygulama atık oranı "
                           "%10'u geçince kutuyu kendiliğinden sıkıştırır. Aşağıdaki düğmeyle elle de "
                           "sıkıştırabilirsiniz.")};
}

// The levels are asked for one by one because the enum's order does not rank them: unknown has the
// highest value but the least weight. An ok next to an unknown gives ok; unknown remains only when
// no check has another level, or the list is empty.
HealthLevel overallLevel(const QList<HealthCheck>& checks) {
    auto any = [&](HealthLevel l) {
        return std::any_of(checks.begin(), checks.end(), [l](const HealthCheck& c) { return c.level == l; });
    };
    if (any(HealthLevel::bad)) return HealthLevel::bad;
    if (any(HealthLevel::warn)) return HealthLevel::warn;
    if (any(HealthLevel::ok)) return HealthLevel::ok;
    return HealthLevel::unknown;
}

// Neither listing goes into deeper folders or includes hidden files. A folder that does not exist
// adds nothing, so the result is then 0.
qint64 recordFilesSize(const QString& folder) {
    qint64 total = 0;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.murv")}, QDir::Files)) total += f.size();
    const QDir documents(dir.filePath(QStringLiteral("davo_belgeler")));
    if (documents.exists())
        for (const QFileInfo& f : documents.entryInfoList(QDir::Files)) total += f.size();
    return total;
}

QString formatSavedSize(qint64 bytes) {
    const double mb = double(bytes) / 1048576.0;
    // The limit lies at 104,857.6 bytes: 104,858 bytes read "0.1 MB", while 104,857 bytes read
    // "102 KB".
    if (mb >= 0.1) return oneDecimal(mb) + QStringLiteral(" MB");
    return QStringLiteral("%1 KB").arg(std::llround(double(bytes) / 1024.0));
}

QString compactionMessage(qint64 savedBytes) {
    // Zero and negative savings, where the files did not shrink, share the message that there was
    // nothing to gain.
    if (savedBytes > 0)
        return QStringLiteral("Sıkıştırıldı: %1 yer kazanıldı.").arg(formatSavedSize(savedBytes));
    return QStringLiteral("Sıkıştırıldı; kazanılacak yer yoktu.");
}

}  // namespace davo
