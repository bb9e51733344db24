/*
 * Brings every form of the allowed domain to one spelling, so the settings, a pair being typed in
 * and the address of a page are all judged alike. problem() checks a pair and store() writes it
 * without checking, so problem() has to be asked first where only a usable pair may be kept.
 * fromSettings() reads the pair back, and sgkAdresi() then decides by host alone. The invoice
 * table of a page takes the way of a CSV list, under the same header, amount and date rules.
 */
#include "sgk/medula_portal.h"

#include <QStringList>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "sgk/html_tables.h"
#include "sgk/sgk_invoice_list.h"

namespace davo {

namespace {

// Blanks go first so that the dots behind them are reached: " Kurum.gov.tr. " gives
// "kurum.gov.tr". A text of dots alone becomes empty, which the callers take as no domain.
QString normalDomain(const QString& domain) {
    QString d = domain.trimmed().toLower();
    while (d.endsWith(QLatin1Char('.'))) d.chop(1);
    return d;
}

}  // namespace

bool MedulaPortal::isConfigured() const {
    const QString scheme = startAddress.scheme().toLower();
    return !allowedDomain.isEmpty() && startAddress.isValid() && !startAddress.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

MedulaPortal MedulaPortal::fromSettings() {
    MedulaPortal portal;
    const QString start = settingText(settings_keys::kMedulaStartAddress).trimmed();
    // Strict parsing leaves a malformed address invalid instead of repairing it, so isConfigured()
    // then answers false.
    if (!start.isEmpty()) portal.startAddress = QUrl(start, QUrl::StrictMode);
    portal.allowedDomain = normalDomain(settingText(settings_keys::kMedulaAllowedDomain));
    return portal;
}

std::optional<QString> MedulaPortal::problem(const QString& startAddress, const QString& allowedDomain) {
    MedulaPortal portal;
    portal.startAddress = QUrl(startAddress.trimmed(), QUrl::StrictMode);
    portal.allowedDomain = normalDomain(allowedDomain);
    if (!portal.startAddress.isValid() || portal.startAddress.host().isEmpty() ||
        !QStringList{QStringLiteral("http"), QStringLiteral("https")}.contains(portal.startAddress.scheme()))
        return QStringLiteral("Giriş adresi http:// ya da https:// ile başlayan tam bir adres olmalı.");
    // The domain is tried as the host of an address. "kurum.gov.tr/giris" or "kurum.gov.tr:8080"
    // parses to the host "kurum.gov.tr", which differs from the text, so a path or port is
    // refused.
    const QUrl asHost(QStringLiteral("https://") + portal.allowedDomain, QUrl::StrictMode);
    if (portal.allowedDomain.isEmpty() || !asHost.isValid() || asHost.host() != portal.allowedDomain)
        return QStringLiteral("Alan adı yalnızca sunucu adı olmalı (örneğin kurum.gov.tr).");
    if (!sgkAdresi(portal.startAddress, portal.allowedDomain))
        return QStringLiteral("Giriş adresi bu alan adının içinde olmalı.");
    return std::nullopt;
}

void MedulaPortal::store(const QString& startAddress, const QString& allowedDomain) {
    storeSetting(settings_keys::kMedulaStartAddress, startAddress.trimmed());
    // Letter case and a trailing dot are stored as typed; fromSettings() evens them out on
    // reading.
    storeSetting(settings_keys::kMedulaAllowedDomain, allowedDomain.trimmed());
}

bool sgkAdresi(const QUrl& url, const QString& allowedDomain) {
    const QString domain = normalDomain(allowedDomain);
    if (domain.isEmpty()) return false;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    // The dot in front makes the match end at a label: "eczane.kurum.gov.tr" lies in
    // "kurum.gov.tr", "baskakurum.gov.tr" does not.
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

QList<ParsedInvoice> faturalariCoz(const QString& html) {
    const std::optional<HtmlTable> table =
        findTableWith(parseHtmlTables(html), {SgkListField::invoiceNo, SgkListField::total});
    if (!table) return {};
    return parseSgkCsv(tableToCsv(*table));
}

}  // namespace davo
