/*
 * Gathers headlines from the enabled feeds, merges them with the stored ones and writes the list
 * back to the settings box as JSON. A refresh starts one readFeed task per enabled source, awaits
 * the results in source order, drops duplicates and duty-pharmacy headlines, then ages, sorts and
 * cuts the list before storing it. A failing feed adds an entry to the result and does not stop
 * the others. The service holds no list of its own: sources, items and lastRefresh read the box on
 * each call, so what they answer changes only when the box does.
 */
#include "agenda/news_service.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <exception>
#include <vector>

#include "agenda/agenda_endpoints.h"
#include "agenda/feed_parser.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "core/user_text.h"
#include "utils/clock.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

const QString kItemsKey = QStringLiteral("news:items");
const QString kAtKey = QStringLiteral("news:at");
const QString kSourcesKey = QStringLiteral("news:sources");

// Held in a function so that it is built on first use, whatever the order in which the program's
// statics are set up. While it is empty, readFeed uses httpGetText.
NewsService::FeedGetter& feedGetter() {
    static NewsService::FeedGetter getter;
    return getter;
}

std::optional<QDateTime> readTime(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

// A missing box, a value that is not a text and broken JSON all read as none, so callers treat
// damaged data like absent data.
std::optional<QJsonDocument> storedJson(const QString& key) {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

// Either the entries of a feed or the reason it failed; when `error` is set, `entries` is empty.
struct FeedOutcome {
    QList<FeedEntry> entries;
    std::optional<QString> error;
};

// The address is taken by value because the coroutine needs it after suspending, when a caller's
// temporary could be gone. Exceptions from fetching and parsing end up in `error`, so awaiting one
// bad feed does not break off the whole refresh.
QCoro::Task<FeedOutcome> readFeed(QString url) {
    FeedOutcome outcome;
    // A built-in feed whose site was never set asks nobody, not even a getter handed in.
    if (!hasServerAddress(url)) {
        outcome.error = kServiceNotConfigured;
        co_return outcome;
    }
    try {
        QString text;
        if (feedGetter()) {
            auto get = feedGetter()(url);
            text = co_await get;
        } else {
            auto get = httpGetText(url, HttpGetOptions{});
            text = co_await get;
        }
        outcome.entries = parseFeed(text);
    } catch (const HttpFetchException& e) {
        outcome.error = e.message();
    } catch (const FeedFormatError& e) {
        // FeedFormatError is a std::exception too, so this handler has to stand before the general
        // one to be reached.
        outcome.error = e.message();
    } catch (const std::exception& e) {
        outcome.error = userText(e);
    } catch (...) {
        outcome.error = QStringLiteral("Bilinmeyen hata.");
    }
    co_return outcome;
}

// The sort is stable, so headlines of equal time keep their order. That matters for undated ones:
// those from one refresh share the same fetchedAt and stay as the feed listed them.
void sortNewestFirst(QList<NewsItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const NewsItem& a, const NewsItem& b) { return a.when() > b.when(); });
}

}  // namespace

