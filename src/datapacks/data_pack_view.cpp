/*
 * Builds the Turkish texts and the card state that the data-pack screen shows. The size and date
 * formatters are the base; the card, the install question and the button label are put together
 * from them. Only extraPackCard asks the service for anything, and it only reads; the other
 * functions depend on their arguments alone.
 */
#include "datapacks/data_pack_view.h"

namespace davo {

namespace {

constexpr double kMebibyte = 1048576.0;
// Exactly 10 mebibytes. One byte less still takes the one-decimal form and reads "10.0 MB", while
// the limit itself reads "10 MB".
constexpr qint64 kWholeMbFrom = 10485760;

// The separator belongs to the part, so an unknown size (below 1) leaves no stray dot in the
// subtitle.
QString sizePart(const DataPackExtra& extra) {
    return extra.bytes < 1 ? QString() : QStringLiteral(" · ") + packSizeText(extra.bytes);
}

QString documentsPart(const DataPackExtra& extra) {
    return extra.lazyFileCount < 1 ? QString()
                                   : QStringLiteral(" · %1 belge açılınca iner").arg(extra.lazyFileCount);
}

}  // namespace

QString packSizeText(qint64 bytes) {
    // QString::number ignores the user's locale, which keeps the point as separator: 524288 bytes
    // give "0.5 MB".
    return QString::number(double(bytes) / kMebibyte, 'f', 1) + QStringLiteral(" MB");
}

QString packMbText(qint64 bytes) {
    return QString::number(double(bytes) / kMebibyte, 'f', bytes < kWholeMbFrom ? 1 : 0) +
           QStringLiteral(" MB");
}

QString packDateText(const std::optional<QDateTime>& at) {
    if (!at) return QStringLiteral("—");
    // Date and time are taken in the value's own time zone; nothing is converted to local time
    // here.
    const QDate d = at->date();
    const QTime t = at->time();
    // Each arg call fills the lowest marker still open, so the calls must stay in the order day,
    // month, year, hour, minute.
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString packSourceLabel(const std::optional<QString>& source) {
    if (source == QStringLiteral("bundled")) return QStringLiteral("Uygulamayla gelen paket");
    if (source == QStringLiteral("remote")) return QStringLiteral("İnternetten indirilen paket");
    if (source == QStringLiteral("manual")) return QStringLiteral("Elle kurulan paket");
    // Reached both without a recorded source and with an unknown one, since an empty optional
    // equals none of the texts above.
    return QStringLiteral("Bu cihaz veri kaynağı (paket kurulmadı)");
}

// Sorts the pack into one of four states by three questions in turn: is there content, is the root
// menu there, is a version recorded. Content is asked first, so a pack with content is never shown
// as locked, even when its root is missing.
ExtraPackCard extraPackCard(const DataPackService& service, const DataPackExtra& extra,
                            const std::optional<QString>& parentTitle) {
    ExtraPackCard card;
    card.size = service.extraSize(extra);
    // Menus are left out on purpose: 4 menus with 0 contents and 0 codes are not installed, while
    // 0 contents and 2 codes are. Keep this in step with isExtraInstalled, which follows the same
    // rule.
    const bool installed = card.size.contents + card.size.codes >= 1;
    const qint64 records = card.size.contents + card.size.codes;
    if (!installed && !service.extraRootPresent(extra)) {
        card.state = ExtraPackCard::State::locked;
        card.subtitle = QStringLiteral("Önce «") +
                        parentTitle.value_or(QStringLiteral("içinde bulunduğu bölüm")) +
                        QStringLiteral("» kurulmalı") + sizePart(extra);
    } else if (!installed) {
        card.state = ExtraPackCard::State::notInstalled;
        card.subtitle = QStringLiteral("Kurulu değil") + sizePart(extra) +
                        (extra.bundled ? QString() : QStringLiteral(" · internetten indirilir")) +
                        documentsPart(extra);
    } else if (!service.extraInstalledVersion(extra)) {
        // Content without a recorded version did not come in as a pack the service knows, so the
        // card calls it the device's own data and says it cannot be removed.
        card.state = ExtraPackCard::State::local;
        card.subtitle = QStringLiteral("Bu cihaz veri kaynağı: %1 menü, %2 kayıt (kaldırılamaz)")
                            .arg(card.size.menus)
                            .arg(records);
    } else {
        card.state = ExtraPackCard::State::installed;
        // Asked only for a recorded pack; in the other three states the flag keeps its default,
        // false.
        card.update = service.extraUpdateAvailable(extra);
        card.subtitle = QStringLiteral("Kurulu · %1 menü, %2 kayıt").arg(card.size.menus).arg(records) +
                        (card.update ? QStringLiteral(" · güncellemesi var") : QString());
    }
    return card;
}

// The count holds the documents still to come, so those on the device are the difference: total 5
// and count 2 give "3/5".
QString pendingDocumentsLine(const PendingDocuments& pending) {
    return QStringLiteral("%1/%2 belge cihazda · kalanlar açılınca iner")
        .arg(pending.total - pending.count)
        .arg(pending.total);
}

QString downloadAllLabel(const PendingDocuments& pending) {
    return QStringLiteral("Hepsini indir (") + packMbText(pending.bytes) + u')';
}

// The update flag changes only the title and the button. The body depends on whether the pack is
// shipped with the program or has to be downloaded, and on its on-demand documents.
ExtraInstallQuestion extraInstallQuestion(const DataPackExtra& extra, bool update) {
    ExtraInstallQuestion q;
    q.title = extra.title + (update ? QStringLiteral(" güncellensin mi?") : QStringLiteral(" kurulsun mu?"));
    q.confirm = update ? QStringLiteral("Güncelle") : QStringLiteral("Kur");
    const QString rest = QStringLiteral(
        "Diğer menüleriniz, içerikleriniz ve kişisel verileriniz değişmez. İstediğiniz zaman "
        "kaldırabilirsiniz.");
    q.text = extra.bundled ? QStringLiteral(
                                 "Bu bölüm cihaza eklenir; diğer menüleriniz, içerikleriniz ve kişisel "
                                 "verileriniz değişmez. İstediğiniz zaman kaldırabilirsiniz.")
                           : QStringLiteral("Bu paket uygulamayla gelmez; ") + packMbText(extra.bytes) +
                                 QStringLiteral(" internetten indirilip cihaza eklenir. ") + rest;
    // These documents are not fetched by the install, so their size is stated apart from the
    // pack's and the paragraph is dropped when there are none.
    if (extra.lazyFileCount >= 1)
        q.text += QStringLiteral("\n\nBelgeler (%1 adet, ").arg(extra.lazyFileCount) +
                  packMbText(extra.lazyFileBytes) +
                  QStringLiteral(
                      ") şimdi inmez: her biri ilk açtığınızda iner ve cihazda kalır. Çevrimdışı "
                      "kullanmak isterseniz kurulumdan sonra «Hepsini indir» diyebilirsiniz.");
    return q;
}

QString installedSnack(const DataPackInstallSummary& summary) {
    return QStringLiteral("Veri paketi kuruldu: %1 içerik, %2 menü, %3 ilaç.")
        .arg(summary.contents)
        .arg(summary.menus)
        .arg(summary.drugs);
}

}  // namespace davo
