/*
 * Keeps the publisher's notices, events and version hints in the meta box and answers queries from
 * there. refresh is the one method that uses the network: it fetches the manifest and writes its
 * parts under separate keys, and the const methods read those keys afresh on each call, holding no
 * copy in the object. dismiss adds to a separate list that refresh leaves alone, so closed notices
 * stay closed when the cache is rewritten. Both emit changed so that listeners query again.
 */
#include "datapacks/remote_notice_service.h"

#include <QSet>
#include <algorithm>

#include "core/box_store.h"
#include "core/net/pack_json.h"
#include "datapacks/data_pack_service.h"
#include "utils/clock.h"

namespace davo {

namespace {

const QString kCache = QStringLiteral("noticeCache");
const QString kRemoteVersion = QStringLiteral("noticeRemoteVersion");
const QString kEvents = QStringLiteral("noticeEvents");
const QString kAppVersion = QStringLiteral("noticeAppVersion");
const QString kMinAppVersion = QStringLiteral("noticeMinAppVersion");
const QString kAppUrl = QStringLiteral("noticeAppUrl");
const QString kCheckedAt = QStringLiteral("noticeCheckedAt");
const QString kDismissed = QStringLiteral("noticeDismissed");

// Removing the key matters: a value the new manifest no longer names would otherwise live on from
// an earlier one.
void putOrRemove(DataBox& box, const QString& key, const std::optional<QString>& value) {
    if (value)
        box.put(key, *value);
    else
        box.remove(key);
}

// A missing value or one that is not a list gives no ids.
QStringList dismissedIds(const DataBox& box) {
    QStringList ids;
    const QVariant stored = box.get(kDismissed);
    if (stored.canConvert<QVariantList>())
        for (const QVariant& id : stored.toList()) ids << id.toString();
    return ids;
}

}  // namespace

RemoteNoticeService& RemoteNoticeService::instance() {
    static RemoteNoticeService service;
    return service;
}

QCoro::Task<void> RemoteNoticeService::refresh() {
    // With the box closed there is nowhere to store an answer, so this path ends without a fetch
    // and without the signal.
    if (!dataPackMeta()) co_return;
    try {
        DataPackService& packs = DataPackService::instance();
        const QString address = packs.remoteManifestUrl();
        QCoro::Task<DataPackManifest> fetch = packs.fetchRemoteManifest(address);
        const DataPackManifest manifest = co_await std::move(fetch);
        // The box is looked up again because it may have been closed while the fetch was
        // suspended. The exception leads to the handler below, which skips all the writes.
        DataBox* box = dataPackMeta();
        if (!box) throw std::runtime_error("data_pack_meta kapandı");
        QVariantList notices;
        for (const DataPackAnnouncement& a : manifest.announcements) notices << a.toMap();
        QVariantList events;
        for (const PharmaEvent& e : manifest.events) events << e.toMap();
        box->put(kCache, QString::fromUtf8(writePackJson(notices)));
        box->put(kRemoteVersion, manifest.version);
        box->put(kEvents, QString::fromUtf8(writePackJson(events)));
        putOrRemove(*box, kAppVersion, manifest.appVersion);
        putOrRemove(*box, kMinAppVersion, manifest.minAppVersion);
        putOrRemove(*box, kAppUrl, manifest.appUrl);
        // Written last, so the time moves on only after the values before it have been put.
        box->put(kCheckedAt, Clock::now().toString(Qt::ISODateWithMs));
    } catch (...) {
        // Offline or a bad manifest: the previous cache stays and nothing is shown.
    }
    Q_EMIT changed();
}

QList<DataPackAnnouncement> RemoteNoticeService::notices() const {
    const DataBox* box = dataPackMeta();
    if (!box) return {};
    const std::optional<QString> cache = storedText(*box, kCache);
    if (!cache) return {};
    const std::optional<QVariant> parsed = parsePackJson(*cache);
    if (!parsed) return {};
    const QStringList dismissedList = dismissedIds(*box);
    const QSet<QString> dismissed(dismissedList.begin(), dismissedList.end());
    const QDateTime now = Clock::now();
    QList<DataPackAnnouncement> shown;
    // Works through the whole cached list before the cut to kShown, so a dismissed or expired
    // notice does not use up one of the places.
    for (const DataPackAnnouncement& a : parseAnnouncementsLenient(*parsed)) {
        if (dismissed.contains(a.id)) continue;
        // Shown through the whole until day: gone from the next local midnight.
        if (a.until && now >= a.until->toLocalTime().date().startOfDay().addSecs(86400)) continue;
        shown << a;
    }
    // Stable, so notices with equal dates, and the undated ones among themselves, keep the order
    // the parser gave them.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const DataPackAnnouncement& x, const DataPackAnnouncement& y) {
                         // A dated notice goes before an undated one. Two undated ones compare
                         // false both ways, which the sort needs to treat them as equal.
                         if (x.date && y.date) return *x.date > *y.date;
                         return x.date.has_value() && !y.date.has_value();
                     });
    return shown.mid(0, kShown);
}

QCoro::Task<void> RemoteNoticeService::dismiss(QString id) {
    if (DataBox* box = dataPackMeta()) {
        // Rebuilds the list without duplicates. An id that is already in it keeps its old place,
        // so dismissing it again does not make it newer.
        QStringList ids;
        for (const QString& stored : dismissedIds(*box))
            if (!ids.contains(stored)) ids << stored;
        if (!ids.contains(id)) ids << id;
        // Drops from the front, where the oldest ids are: with 201 ids, mid(1) keeps the last 200.
        if (ids.size() > kMaxDismissed) ids = ids.mid(ids.size() - kMaxDismissed);
        box->put(kDismissed, ids);
        Q_EMIT changed();
    }
    co_return;
}

std::optional<QString> RemoteNoticeService::remoteVersion() const {
    const DataBox* box = dataPackMeta();
    return box ? storedText(*box, kRemoteVersion) : std::nullopt;
}

std::optional<QString> RemoteNoticeService::availableVersion() const {
    const std::optional<QString> offered = remoteVersion();
    const DataPackService& packs = DataPackService::instance();
    // Without an installed pack there is no version to compare with, so nothing is offered.
    if (!offered || !packs.hasPackData()) return std::nullopt;
    if (!isNewerDataPackVersion(*offered, packs.installedVersion())) return std::nullopt;
    return offered;
}

std::optional<AppUpdateNotice> RemoteNoticeService::appUpdate() const {
    const DataBox* box = dataPackMeta();
    if (!box) return std::nullopt;
    const std::optional<QString> latest = storedText(*box, kAppVersion);
    const std::optional<QString> minimum = storedText(*box, kMinAppVersion);
    // A negative result is taken to mean that the running program is older than the given version.
    // A program exactly at the minimum is still supported.
    const bool unsupported = minimum && compareAppVersions(*minimum) < 0;
    const bool newer = latest && compareAppVersions(*latest) < 0;
    if (!unsupported && !newer) return std::nullopt;
    // The latest version can be empty here, when the minimum alone caused the hint.
    return AppUpdateNotice{latest, unsupported, storedText(*box, kAppUrl)};
}

std::optional<QDateTime> RemoteNoticeService::checkedAt() const {
    const DataBox* box = dataPackMeta();
    const std::optional<QString> text = box ? storedText(*box, kCheckedAt) : std::nullopt;
    if (!text) return std::nullopt;
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // Stored text that does not parse reads as never checked.
    return at.isValid() ? std::optional(at) : std::nullopt;
}

}  // namespace davo
