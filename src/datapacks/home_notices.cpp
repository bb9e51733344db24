/*
 * Turns update state into what the home screen shows, namely the choice of card, a download size
 * and the version text, keeping no state of its own.
 */
#include "datapacks/home_notices.h"

#include "core/app_version.h"
#include "core/release_notes.h"

namespace davo {

DataPackCard dataPackCardFor(const std::optional<QString>& availableVersion, bool installing,
                             const std::optional<PendingDataPackUpdate>& pending) {
    if (!availableVersion) return DataPackCard::none;
    // Tested before `pending`, so a held-back update raises no question during an install.
    if (installing) return DataPackCard::busy;
    return pending ? DataPackCard::ask : DataPackCard::update;
}

QString downloadMegabytes(qint64 bytes) {
    // QString::number writes a dot in every locale, so replacing it is enough: 1572864 bytes give
    // "1,5".
    return QString::number(double(bytes) / 1048576.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString appUpdateText(const AppUpdateNotice& notice) {
    if (notice.unsupported)
        return QStringLiteral(
                   "Bu sürüm (%1) artık desteklenmiyor. Veriler ve düzeltmeler için uygulamayı "
                   "güncelleyin.")
            .arg(appVersion());
    return QStringLiteral("Yeni sürüm yayında: %1. Sizdeki sürüm %2.")
        .arg(notice.latestVersion.value_or(QString()), appVersion());
}

}  // namespace davo
