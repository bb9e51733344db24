#include "kb/deep_link.h"

#include <QUrl>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "kb/nav_history.h"

namespace davo {

namespace {

// The host with any trailing "/" dropped; empty when the setting is not an https address with a
// host. No stand-in host is used: a link into a site that is not ours would mislead.
QString webEditionHost() {
    QString host = settingText(settings_keys::kKbWebEditionHost).trimmed();
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) return QString();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host;
}

}  // namespace

bool DeepLink::available() {
    return !webEditionHost().isEmpty();
}

QString DeepLink::base() {
    const QString host = webEditionHost();
    return host.isEmpty() ? QString() : host + QStringLiteral("/app/");
}

QString DeepLink::pathForRef(const QString& ref) {
    const auto encoded = [&ref] { return QString::fromLatin1(QUrl::toPercentEncoding(NavRef::idOf(ref))); };
    if (NavRef::isMenu(ref)) return QStringLiteral("/m/") + encoded();
    if (NavRef::isItem(ref)) return QStringLiteral("/i/") + encoded();
    return QStringLiteral("/");
}

QString DeepLink::shareUrl(const QString& ref) {
    const QString start = base();
    return start.isEmpty() ? QString() : start + QLatin1Char('#') + pathForRef(ref);
}

}  // namespace davo
