/*
 * Carries feedback and library submissions to the central service and brings replies back. Both
 * channels store first and send afterwards: feedback lives in the feedback repository until
 * deliveredAt is set, submissions in an outbox list inside the "davo_central" box until they are
 * accepted or refused. CentralServices owns the library channel, shares the feedback channel, and
 * hands both the same post function. start() has to run before instance() gives anything;
 * syncAll() then works through what is waiting. Many steps suspend on the network, so the code
 * reads stored state again after a wait instead of relying on earlier copies.
 */
#include "feedback/central_services.h"

#include <qcoro/qcorotimer.h>

#include <QDebug>
#include <QJsonArray>
#include <QSet>

#include "core/app_settings.h"
#include "core/app_version.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Owns the single instance: empty until start() fills it and again after dispose(). syncAll() also
// compares against it to learn whether its object is still the one in use.
std::unique_ptr<CentralServices>& current() {
    static std::unique_ptr<CentralServices> services;
    return services;
}

// UTC with three fraction digits and "Z".
QString sentAtText(const QDateTime& time) {
    return record_fields::isoText(time.toUTC());
}

QString joinUrl(const QString& base, const char* path) {
    QString b = base;
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b + QLatin1String(path);
}

// The lambda captures nothing and takes its arguments by value, so they live in the coroutine
// frame. A capture would belong to the function object and could be gone when the coroutine
// resumes.
CentralPost defaultPost() {
    return [](QString url, QJsonObject body, HttpHeaders headers) -> QCoro::Task<QJsonValue> {
        auto request =
            httpPostJson(std::move(url), QJsonValue(body), std::move(headers), CentralServices::kJobLabel);
        co_return co_await request;
    };
}

void logLine(const QString& text) {
    qInfo().noquote() << text;
}

}  // namespace

// ---- MurvCentralCache

const QString MurvCentralCache::kBoxName = QStringLiteral("davo_central");

// The cache holds a plain pointer and does not own the box. Copies of it therefore work on the
// same stored values, which lets the channels and queue() take it by value.
MurvCentralCache MurvCentralCache::open() {
    if (BoxStore::isBoxOpen(kBoxName)) return MurvCentralCache(&BoxStore::box(kBoxName));
    return MurvCentralCache(&BoxStore::openBox(kBoxName));
}

QVariant MurvCentralCache::value(const QString& key) const {
    return box_->get(QStringLiteral("v_") + key);
}

void MurvCentralCache::setValue(const QString& key, const QVariant& value) {
    const QString k = QStringLiteral("v_") + key;
    if (!value.isValid() || value.isNull())
        box_->remove(k);
    else
        box_->put(k, value);
}

// ---- HttpFeedbackChannel

HttpFeedbackChannel::HttpFeedbackChannel(QString baseUrl, CentralPost post)
    : baseUrl_(std::move(baseUrl)), post_(std::move(post)) {}

// The userId is left out; only the username goes along as sender. Id and sentAt come from the
// stored record, so a later attempt repeats the same id and creation time, and replies are matched
// by that id.
QJsonObject HttpFeedbackChannel::messageBody(const FeedbackItem& item) {
    return QJsonObject{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("category"), feedbackCategoryName(item.category)},
        {QStringLiteral("context"), item.contextLabel},
        {QStringLiteral("message"), item.message},
        {QStringLiteral("sender"), item.username},
        {QStringLiteral("app"), appVersion()},
        {QStringLiteral("sentAt"), sentAtText(item.createdAt)},
    };
}

// The record is stored before the first request, so a failed delivery still returns an item,
// without deliveredAt, that sync() picks up later. The coroutine uses members after suspending:
// the caller must keep the channel alive until it ends, for example through sharedInstance().
QCoro::Task<FeedbackItem> HttpFeedbackChannel::send(FeedbackCategory category, QString contextLabel,
                                                    QString message, QString userId, QString username) {
    FeedbackItem item = repository_.add(category, contextLabel, message, userId, username);
    auto delivery = deliver(item);
    const Delivered outcome = co_await delivery;
    // deliver() marked the stored record, while this copy was made before that and needs the time
    // set separately.
    if (outcome.delivery == Delivery::delivered) item.deliveredAt = outcome.at;
    co_return item;
}

