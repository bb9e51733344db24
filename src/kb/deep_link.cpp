#include "kb/deep_link.h"

#include <QUrl>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "kb/nav_history.h"

namespace davo {

const QString& DeepLink::defaultHost() {
    // The publisher's host is not chosen yet; the reserved ".example" name keeps this from
    // pointing at somebody else's site until the setting names the real one.
    static const QString host = QStringLiteral("https://davo.example");
    return host;
}

QString DeepLink::base() {
    QString host = settingText(settings_keys::kKbWebEditionHost, defaultHost()).trimmed();
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) host = defaultHost();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host + QStringLiteral("/app/");
}

QString DeepLink::pathForRef(const QString& ref) {
    const auto encoded = [&ref] { return QString::fromLatin1(QUrl::toPercentEncoding(NavRef::idOf(ref))); };
    if (NavRef::isMenu(ref)) return QStringLiteral("/m/") + encoded();
    if (NavRef::isItem(ref)) return QStringLiteral("/i/") + encoded();
    return QStringLiteral("/");
}

QString DeepLink::shareUrl(const QString& ref) {
    return base() + QLatin1Char('#') + pathForRef(ref);
}

}  // namespace davo