// The id depends on the link alone, so a headline met again in a later refresh gets the same id
// and is recognised. Another digest or length would no longer match the ids already stored.
QString NewsItem::idFor(const QString& link) {
    return QString::fromLatin1(
        QCryptographicHash::hash(link.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QVariantMap NewsItem::toMap() const {
    // A headline without a date is written with a null "date", which readTime turns back into
    // none.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("link"), link},
            {QStringLiteral("source"), source},
            {QStringLiteral("sourceId"), sourceId},
            {QStringLiteral("date"), date ? QVariant(date->toUTC().toString(Qt::ISODateWithMs)) : QVariant()},
            {QStringLiteral("fetchedAt"), fetchedAt.toString(Qt::ISODateWithMs)}};
}

std::optional<NewsItem> NewsItem::tryFrom(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const std::optional<QDateTime> fetched = readTime(map.value(QStringLiteral("fetchedAt")));
    const QVariant title = map.value(QStringLiteral("title"));
    const QVariant link = map.value(QStringLiteral("link"));
    if (!fetched || title.isNull() || link.isNull()) return std::nullopt;
    NewsItem item;
    item.id = map.value(QStringLiteral("id")).toString();
    item.title = title.toString();
    item.link = link.toString();
    item.source = map.value(QStringLiteral("source")).toString();
    item.sourceId = map.value(QStringLiteral("sourceId")).toString();
    item.date = readTime(map.value(QStringLiteral("date")));
    if (item.date) item.date = item.date->toUTC();
    item.fetchedAt = *fetched;
    return item;
}

NewsService& NewsService::instance() {
    // Never deleted, so the service stays usable while other statics are being destroyed at exit.
    static NewsService* service = new NewsService;
    return *service;
}

void NewsService::setFeedGetterForTests(FeedGetter getter) {
    feedGetter() = std::move(getter);
}

QList<NewsSource> NewsService::sources() const {
    QList<NewsSource> builtins{
        {QStringLiteral("eczacidergisi"), QStringLiteral("Eczacı Dergisi"),
         AgendaEndpoints::magazineBase() + QStringLiteral("/feed"), true, true},
        {QStringLiteral("gnews-eczaci"), QStringLiteral("Google Haberler (eczacılık)"),
         AgendaEndpoints::newsSearchBase() +
             QStringLiteral("/rss/search?q=eczac%C4%B1+OR+%22eczac%C4%B1lar+odas%C4%B1%22+OR+"
                            "%22T%C3%BCrk+Eczac%C4%B1lar+Birli%C4%9Fi%22+OR+T%C4%B0TCK+-n%C3%B6bet%C3%A7i"
                            "&hl=tr&gl=TR&ceid=TR:tr"),
         true, true},
    };
    QList<NewsSource> own;
    const std::optional<QJsonDocument> doc = storedJson(kSourcesKey);
    if (doc && doc->isArray()) {
        for (const QJsonValue& v : doc->array()) {
            if (!v.isObject()) continue;
            const QJsonObject m = v.toObject();
            // Only a literal false switches a source off; a missing or different value leaves it
            // on.
            const bool off = m.value(QStringLiteral("enabled")) == QJsonValue(false);
            // A stored entry marked as built in can do no more than switch off the feed with the
            // same id. Its name and address are ignored, so those of the built-in feeds come from
            // the code above.
            if (m.value(QStringLiteral("builtin")) == QJsonValue(true)) {
                for (NewsSource& b : builtins)
                    if (b.id == m.value(QStringLiteral("id")).toVariant().toString() && off)
                        b.enabled = false;
                continue;
            }
            NewsSource s;
            // Going through QVariant also accepts values that are not texts: a numeric id 5
            // becomes "5", where QJsonValue::toString would give an empty text.
            s.id = m.value(QStringLiteral("id")).toVariant().toString();
            s.name = m.value(QStringLiteral("name")).toVariant().toString();
            s.url = m.value(QStringLiteral("url")).toVariant().toString();
            s.enabled = !off;
            if (s.url.isEmpty()) continue;
            own << s;
        }
    }
    return builtins + own;
}

QList<NewsItem> NewsService::items() const {
    QList<NewsItem> out;
    const std::optional<QJsonDocument> doc = storedJson(kItemsKey);
    if (!doc || !doc->isArray()) return out;
    for (const QJsonValue& v : doc->array())
        if (std::optional<NewsItem> item = NewsItem::tryFrom(v.toVariant())) out << *item;
    sortNewestFirst(out);
    return out;
}

std::optional<QDateTime> NewsService::lastRefresh() {
    DataBox* box = settingsBox();
    return box ? readTime(box->get(kAtKey)) : std::nullopt;
}

bool NewsService::isStale() const {
    const std::optional<QDateTime> last = lastRefresh();
    // Exactly 1800 seconds still counts as fresh; 1801 is stale.
    return !last || last->secsTo(Clock::now()) > kStaleSeconds;
}

QCoro::Task<NewsRefreshResult> NewsService::refresh() {
    // Read once, so all headlines of this refresh share one fetchedAt, and the age limit and the
    // stored refresh time use the same instant.
    const QDateTime now = Clock::now();
    QList<NewsItem> kept = items();
    QSet<QString> ids;
    QSet<QString> titles;
    // Seeding both sets with the stored headlines makes the loop below add only new ones, and an
    // older copy keeps its first fetchedAt.
    for (const NewsItem& item : kept) {
        ids.insert(item.id);
        titles.insert(foldSearch(item.title));
    }

    QList<NewsSource> enabled;
    for (const NewsSource& s : sources())
        if (s.enabled) enabled << s;
    // All feeds are requested at once and awaited together.
    std::vector<QCoro::Task<FeedOutcome>> reads;
    reads.reserve(size_t(enabled.size()));
    for (const NewsSource& s : enabled) reads.push_back(readFeed(s.url));

    NewsRefreshResult errors;
    const QString duty = foldSearch(QStringLiteral("nöbetçi"));
    // Results are taken in source order, not in order of arrival, so when two feeds carry the same
    // headline the earlier source wins every time.
    for (qsizetype i = 0; i < enabled.size(); ++i) {
        auto& read = reads[size_t(i)];
        const FeedOutcome outcome = co_await read;
        const NewsSource& s = enabled[i];
        if (outcome.error) {
            errors << qMakePair(s.name, *outcome.error);
            continue;
        }
        for (const FeedEntry& e : outcome.entries) {
            const QString folded = foldSearch(e.title);
            // Both sides went through foldSearch, so the comparison is made on folded text. The
            // whole title is searched, and the word may stand anywhere in it.
            if (folded.contains(duty)) continue;
            const QString id = NewsItem::idFor(e.link);
            if (ids.contains(id)) continue;
            // Catches the same headline under a different link, which the id check above cannot
            // see.
            if (titles.contains(folded)) continue;
            titles.insert(folded);
            ids.insert(id);
            NewsItem item;
            item.id = id;
            item.title = e.title;
            item.link = e.link;
            item.date = e.date;
            item.source = e.source.isEmpty() ? s.name : e.source;
            item.sourceId = s.id;
            item.fetchedAt = now;
            kept << item;
        }
    }

    const QDateTime oldest = now.addSecs(-kMaxAgeSeconds);
    // The limit is 60 days, or 5184000 seconds, and a headline of exactly that age goes too.
    // Undated ones age from the time they were fetched. Entries just added are also tested, so an
    // old article still listed by a feed is not stored.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const NewsItem& item) { return !(item.when() > oldest); }),
               kept.end());
    sortNewestFirst(kept);
    // Cutting after the sort removes the oldest headlines.
    if (kept.size() > kMaxItems) kept.resize(kMaxItems);

    // One feed that worked is enough to store: with two feeds, one error passes (1 < 2) and two do
    // not. If all fail, or none is enabled, the former list and refresh time stay, so a stale list
    // remains stale.
    if (!enabled.isEmpty() && errors.size() < enabled.size()) {
        if (DataBox* box = settingsBox()) {
            QJsonArray list;
            for (const NewsItem& item : kept) list.append(QJsonObject::fromVariantMap(item.toMap()));
            box->put(kItemsKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
            box->put(kAtKey, now.toString(Qt::ISODateWithMs));
        }
    }
    // Emitted after the writes, so a listener that calls items() at once sees the new list.
    Q_EMIT changed();
    co_return errors;
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { NewsService::setFeedGetterForTests({}); });
}  // namespace

}  // namespace davo