// Turns request failures into an outcome instead of an exception, so that callers can choose
// between going on and stopping. HttpFetchException is caught first because it alone carries the
// status code.
QCoro::Task<HttpFeedbackChannel::Delivered> HttpFeedbackChannel::deliver(FeedbackItem item) {
    try {
        auto request = post_(joinUrl(baseUrl_, "/feedback"), messageBody(item), HttpHeaders());
        co_await request;
    } catch (const HttpFetchException& e) {
        logLine(QStringLiteral("Geri bildirim iletilemedi, bekliyor: ") + e.message());
        // A 400 gives refused and sync() moves on to the next message; a 503, say, gives failed
        // and sync() ends.
        co_return Delivered{e.statusCode() == 400 ? Delivery::refused : Delivery::failed, {}};
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Geri bildirim iletilemedi, bekliyor: ") + userText(e));
        co_return Delivered{Delivery::failed, {}};
    }
    // This part stands outside the try: an error of the record store goes to the caller and is not
    // reported as a failed delivery.
    const QDateTime at = Clock::now();
    repository_.markDelivered(item.id, at);
    co_return Delivered{Delivery::delivered, at};
}

QCoro::Task<void> HttpFeedbackChannel::sync() {
    // The loop runs over a list taken once at the start. Messages added while a request is under
    // way are left for a later run.
    for (const FeedbackItem& item : repository_.all()) {
        if (item.deliveredAt) continue;
        auto delivery = deliver(item);
        // A refused message waits without holding back the others; the service may be down for
        // any other failure, so the run stops there.
        const Delivered outcome = co_await delivery;
        if (outcome.delivery == Delivery::failed) co_return;
    }
    // The records are read again because deliver() changed the store, not the list above. A
    // message delivered a moment ago is thus already included in the question for replies.
    QStringList ids;
    for (const FeedbackItem& item : repository_.all())
        if (item.deliveredAt && !item.isAnswered()) ids << item.id;
    if (ids.isEmpty()) co_return;
    auto replies = fetchReplies(ids);
    co_await replies;
}

// Failures are logged and end here, so the waiting records stay unanswered and the next run that
// gets this far asks for them again. An answer without a "replies" array ends the call without a
// log line.
QCoro::Task<void> HttpFeedbackChannel::fetchReplies(QStringList ids) {
    try {
        auto request =
            post_(joinUrl(baseUrl_, "/feedback/replies"),
                  QJsonObject{{QStringLiteral("ids"), QJsonArray::fromStringList(ids)}}, HttpHeaders());
        const QJsonValue answer = co_await request;
        if (!answer.isObject() || !answer.toObject().value(QStringLiteral("replies")).isArray()) co_return;
        // Replies are accepted just for ids in this request, so an answer cannot change a record
        // that was not asked about.
        const QSet<QString> asked(ids.begin(), ids.end());
        for (const QJsonValue& element : answer.toObject().value(QStringLiteral("replies")).toArray()) {
            if (!element.isObject()) continue;
            const QJsonObject o = element.toObject();
            const QJsonValue id = o.value(QStringLiteral("id"));
            const QJsonValue reply = o.value(QStringLiteral("reply"));
            if (!id.isString() || !reply.isString() || !asked.contains(id.toString())) continue;
            // A missing or null "repliedBy" becomes "DAVO". Another kind of value, such as a
            // number, throws into the catch below: the rest of the answer is dropped, while
            // replies already stored stay.
            const QJsonValue by = o.value(QStringLiteral("repliedBy"));
            QString replier = QStringLiteral("DAVO");
            if (by.isString())
                replier = by.toString();
            else if (!by.isUndefined() && !by.isNull())
                throw std::runtime_error("\"repliedBy\" bir metin değil");
            // A blank reply is stored too, but isAnswered() stays false for it, so the next
            // request includes that id again.
            repository_.reply(id.toString(), reply.toString(), replier);
        }
    } catch (const HttpFetchException& e) {
        logLine(QStringLiteral("Geri bildirim yanıtları alınamadı: ") + e.message());
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Geri bildirim yanıtları alınamadı: ") + userText(e));
    }
}

