/*
 * Reads a bundled, gzipped table that leads from ICD-11 codes to entity ids and builds the web
 * addresses of an entity from such an id. The table is loaded once into a shared repository;
 * ensureLoaded has to run before ek, which otherwise finds nothing. The hosts of both addresses
 * can be replaced through settings.
 */
#include "clinical/icd11_uri.h"

#include <QRegularExpression>

#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "utils/gzip_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Closing slashes are cut because the callers add a path that starts with one. A setting that is
// blank or consists of slashes gives the fallback.
QString hostSetting(const char* key, const QString& fallback) {
    QString host = settingText(key, fallback).trimmed();
    while (host.endsWith(u'/')) host.chop(1);
    return host.isEmpty() ? fallback : host;
}

}  // namespace

QHash<QString, QString> parseIcd11UriTablosu(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    QHash<QString, QString> table;
    for (const QString& line : text.split(lineEnds)) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Skips lines without a tab and lines with nothing before it, so no empty code enters the
        // table.
        if (tab <= 0) continue;
        // A code that occurs twice keeps its last line. Codes are stored as written, while ek
        // looks them up in capitals, so the file must hold them in capitals.
        table.insert(line.left(tab), line.mid(tab + 1).trimmed());
    }
    return table;
}

QString icd11Uri(const QString& entityId) {
    return QStringLiteral("http://") +
           hostSetting(settings_keys::kIcd11EntityHost, QStringLiteral("id.who.int")) +
           QStringLiteral("/icd/release/11/mms/") + entityId;
}

QString icd11TarayiciBaglantisi(const QString& entityId) {
    // Only the first part of the id follows the '#'; the rest goes after another "/mms/", so
    // "12/other" ends in "#12/mms/other".
    QStringList parts = entityId.split(u'/');
    QString address = QStringLiteral("https://") +
                      hostSetting(settings_keys::kIcd11BrowserHost, QStringLiteral("icd.who.int")) +
                      QStringLiteral("/browse/latestrelease/mms/en#") + parts.takeFirst();
    if (!parts.isEmpty()) address += QStringLiteral("/mms/") + parts.join(u'/');
    return address;
}

Icd11UriRepository& Icd11UriRepository::instance() {
    static Icd11UriRepository repository;
    return repository;
}

void Icd11UriRepository::ensureLoaded() {
    if (table_) return;
    // Set before the load is tried, so a failed load leaves an empty table and later calls return
    // at once without trying again.
    table_.emplace();
    try {
        const std::optional<QByteArray> bytes = gunzipBytes(AssetBundle::load(kIcd11UriAssetPath));
        if (!bytes) return;
        const std::optional<QString> text = decodeUtf8Strict(*bytes);
        if (!text) return;
        *table_ = parseIcd11UriTablosu(*text);
    } catch (...) {
        // A missing file only hides the addresses.
    }
}

std::optional<QString> Icd11UriRepository::ek(const QString& code) const {
    if (!table_) return std::nullopt;
    const auto it = table_->constFind(code.trimmed().toUpper());
    if (it == table_->constEnd()) return std::nullopt;
    return *it;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { Icd11UriRepository::instance().resetForTests(); });
}  // namespace

}  // namespace davo
