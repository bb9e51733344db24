/*
 * Supplies the base addresses and the user agent for the agenda's outside requests. Some come from
 * the shared endpoint list by a fixed key, the others from settings with a built-in default.
 * Nothing is cached here.
 */
#include "agenda/agenda_endpoints.h"

#include "core/app_settings.h"
#include "core/net/outside_endpoints.h"
#include "core/settings_keys.h"

namespace davo {

QString AgendaEndpoints::agencyBase() {
    return OutsideEndpoints::probeBase(QStringLiteral("titck"));
}

QString AgendaEndpoints::userAgent() {
    // Trimming makes a setting of blanks count as unset.
    const QString stored = settingText(settings_keys::kAgendaUserAgent).trimmed();
    return stored.isEmpty() ? QStringLiteral("Mozilla/5.0 (DAVO)") : stored;
}

QString AgendaEndpoints::magazineBase() {
    return OutsideEndpoints::probeBase(QStringLiteral("eczaci-dergisi"));
}

// All trailing slashes are cut, so a path can be appended with exactly one.
QString AgendaEndpoints::newsSearchBase() {
    QString base =
        settingText(settings_keys::kNewsSearchHost, QStringLiteral("https://news.google.com")).trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

QString AgendaEndpoints::decisionSearchBase() {
    return OutsideEndpoints::probeBase(QStringLiteral("danistay"));
}

QString AgendaEndpoints::yargitaySearchPage() {
    const QString stored = settingText(settings_keys::kYargitaySearchPage).trimmed();
    return stored.isEmpty() ? QStringLiteral("https://karararama.yargitay.gov.tr") : stored;
}

}  // namespace davo
