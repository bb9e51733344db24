/*
 * Searches decisions term by term, merges the replies into one dated list and stores it as the
 * last scan. A term passes through payload, the request and readReply; scan then filters, removes
 * duplicates, sorts and decides whether the cache may be replaced. The seen keys are kept apart
 * from the cache, so a new scan does not forget what the user has dealt with, and newCount
 * compares the two.
 */
#include "agenda/case_candidate_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

#include "agenda/agenda_endpoints.h"
#include "agenda/pharma_event.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "utils/clock.h"
#include "utils/json_text.h"

namespace davo {

namespace {

const QString kCacheKey = QStringLiteral("cases:cache");
const QString kAtKey = QStringLiteral("cases:at");
const QString kSeenKey = QStringLiteral("cases:seen");

// Drops blank terms before scan takes its first four, so a blank entry does not use up a place.
// Repeated terms are kept.
QStringList usableTerms(const QStringList& keywords) {
    QStringList terms;
    for (const QString& k : keywords)
        if (!k.trimmed().isEmpty()) terms << k.trimmed();
    return terms;
}

}  // namespace

CaseCandidateService& CaseCandidateService::instance() {
    static CaseCandidateService service;
    return service;
}

// The term is the sole filter; the others are sent empty. The page number is fixed at 1, so one
// term yields at most pageSize decisions.
QJsonObject CaseCandidateService::payload(const QString& term, int pageSize) {
    const QString empty;
    QJsonObject data{
        {QStringLiteral("andKelimeler"), QJsonArray{term.trimmed()}},
        {QStringLiteral("orKelimeler"), QJsonArray{}},
        {QStringLiteral("notAndKelimeler"), QJsonArray{}},
        {QStringLiteral("notOrKelimeler"), QJsonArray{}},
        {QStringLiteral("birimAdi"), empty},
        {QStringLiteral("esasYil"), empty},
        {QStringLiteral("esasIlkSiraNo"), empty},
        {QStringLiteral("esasSonSiraNo"), empty},
        {QStringLiteral("kararYil"), empty},
        {QStringLiteral("kararIlkSiraNo"), empty},
        {QStringLiteral("kararSonSiraNo"), empty},
        {QStringLiteral("baslangicTarihi"), empty},
        {QStringLiteral("bitisTarihi"), empty},
        {QStringLiteral("mevzuatNumarasi"), empty},
        {QStringLiteral("mevzuatAdi"), empty},
        {QStringLiteral("madde"), empty},
        {QStringLiteral("siralama"), QStringLiteral("3")},
        {QStringLiteral("siralamaDirection"), QStringLiteral("desc")},
        {QStringLiteral("pageSize"), pageSize},
        {QStringLiteral("pageNumber"), 1},
    };
    return QJsonObject{{QStringLiteral("data"), data}};
}

// "5.3.2024" is read as day 5, month 3, year 2024. Empty parts are kept by the split and then fail
// as numbers, so "5..2024" gives none, as does "31.2.2024".
std::optional<QDate> CaseCandidateService::parseDate(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // A day or month out of range is a misread row, not a date in a later month.
    const QDate date(numbers[2], numbers[1], numbers[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// A wrong overall shape throws, while a single row that is no object or has no id is skipped. An
// empty row array is a valid reply with no decisions, which scan counts as a success.
QList<CaseCandidate> CaseCandidateService::readReply(const QJsonValue& reply, const QString& term) {
    if (!reply.isObject())
        throw HttpFetchException(QStringLiteral("Karar arama hizmeti beklenmeyen yanıt verdi."));
    const QJsonObject root = reply.toObject();
    const QJsonValue metadata = root.value(QStringLiteral("metadata"));
    // Tested before the rows, so a failure the service reports itself gets its own message. A
    // reply without a metadata object goes on to the row check.
    if (metadata.isObject() &&
        metadata.toObject().value(QStringLiteral("FMTY")) != QJsonValue(QStringLiteral("SUCCESS")))
        throw HttpFetchException(
            QStringLiteral("Karar arama hizmeti hata verdi (istek biçimi değişmiş olabilir)."));
    const QJsonValue data = root.value(QStringLiteral("data"));
    const QJsonValue rows = data.isObject() ? data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (!rows.isArray())
        throw HttpFetchException(QStringLiteral("Karar arama yanıtı okunamadı (biçim değişmiş olabilir)."));
    QList<CaseCandidate> out;
    for (const QJsonValue& row : rows.toArray()) {
        if (!row.isObject()) continue;
        const QJsonObject o = row.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        if (id.isNull() || id.isUndefined()) continue;
        CaseCandidate c;
        c.id = jsonValueText(id);
        const QJsonValue chamber = o.value(QStringLiteral("daireKurul"));
        // Trimmed because an empty chamber text would leave the blank after "Danıştay".
        c.court = (QStringLiteral("Danıştay ") + jsonValueText(chamber)).trimmed();
        for (auto [key, field] : {std::pair{QStringLiteral("esasNo"), &c.caseNo},
                                  std::pair{QStringLiteral("kararNo"), &c.decisionNo}}) {
            *field = jsonValueText(o.value(key));
        }
        // A row whose date cannot be read stays in the list without one.
        c.date = parseDate(jsonValueText(o.value(QStringLiteral("kararTarihi"))));
        c.keyword = term;
        out << c;
    }
    return out;
}

// The trimmed term serves both as the search word and as the keyword stored with each candidate.
QCoro::Task<QList<CaseCandidate>> CaseCandidateService::search(QString term) {
    const QString trimmed = term.trimmed();
    const QString base = AgendaEndpoints::decisionSearchBase();
    const HttpHeaders headers{{QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
                              {QStringLiteral("Referer"), base + QLatin1Char('/')}};
    auto request = httpPostJson(base + QStringLiteral("/aramalist"), payload(trimmed), headers);
    const QJsonValue reply = co_await request;
    co_return readReply(reply, trimmed);
}

QCoro::Task<CaseScan> CaseCandidateService::scan(QStringList keywords, std::optional<QDateTime> since) {
    const QDateTime now = Clock::now();
    // The default start is the same day last year at midnight; from 29 February 2024 it rolls to 1
    // March 2023.
    const QDateTime from = since.value_or(
        QDateTime(rolledDate(now.date().year() - 1, now.date().month(), now.date().day()), QTime(0, 0)));
    const QStringList all = usableTerms(keywords);
    const QStringList terms = all.mid(0, kMaxTerms);
    CaseScan result;
    result.at = now;
    QHash<QString, int> index;
    for (const QString& term : terms) {
        QList<CaseCandidate> found;
        try {
            auto request = search(term);
            found = co_await request;
        } catch (const HttpFetchException& e) {
            result.errors.append(qMakePair(term, e.message()));
            continue;
        }
        for (const CaseCandidate& c : found) {
            // Undated decisions pass, since their age is unknown. Dated ones compare by their
            // midnight, so a `since` with a time of day drops decisions of that same day.
            if (c.date && QDateTime(*c.date, QTime(0, 0)) < from) continue;
            // A decision found by several terms stays with the first, whose keyword it carries
            // into the cache.
            if (index.contains(c.key())) continue;
            index.insert(c.key(), int(result.items.size()));
            result.items << c;
        }
    }
    // Stands in for a missing date so that undated candidates sort to the end. The stable sort
    // leaves equal dates in the order they were found.
    const QDate undated(1900, 1, 1);
    std::stable_sort(result.items.begin(), result.items.end(),
                     [&](const CaseCandidate& a, const CaseCandidate& b) {
                         return a.date.value_or(undated) > b.date.value_or(undated);
                     });
    // The number of terms searched, at least 1. With three terms, two errors still replace the
    // cache and three leave it alone; six usable terms count as 4. The floor lets a scan without
    // usable terms store its empty list.
    const int usable = std::clamp(int(all.size()), 1, kMaxTerms);
    if (result.errors.size() < usable) {
        if (DataBox* box = settingsBox()) {
            QJsonArray maps;
            for (const CaseCandidate& c : result.items) maps.append(QJsonObject::fromVariantMap(c.toMap()));
            // The list is written before its time, so if this write throws, lastScan keeps the
            // earlier time.
            box->put(kCacheKey, QString::fromUtf8(QJsonDocument(maps).toJson(QJsonDocument::Compact)));
            box->put(kAtKey, now.toString(Qt::ISODateWithMs));
        }
    }
    co_return result;
}

// An entry that cannot be read is left out alone; the rest of the cache is still returned.
QList<CaseCandidate> CaseCandidateService::cached() const {
    DataBox* box = settingsBox();
    if (!box) return {};
    const QVariant stored = box->get(kCacheKey);
    if (stored.typeId() != QMetaType::QString) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isArray()) return {};
    QList<CaseCandidate> out;
    for (const QJsonValue& v : doc.array())
        if (std::optional<CaseCandidate> c = CaseCandidate::tryFrom(v)) out << *c;
    return out;
}

QStringList CaseCandidateService::seen() const {
    DataBox* box = settingsBox();
    if (!box) return {};
    const QVariant stored = box->get(kSeenKey);
    QStringList out;
    // The stored list is accepted as either list type; another type reads as nothing seen.
    // Removing duplicates keeps the first occurrence, which preserves the oldest-first order.
    if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList)
        for (const QVariant& v : stored.toList()) out << v.toString();
    out.removeDuplicates();
    return out;
}

int CaseCandidateService::newCount() const {
    const QStringList seenKeys = seen();
    // A set, so that each cached candidate is looked up without walking a list of up to 2000 keys.
    const QSet<QString> known(seenKeys.begin(), seenKeys.end());
    int count = 0;
    for (const CaseCandidate& c : cached())
        if (!known.contains(c.key())) ++count;
    return count;
}

// New keys go to the end, and a key already present keeps its place. Beyond the limit the oldest
// are dropped from the front: 1990 stored keys and 15 new ones make 2005, so the first five go.
void CaseCandidateService::markSeen(const QStringList& keys) {
    DataBox* box = settingsBox();
    if (!box) return;
    QStringList list = seen();
    for (const QString& k : keys)
        if (!list.contains(k)) list << k;
    if (list.size() > kMaxSeen) list = list.mid(list.size() - kMaxSeen);
    box->put(kSeenKey, list);
}

// Reads the time scan stores with the cache, so a scan in which every term failed does not move
// it.
std::optional<QDateTime> CaseCandidateService::lastScan() {
    return storedSettingsTime(kAtKey);
}

// The month may fall to zero or below, which rolledDate carries into the year: 15 January 2025
// less 3 months is 15 October 2024. 31 March 2025 less 1 month is 3 March, as February has no day
// 31.
QDateTime CaseCandidateService::monthsBack(const QDate& today, int months) {
    return QDateTime(rolledDate(today.year(), today.month() - months, today.day()), QTime(0, 0));
}

}  // namespace davo
