/*
 * Finds a chamber's news feed by probing its website and keeps the outcome as JSON text in the
 * settings box. A load first reads the stored record and returns it while it is young enough;
 * otherwise it tries addresses one after another until one parses to at least one entry. Both
 * outcomes, a feed or none, are written back, so later loads skip the probing until that record
 * ages. The test getter is shared by the whole process and is consulted again for each address.
 */
#include "agenda/chamber_news_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Built on the first call, so it does not depend on the order in which static objects in other
// files are initialised.
ChamberNewsService::TextGetter& textGetter() {
    static ChamberNewsService::TextGetter getter;
    return getter;
}

std::optional<QDateTime> readIso(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

// A missing key and a JSON null both read as none; an empty text still counts as present.
std::optional<QString> optionalText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toString();
}

// The nullptr variant becomes a JSON null, so the key stays in the record and optionalText reads
// it back as none.
QVariant nullable(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant::fromValue(nullptr);
}

// The address is taken by value because the coroutine frame must own it while suspended.
QCoro::Task<QString> fetchFeed(QString url) {
    if (textGetter()) {
        auto get = textGetter()(url);
        co_return co_await get;
    }
    HttpGetOptions options;
    options.job = QStringLiteral("oda haberleri");
    options.timeout = std::chrono::seconds(12);
    auto get = httpGetText(url, options);
    co_return co_await get;
}

}  // namespace

QVariantMap ChamberNewsCache::toMap() const {
    QVariantList list;
    for (const FeedEntry& e : entries)
        list << QVariantMap{
            {QStringLiteral("title"), e.title},
            {QStringLiteral("link"), e.link},
            {QStringLiteral("source"), e.source},
            {QStringLiteral("date"),
             e.date ? QVariant(e.date->toUTC().toString(Qt::ISODateWithMs)) : QVariant::fromValue(nullptr)}};
    // fetchedAt is written without conversion: a local time carries no offset in this format and
    // is read back as local time. Entry dates were turned into UTC above.
    return {{QStringLiteral("feedUrl"), nullable(feedUrl)},
            {QStringLiteral("fetchedAt"), fetchedAt.toString(Qt::ISODateWithMs)},
            {QStringLiteral("error"), nullable(error)},
            {QStringLiteral("entries"), list}};
}

ChamberNewsCache ChamberNewsCache::fromMap(const QVariantMap& map) {
    ChamberNewsCache c;
    c.feedUrl = optionalText(map.value(QStringLiteral("feedUrl")));
    c.error = optionalText(map.value(QStringLiteral("error")));
    // The epoch makes the age decades long, beyond both freshness limits, so the next load fetches
    // again instead of failing.
    c.fetchedAt = readIso(map.value(QStringLiteral("fetchedAt")))
                      .value_or(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()));
    for (const QVariant& v : map.value(QStringLiteral("entries")).toList()) {
        if (v.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap m = v.toMap();
        FeedEntry e;
        e.title = m.value(QStringLiteral("title")).toString();
        e.link = m.value(QStringLiteral("link")).toString();
        e.source = m.value(QStringLiteral("source")).toString();
        e.date = readIso(m.value(QStringLiteral("date")));
        if (e.date) e.date = e.date->toUTC();
        c.entries << e;
    }
    return c;
}

// The object is never deleted, so no QObject destructor runs while statics are torn down at exit.
ChamberNewsService& ChamberNewsService::instance() {
    static ChamberNewsService* service = new ChamberNewsService;
    return *service;
}

void ChamberNewsService::setTextGetterForTests(TextGetter getter) {
    textGetter() = std::move(getter);
}

// The name is the whole identity: a chamber renamed in the table starts without stored news.
QString ChamberNewsService::key(const Chamber& chamber) {
    return QStringLiteral("chamberNews:") + chamber.name;
}

QStringList ChamberNewsService::feedCandidates(const QString& web) {
    // Trailing slashes go because each path brings its own: "site//" becomes "site", then
    // "site/feed/". A text of blanks or slashes leaves nothing, and so no candidates.
    QString base = web.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base.isEmpty()) return {};
    QStringList out;
    for (const char* path : {"/feed/", "/rss", "/rss.xml", "/feed.xml", "/atom.xml"})
        out << base + QLatin1String(path);
    return out;
}

// A closed box, a value that is not text, broken JSON and JSON that is no object all count as
// nothing stored, so a damaged record leads to a new fetch rather than an error.
std::optional<ChamberNewsCache> ChamberNewsService::cached(const Chamber& chamber) const {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(key(chamber));
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return ChamberNewsCache::fromMap(doc.object().toVariantMap());
}

// The chamber is a copy, so it stays valid across each suspension.
QCoro::Task<ChamberNewsCache> ChamberNewsService::load(Chamber chamber, bool force) {
    const QDateTime now = Clock::now();
    const std::optional<ChamberNewsCache> previous = cached(chamber);
    if (!force && previous) {
        // A record with a feed that is 5 hours old (18000 s, under 21600) is returned; at 7 hours
        // it is fetched again. Without a feed, 7 hours is still well under the 259200 s limit.
        const qint64 age = previous->fetchedAt.secsTo(now);
        if (age < (previous->feedUrl ? kFreshSeconds : kNoFeedFreshSeconds)) co_return *previous;
    }

    QStringList addresses;
    // The address that worked last time goes first, so a refresh whose feed still answers needs a
    // single request.
    if (previous && previous->feedUrl) addresses << *previous->feedUrl;
    addresses << feedCandidates(chamber.web);

    // The signal follows the write, so a receiver that calls cached sees the new record. With the
    // box closed nothing is stored and no signal is sent.
    auto save = [&](const ChamberNewsCache& result) {
        if (DataBox* box = settingsBox()) {
            box->put(key(chamber),
                     QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(result.toMap()))
                                           .toJson(QJsonDocument::Compact)));
            Q_EMIT this->stored(chamber.name);
        }
    };

    // One address at a time, never in parallel.
    for (const QString& address : addresses) {
        QList<FeedEntry> entries;
        try {
            auto get = fetchFeed(address);
            const QString text = co_await get;
            entries = parseFeed(text);
        } catch (const HttpFetchException&) {
            continue;
        } catch (const FeedFormatError&) {
            continue;
        }
        // A well-formed feed without entries counts as no feed, and the search goes on to the next
        // address.
        if (entries.isEmpty()) continue;
        ChamberNewsCache result;
        result.feedUrl = address;
        result.fetchedAt = now;
        result.entries = entries.mid(0, kMaxEntries);
        save(result);
        co_return result;
    }

    // Earlier entries are kept so the reader still has something to see. feedUrl stays unset,
    // which selects the 72-hour limit and means the next search starts from the usual paths alone.
    ChamberNewsCache result;
    result.fetchedAt = now;
    if (previous) result.entries = previous->entries;
    result.error = kNoChamberFeedMessage;
    save(result);
    co_return result;
}

namespace {
// An empty getter tests false in fetchFeed, which then goes back to httpGetText.
const TestResets::On kTestReset(ResetStage::Seams, [] { ChamberNewsService::setTextGetterForTests({}); });
}  // namespace

}  // namespace davo
