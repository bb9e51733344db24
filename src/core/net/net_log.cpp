/*
 * Keeps the request log as one list of maps in a box and turns it into figures for display. Each
 * write goes through logBox(), reads the whole list back with all(), appends, trims and puts the
 * list again, so the box is the single shared state and no copy is held in memory. NetLogEntry
 * converts to and from the stored maps, while summary() works only on the entries handed to it and
 * never touches the box.
 */
#include "core/net/net_log.h"

#include <QDebug>
#include <algorithm>

#include "core/box_store.h"
#include "core/stored_number.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {

const QString kBoxName = QStringLiteral("net_log");
const QString kEntriesKey = QStringLiteral("entries");

// Looked up again on each call, so a box opened or closed later is noticed. Null means closed, and
// callers must check for it.
DataBox* logBox() {
    return BoxStore::isBoxOpen(kBoxName) ? &BoxStore::box(kBoxName) : nullptr;
}

qint64 integerOrZero(const QVariant& value) {
    return storedInteger(value).value_or(0);
}

}  // namespace

NetLogEntry NetLogEntry::fromMap(const QVariantMap& map) {
    NetLogEntry e;
    const QVariant at = map.value(QStringLiteral("at"));
    // Text that does not parse leaves `at` invalid, just as a value of another type does, so the
    // check below covers both cases.
    if (at.typeId() == QMetaType::QString) e.at = QDateTime::fromString(at.toString(), Qt::ISODateWithMs);
    if (!e.at.isValid()) e.at = QDateTime::fromMSecsSinceEpoch(0);
    e.job = map.value(QStringLiteral("job")).toString();
    e.host = map.value(QStringLiteral("host")).toString();
    e.path = map.value(QStringLiteral("path")).toString();
    if (const std::optional<qint64> status = storedInteger(map.value(QStringLiteral("status"))))
        e.status = static_cast<int>(*status);
    // The presence of the key decides, not its text: failed() asks only whether `error` is set, so
    // an empty error text still marks a failure.
    if (map.contains(QStringLiteral("error"))) e.error = map.value(QStringLiteral("error")).toString();
    e.bytes = integerOrZero(map.value(QStringLiteral("bytes")));
    e.ms = integerOrZero(map.value(QStringLiteral("ms")));
    return e;
}

QVariantMap NetLogEntry::toMap() const {
    QVariantMap map{
        {QStringLiteral("at"), at.toString(Qt::ISODateWithMs)},
        {QStringLiteral("job"), job},
        {QStringLiteral("host"), host},
        {QStringLiteral("path"), path},
        {QStringLiteral("bytes"), bytes},
        {QStringLiteral("ms"), ms},
    };
    // Absent optionals are left out of the map, so fromMap() finds no key and gives them back as
    // unset.
    if (status) map.insert(QStringLiteral("status"), *status);
    if (error) map.insert(QStringLiteral("error"), *error);
    return map;
}

NetLog& NetLog::instance() {
    static NetLog log;
    return log;
}

void NetLog::record(const QString& job, qint64 ms, std::optional<int> status, const QUrl& url, qint64 bytes,
                    const std::optional<QString>& error) {
    DataBox* box = logBox();
    if (!box) return;
    NetLogEntry entry;
    entry.at = Clock::now();
    entry.job = job;
    // Only host and path are taken from the address; a query, which may carry personal values,
    // never enters the log.
    entry.host = url.host();
    entry.path = url.path();
    entry.status = status;
    if (error) entry.error = maskHomeDir(*error);
    entry.bytes = bytes;
    entry.ms = ms;

    // Read, append, trim and write without giving the event loop a turn: two requests that end
    // together each find the other's entry.
    QList<NetLogEntry> entries = all();
    entries.append(entry);
    // Cuts from the front, where the oldest entries lie. With 401 entries one is erased; a longer
    // stored list is brought down to 400 in one go.
    if (entries.size() > kMaxEntries) entries.erase(entries.begin(), entries.end() - kMaxEntries);
    QVariantList stored;
    stored.reserve(entries.size());
    for (const NetLogEntry& e : entries) stored.append(e.toMap());
    // The list is replaced as a whole. Elements that all() skipped are therefore gone from the box
    // after the next record().
    box->put(kEntriesKey, stored);
}

QList<NetLogEntry> NetLog::all() const {
    QList<NetLogEntry> entries;
    DataBox* box = logBox();
    if (!box) return entries;
    const QVariant stored = box->get(kEntriesKey);
    // Anything but a list under the key reads as an empty log, so the next record() starts a fresh
    // one.
    if (stored.typeId() != QMetaType::QVariantList) return entries;
    for (const QVariant& item : stored.toList())
        if (item.typeId() == QMetaType::QVariantMap) entries.append(NetLogEntry::fromMap(item.toMap()));
    return entries;
}

void NetLog::clear() {
    if (DataBox* box = logBox()) box->remove(kEntriesKey);
}

NetLogSummary NetLog::summary(int days, const QList<NetLogEntry>& entries) {
    NetLogSummary s;
    // The cast to qint64 comes before the multiplication because 24856 days × 86400 seconds
    // already exceeds a 32-bit int. For 7 days the cutoff lies 604800 seconds back.
    const std::optional<QDateTime> after =
        days > 0 ? std::optional(Clock::now().addSecs(-qint64(days) * 24 * 3600)) : std::nullopt;
    for (const NetLogEntry& e : entries) {
        // An entry exactly on the cutoff is left out. One whose time was unreadable carries the
        // epoch, so a window of days drops it, while `days` of 0 or less counts it.
        if (after && !(e.at > *after)) continue;
        ++s.count;
        s.bytes += e.bytes;
        auto job =
            std::find_if(s.byJob.begin(), s.byJob.end(), [&](const auto& p) { return p.first == e.job; });
        if (job == s.byJob.end())
            s.byJob.append({e.job, 1});
        else
            ++job->second;
        if (e.failed()) {
            ++s.failed;
            // The strict comparison keeps the earlier-met entry when two failures share the same
            // time.
            if (!s.lastError || s.lastError->at < e.at) s.lastError = e;
        }
    }
    // byJob is in first-met order here, and the stable sort is what keeps that order among equal
    // counts.
    std::stable_sort(s.byJob.begin(), s.byJob.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return s;
}

QString formatBytes(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = {"KB", "MB", "GB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    // Stops at the last unit, so the index stays inside `units` and larger sizes remain in GB: 5 ×
    // 1024 GB reads "5120 GB".
    while (value >= 1024 && unit < 2) {
        value /= 1024;
        ++unit;
    }
    // From 100 upward the decimal is dropped. 1536 bytes give 1.5 and "1,5 KB"; 153600 give 150
    // and "150 KB". QString::number writes a point whatever the locale, hence the swap to a comma.
    const QString number =
        value >= 100 ? QString::number(qRound64(value)) : QString::number(value, 'f', 1).replace(u'.', u',');
    return number + u' ' + QLatin1String(units[unit]);
}

}  // namespace davo