// ---- LibraryChannel

const QString LibraryChannel::kOutboxKey = QStringLiteral("library_outbox");

LibraryChannel::LibraryChannel(QString baseUrl, CentralPost post, MurvCentralCache cache)
    : baseUrl_(std::move(baseUrl)), post_(std::move(post)), cache_(cache) {}

// A variant map rather than JSON, because this is the form kept in the box; flush() converts it
// when sending. The sentAt value is fixed when the entry is queued and does not change with later
// attempts.
QVariantMap LibraryChannel::submissionBody(const QString& contentItemId, const LibraryResource& r,
                                           const QDateTime& sentAt) {
    return QVariantMap{
        {QStringLiteral("id"), contentItemId},
        {QStringLiteral("title"), r.displayTitle()},
        {QStringLiteral("type"), r.type},
        {QStringLiteral("authors"), r.authors},
        {QStringLiteral("year"), r.year},
        {QStringLiteral("publisher"), r.publisher},
        {QStringLiteral("summary"), r.summary},
        {QStringLiteral("audience"), r.audience},
        {QStringLiteral("access"), r.access},
        {QStringLiteral("url"), r.url},
        {QStringLiteral("source"), r.source},
        {QStringLiteral("submittedBy"), r.submittedBy},
        {QStringLiteral("rights"), r.rights},
        {QStringLiteral("app"), appVersion()},
        {QStringLiteral("sentAt"), sentAtText(sentAt)},
    };
}

// A missing value or one that is not a list reads as an empty outbox. Elements that are not maps
// are skipped here, so the next storeOutbox() based on this result drops them from the box as
// well.
QList<QVariantMap> LibraryChannel::outboxOf(const MurvCentralCache& cache) {
    QList<QVariantMap> entries;
    const QVariant stored = cache.value(kOutboxKey);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return entries;
    for (const QVariant& v : stored.toList())
        if (v.typeId() == QMetaType::QVariantMap) entries << v.toMap();
    return entries;
}

QList<QVariantMap> LibraryChannel::outbox() const {
    return outboxOf(cache_);
}

void LibraryChannel::storeOutbox(MurvCentralCache& cache, const QList<QVariantMap>& entries) {
    if (entries.isEmpty()) {
        // An invalid QVariant makes setValue() remove the key, so an empty outbox leaves no entry
        // behind.
        cache.setValue(kOutboxKey, QVariant());
        return;
    }
    QVariantList list;
    for (const QVariantMap& e : entries) list << e;
    cache.setValue(kOutboxKey, list);
}

// Static, so it works without a running CentralServices. A repeated content item moves to the end:
// with A and B waiting, queueing A again leaves B, then the new A.
void LibraryChannel::queue(MurvCentralCache cache, const QString& contentItemId,
                           const LibraryResource& resource) {
    QList<QVariantMap> entries = outboxOf(cache);
    entries.removeIf(
        [&](const QVariantMap& e) { return e.value(QStringLiteral("id")).toString() == contentItemId; });
    entries << submissionBody(contentItemId, resource, Clock::now());
    storeOutbox(cache, entries);
}

// Queued before sending, so a failed request loses nothing. The flush starts with the oldest
// entry; if that one fails, this submission waits behind it.
QCoro::Task<void> LibraryChannel::submitted(QString contentItemId, LibraryResource resource) {
    queue(cache_, contentItemId, resource);
    auto flushing = flush();
    co_await flushing;
}

