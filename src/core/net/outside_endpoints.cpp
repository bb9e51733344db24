#include "core/net/outside_endpoints.h"

#include <QHash>

#include "core/app_settings.h"
#include "core/settings_keys.h"

namespace davo {

namespace {

// Services whose address is not known for certain have no default: their probe then says that
// the address is not a valid one instead of trying a guessed host.
const QHash<QString, QString>& probeDefaults() {
    static const QHash<QString, QString> defaults{
        {QStringLiteral("tcmb"), QStringLiteral("https://www.tcmb.gov.tr")},
        {QStringLiteral("yahoo"), QStringLiteral("https://query1.finance.yahoo.com")},
        {QStringLiteral("danistay"), QStringLiteral("https://karararama.danistay.gov.tr")},
        {QStringLiteral("titck"), QStringLiteral("https://www.titck.gov.tr")},
        {QStringLiteral("eczaci-dergisi"), QString()},
        {QStringLiteral("izmir"), QStringLiteral("https://openapi.izmir.bel.tr")},
        {QStringLiteral("kayseri"), QString()},
    };
    return defaults;
}

QString withoutTrailingSlash(QString base) {
    base = base.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

}  // namespace

QString OutsideEndpoints::dataHost() {
    return withoutTrailingSlash(settingText(settings_keys::kDataHost));
}

QString OutsideEndpoints::probeBase(const QString& probeId) {
    // The data host's probe follows the data-pack setting, so the two never disagree.
    if (probeId == QLatin1String("davo")) return dataHost();
    const QByteArray key = QByteArray(settings_keys::kProbeHostPrefix) + probeId.toUtf8();
    return withoutTrailingSlash(settingText(key.constData(), probeDefaults().value(probeId)));
}

QString OutsideEndpoints::upstreamHost(const QString& kind) {
    static const QHash<QString, QString> defaults{
        {QStringLiteral("who_release"), QStringLiteral("https://icdcdn.who.int")},
        {QStringLiteral("aemps"), QStringLiteral("https://www.aemps.gob.es")},
    };
    const QString fallback = kind == QLatin1String("titck") ? probeBase(kind) : defaults.value(kind);
    const QByteArray key = QByteArray(settings_keys::kUpstreamHostPrefix) + kind.toUtf8();
    return withoutTrailingSlash(settingText(key.constData(), fallback));
}

QString OutsideEndpoints::hostingConsoleUrl() {
    return settingText(settings_keys::kHostingConsoleUrl).trimmed();
}

QString OutsideEndpoints::hostingProject() {
    return settingText(settings_keys::kHostingProject).trimmed();
}

QString OutsideEndpoints::hostingSite() {
    return settingText(settings_keys::kHostingSite).trimmed();
}

}  // namespace davo
