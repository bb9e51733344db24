/*
 * Loads a provider's duty list, keeps the last good answer for each provider as JSON text in the
 * settings box and prepares the list for display. A load returns the stored list while it is
 * fresh; otherwise it fetches, lets the provider parse the answer and stores the result. When the
 * fetch or the format fails, the stored list comes back with a warning text, and the error reaches
 * the caller only if nothing is stored. Filtering, sorting and the summary work on copies and
 * leave the list as it was.
 */
#include "agenda/duty_pharmacy_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "utils/clock.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Shared by the whole process; fetchJson looks at it on each call, so a test has to set it before
// starting a load.
DutyPharmacyService::JsonGetter& jsonGetter() {
    static DutyPharmacyService::JsonGetter getter;
    return getter;
}

QCoro::Task<QJsonValue> fetchJson(QString url) {
    if (jsonGetter()) {
        auto get = jsonGetter()(url);
        co_return co_await get;
    }
    auto get = httpGetJson(url);
    co_return co_await get;
}

// tryFrom treats none in two ways: without "fetchedAt" the whole list is rejected, without "date"
// only the day stays unset.
std::optional<QDateTime> readIso(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

}  // namespace

// Names are trimmed before the duplicate check, so "Urla " and "Urla" count once. The sort goes by
// code unit, which puts "Çeşme" after "Urla".
QStringList DutyList::districts() const {
    QStringList out;
    for (const DutyPharmacy& p : items) {
        const QString d = p.district.trimmed();
        if (!d.isEmpty() && !out.contains(d)) out << d;
    }
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    return out;
}

QVariantMap DutyList::toMap() const {
    QVariantList list;
    for (const DutyPharmacy& p : items) list << p.toMap();
    // The day is written as midnight without an offset and read back as local time, so the same
    // calendar day returns.
    return {{QStringLiteral("providerId"), providerId},
            {QStringLiteral("province"), province},
            {QStringLiteral("date"), date ? QVariant(QDateTime(*date, QTime(0, 0)).toString(Qt::ISODate))
                                          : QVariant::fromValue(nullptr)},
            {QStringLiteral("fetchedAt"), fetchedAt.toString(Qt::ISODateWithMs)},
            {QStringLiteral("items"), list}};
}

std::optional<DutyList> DutyList::tryFrom(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const std::optional<QDateTime> fetched = readIso(map.value(QStringLiteral("fetchedAt")));
    const QVariant items = map.value(QStringLiteral("items"));
    // Without a fetch time the age cannot be judged, and without a list there is nothing to show,
    // so either lack rejects the record. Single items that are not maps are merely skipped below.
    if (!fetched || items.typeId() != QMetaType::QVariantList) return std::nullopt;
    DutyList list;
    list.providerId = map.value(QStringLiteral("providerId")).toString();
    list.province = map.value(QStringLiteral("province")).toString();
    if (const std::optional<QDateTime> day = readIso(map.value(QStringLiteral("date"))))
        list.date = day->date();
    list.fetchedAt = *fetched;
    for (const QVariant& v : items.toList())
        if (v.typeId() == QMetaType::QVariantMap) list.items << DutyPharmacy::fromMap(v.toMap());
    return list;
}

QList<DutyPharmacy> shownDutyPharmacies(const DutyList& list, const std::optional<QString>& district,
                                        const QString& search) {
    const QString key = foldSearch(search);
    QList<DutyPharmacy> out;
    for (const DutyPharmacy& p : list.items) {
        // The district must match exactly, without trimming or folding; no district means all of
        // them.
        if (district && p.district != *district) continue;
        if (!key.isEmpty()) {
            // The blanks keep the end of one field from joining the start of the next, which would
            // give false hits.
            const QString text = p.name + QLatin1Char(' ') + p.address + QLatin1Char(' ') + p.district +
                                 QLatin1Char(' ') + p.neighborhood;
            if (!foldSearch(text).contains(key)) continue;
        }
        out << p;
    }
    // By district, then by name, in code-unit order. The sort is stable, so pharmacies equal in
    // both keep the source's order.
    std::stable_sort(out.begin(), out.end(), [](const DutyPharmacy& a, const DutyPharmacy& b) {
        const int byDistrict = QString::compare(a.district, b.district);
        return byDistrict != 0 ? byDistrict < 0 : QString::compare(a.name, b.name) < 0;
    });
    return out;
}