// Works through a copy of the outbox and takes entries out one by one after their answer, so a
// stop halfway keeps the failed entry and those after it.
QCoro::Task<void> LibraryChannel::flush() {
    const QList<QVariantMap> entries = outbox();
    for (const QVariantMap& entry : entries) {
        try {
            auto request = post_(joinUrl(baseUrl_, "/library/submit"), QJsonObject::fromVariantMap(entry),
                                 HttpHeaders());
            co_await request;
        } catch (const HttpFetchException& e) {
            // A 400 falls through to the removal below. Keeping a refused entry at the front would
            // hold back the later ones on each flush.
            if (e.statusCode() != 400) {
                logLine(QStringLiteral("Kütüphane gönderisi iletilemedi, bekliyor: ") + e.message());
                co_return;
            }
            logLine(QStringLiteral("Kütüphane gönderisini sunucu kabul etmedi: ") + e.message());
        } catch (const std::exception& e) {
            logLine(QStringLiteral("Kütüphane gönderisi iletilemedi, bekliyor: ") + userText(e));
            co_return;
        }
        // Read afresh: a flush that overlaps this one may have changed the outbox meanwhile.
        QList<QVariantMap> rest = outbox();
        const QVariant id = entry.value(QStringLiteral("id"));
        rest.removeIf([&](const QVariantMap& e) { return e.value(QStringLiteral("id")) == id; });
        storeOutbox(rest);
    }
}

// ---- CentralServices

const QString CentralServices::kJobLabel = QStringLiteral("DAVO merkezî hizmet");

// baseUrl_ is declared first and so initialised first. The channels must copy from the member,
// since the parameter has already been moved from.
CentralServices::CentralServices(QString baseUrl, CentralPost post, MurvCentralCache cache)
    : baseUrl_(std::move(baseUrl)),
      feedback_(std::make_shared<HttpFeedbackChannel>(baseUrl_, post)),
      library_(std::make_unique<LibraryChannel>(baseUrl_, post, cache)) {}

CentralServices* CentralServices::instance() {
    return current().get();
}

QString CentralServices::configuredBaseUrl() {
    return settingText(settings_keys::kCentralBaseUrl).trimmed();
}

// The address check and the opening of the cache come before the reset, so an exception from
// either leaves the previous services in place. On success the previous object is deleted and
// pointers to it become invalid. The feedback channel is built but not installed here; that takes
// a call to FeedbackChannel::setInstance().
CentralServices& CentralServices::start(const QString& baseUrl, CentralPost post) {
    const QUrl address = parseHttpUri(baseUrl, true);
    MurvCentralCache cache = MurvCentralCache::open();
    current().reset(new CentralServices(address.toString(), post ? std::move(post) : defaultPost(), cache));
    return *current();
}

QCoro::Task<void> CentralServices::syncAll() {
    // The caller goes on first (start-up does not wait for the network).
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // dispose() or another start() may delete this object while sync() waits for the network. The
    // local shared pointer keeps the channel alive until its run ends.
    std::shared_ptr<HttpFeedbackChannel> feedback = feedback_;
    try {
        auto feedbackRun = feedback->sync();
        co_await feedbackRun;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Geri bildirimler eşitlenemedi: ") + userText(e));
    }
    // library_ belongs to this object alone, so it may be used only if the object is still
    // current. The comparison itself reads no member.
    if (current().get() != this) co_return;
    try {
        auto libraryRun = library_->flush();
        co_await libraryRun;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Kütüphane gönderileri eşitlenemedi: ") + userText(e));
    }
}

void CentralServices::dispose() {
    std::unique_ptr<CentralServices>& services = current();
    if (!services) return;
    // The local channel returns only if this object's channel is the installed one; a channel that
    // someone else installed stays.
    if (&FeedbackChannel::instance() == services->feedback_.get()) FeedbackChannel::setInstance(nullptr);
    services.reset();
}

namespace {
// dispose() leaves a foreign channel in place, so the second call is needed to clear one that a
// test installed itself.
const TestResets::On kTestReset(ResetStage::Seams, [] {
    CentralServices::dispose();
    FeedbackChannel::setInstance(nullptr);
});
}  // namespace

}  // namespace davo
