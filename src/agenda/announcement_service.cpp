/*
 * Loads the agency's announcement list of one kind and keeps the last good copy of it. A load
 * fetches the page, parses it and stores the parsed items with their time as one JSON text in the
 * settings box. A failure on that path is turned into text for the user, and the stored copy, if
 * it can be read, is returned beside it. The page getter is shared by the whole process, so a test
 * that replaces it affects every later load until it is reset.
 */
#include "agenda/announcement_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <exception>

#include "agenda/agenda_endpoints.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "core/user_text.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// The holder is a function-local static, so it is built on first use whatever the initialisation
// order of other files. An empty getter means that load uses fetchPage.
AnnouncementService::PageGetter& pageGetter() {
    static AnnouncementService::PageGetter getter;
    return getter;
}

// Rethrows the stored exception to sort it by type. The fetch exception is caught first so that
// its own message reaches the user unchanged; what is not a std::exception gets the fixed text at
// the end.
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpFetchException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return userText(e);
    } catch (...) {
    }
    return QStringLiteral("Bilinmeyen hata.");
}

}  // namespace

QString MurvAnnouncementCache::keyFor(AnnouncementKind kind) {
    return QStringLiteral("titck_feed_") + announcementKindName(kind);
}

std::optional<MurvAnnouncementCache::Copy> MurvAnnouncementCache::read(AnnouncementKind kind) const {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant stored = box->get(keyFor(kind));
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue items = object.value(QStringLiteral("items"));
    const QJsonValue at = object.value(QStringLiteral("at"));
    if (!items.isArray() || !at.isString()) return std::nullopt;
    Copy copy;
    copy.at = QDateTime::fromString(at.toString(), Qt::ISODateWithMs);
    if (!copy.at.isValid()) return std::nullopt;
    for (const QJsonValue& item : items.toArray()) {
        if (!item.isObject()) return std::nullopt;
        std::optional<Announcement> a = Announcement::fromMap(item.toObject().toVariantMap());
        // One unreadable item rejects the whole copy, so a shortened list is not shown as if it
        // were the complete one.
        if (!a) return std::nullopt;
        copy.items << *a;
    }
    return copy;
}

void MurvAnnouncementCache::write(AnnouncementKind kind, const QList<Announcement>& items,
                                  const QDateTime& at) const {
    DataBox* box = settingsBox();
    if (!box) return;
    QJsonArray list;
    for (const Announcement& a : items) list.append(QJsonObject::fromVariantMap(a.toMap()));
    const QJsonObject object{{QStringLiteral("at"), at.toString(Qt::ISODateWithMs)},
                             {QStringLiteral("items"), list}};
    // Items and time go into a single value under one key, so a stored list cannot be paired with
    // the time of another.
    box->put(keyFor(kind), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

AnnouncementService& AnnouncementService::instance() {
    static AnnouncementService service;
    return service;
}

QString AnnouncementService::pageBase() {
    return AgendaEndpoints::agencyBase() + QStringLiteral("/duyuru");
}

QString AnnouncementService::siteName() {
    return QUrl(AgendaEndpoints::agencyBase()).host();
}

QString AnnouncementService::uriFor(AnnouncementKind kind) {
    const QString query = announcementQuery(kind);
    return query.isEmpty() ? pageBase() : pageBase() + QStringLiteral("?aramaTipi=") + query;
}

QCoro::Task<QString> AnnouncementService::fetchPage(QString url) {
    HttpGetOptions options;
    options.headers = {{QStringLiteral("User-Agent"), AgendaEndpoints::userAgent()}};
    options.timeout = std::chrono::seconds(20);
    // 4 × 1024 × 1024 bytes, the 4 MiB limit of a page.
    options.maxBytes = 4194304;
    options.job = QStringLiteral("duyuru");
    auto fetch = httpGetText(url, options);
    co_return co_await fetch;
}

void AnnouncementService::setPageGetterForTests(PageGetter getter) {
    pageGetter() = std::move(getter);
}

QCoro::Task<AnnouncementResult> AnnouncementService::load(AnnouncementKind kind) {
    MurvAnnouncementCache cache;
    std::exception_ptr failure;
    try {
        const QString url = uriFor(kind);
        auto fetch = pageGetter() ? pageGetter()(url) : fetchPage(url);
        const QString page = co_await fetch;
        const QList<Announcement> items = parseAnnouncements(page, pageBase());
        // A page that parses to nothing counts as a failure. Thrown before the write, it keeps an
        // empty list from replacing the last good copy.
        if (items.isEmpty()) throw std::runtime_error(kPageStructureMessage.toStdString());
        const QDateTime now = Clock::now();
        cache.write(kind, items, now);
        AnnouncementResult result;
        result.items = items;
        result.at = now;
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a failure. The error stays set even when a copy is found, so callers must
    // look at both: items with an error are old ones, and without a copy the items are empty and
    // the time is unset.
    AnnouncementResult result;
    result.error = failureText(failure);
    if (std::optional<MurvAnnouncementCache::Copy> copy = cache.read(kind)) {
        result.items = copy->items;
        result.at = copy->at;
        result.fromCache = true;
    }
    co_return result;
}

std::optional<AnnouncementResult> AnnouncementService::cached(AnnouncementKind kind) const {
    std::optional<MurvAnnouncementCache::Copy> copy = MurvAnnouncementCache().read(kind);
    if (!copy) return std::nullopt;
    AnnouncementResult result;
    result.items = copy->items;
    result.at = copy->at;
    result.fromCache = true;
    return result;
}

namespace {
// Clears a test's getter at the Seams stage, after which load goes back to fetchPage.
const TestResets::On kTestReset(ResetStage::Seams, [] { AnnouncementService::setPageGetterForTests({}); });
}  // namespace

}  // namespace davo