// No list yet reads as loading, an empty one as "0 eczane". Three pharmacies A, B and C give "3
// eczane · A, B…"; with two, the ellipsis is left out.
QString dutyHomeSummary(const std::optional<DutyList>& list) {
    if (!list) return QStringLiteral("Yükleniyor…");
    QString text = QString::number(list->items.size()) + QStringLiteral(" eczane");
    if (list->items.isEmpty()) return text;
    QStringList names;
    for (const DutyPharmacy& p : list->items.mid(0, 2)) names << p.name;
    text += QStringLiteral(" · ") + names.join(QStringLiteral(", "));
    if (list->items.size() > 2) text += QStringLiteral("…");
    return text;
}

DutyPharmacyService& DutyPharmacyService::instance() {
    static DutyPharmacyService service;
    return service;
}

void DutyPharmacyService::setJsonGetterForTests(JsonGetter getter) {
    jsonGetter() = std::move(getter);
}

QString DutyPharmacyService::key(const DutyProvider& provider) {
    return QStringLiteral("duty:") + provider.id();
}

// Both tests must hold: a list for another day is stale even when fetched a minute ago. The clock
// is read once so that both use the same instant, even around midnight.
bool DutyPharmacyService::isFresh(const DutyList& list) const {
    const QDateTime now = Clock::now();
    return list.isForDay(now.date()) && list.fetchedAt.secsTo(now) < kFreshSeconds;
}

// Anything unreadable counts as nothing stored; load then fetches and has no list to fall back on.
std::optional<DutyList> DutyPharmacyService::cached(const DutyProvider& provider) const {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(key(provider));
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return DutyList::tryFrom(doc.object().toVariantMap());
}

// The provider is held by reference across the wait, so it must outlive the task, as those from
// dutyProviders do. The stored list is read even when force is set, because it is also the
// fallback.
QCoro::Task<DutyLoad> DutyPharmacyService::load(const DutyProvider& provider, bool force) {
    const std::optional<DutyList> stored = cached(provider);
    if (!force && stored && isFresh(*stored)) co_return DutyLoad{*stored, std::nullopt};

    QJsonValue answer;
    try {
        auto get = fetchJson(provider.endpoint());
        answer = co_await get;
    } catch (const HttpFetchException& e) {
        // With nothing stored the fetch error goes on to the caller. Otherwise the old list is
        // returned with the error's message, and the stored record is left alone.
        if (!stored) throw;
        co_return DutyLoad{*stored, e.message()};
    }

    DutyList list;
    // The items and the day are both read before anything is written, so an answer that is not a
    // list cannot replace the last good record.
    try {
        list.items = provider.parse(answer);
        list.date = provider.listDate(answer);
    } catch (const DutyFormatError&) {
        // The format error is turned into the fetch exception, so a caller meets the same type for
        // both kinds of failure.
        if (!stored) throw HttpFetchException(kDutyFormatUnreadable);
        co_return DutyLoad{*stored, kDutyFormatChangedWarning};
    }
    list.providerId = provider.id();
    list.province = provider.province();
    // Taken after the answer has arrived, so the age does not include the time spent waiting.
    list.fetchedAt = Clock::now();
    // With the box closed the list is still returned, but the next load finds nothing stored and
    // fetches again.
    if (DataBox* box = settingsBox())
        box->put(
            key(provider),
            QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(list.toMap())).toJson(QJsonDocument::Compact)));
    co_return DutyLoad{list, std::nullopt};
}

namespace {
// An empty getter sends fetchJson back to httpGetJson.
const TestResets::On kTestReset(ResetStage::Seams, [] { DutyPharmacyService::setJsonGetterForTests({}); });
}  // namespace

}  // namespace davo
