#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/box_store.h"
#include "utils/parallel_ranges.h"

namespace davo {

// A stored map that does not have the shape its record kind needs. The message is the Turkish
// text a screen may show.
class RecordFormatError : public std::runtime_error {
public:
    explicit RecordFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// How many records the latest decode of each box had to skip, for the data-health report.
class CorruptRecords {
public:
    // A count below 1 removes the box from the tally.
    static void report(const QString& boxName, int count);
    // Box name to skipped records; boxes without skipped records are absent.
    static QMap<QString, int> counts();
    static int total();
    // Tests: forget every tally.
    static void reset();
};

// True for the two map kinds a box may hand back.
bool isRecordMap(const QVariant& value);
QVariantMap recordMap(const QVariant& value);

namespace detail {
// One stored value into `out`; a value that is not a record or does not decode counts as skipped.
template <typename T>
void decodeOneInto(const QVariant& value, const std::function<T(const QVariantMap&)>& decode, QList<T>& out,
                   int& skipped) {
    if (!isRecordMap(value)) {
        ++skipped;
        return;
    }
    try {
        out.append(decode(recordMap(value)));
    } catch (...) {
        ++skipped;
    }
}
}  // namespace detail

// Decodes the stored values of a box in their order. A value that is not a map, or that the
// decoder rejects (whatever it throws), is skipped so one bad record never hides the rest; the
// number skipped is reported for the box.
template <typename T>
QList<T> decodeAll(const QVariantList& values, const std::function<T(const QVariantMap&)>& decode,
                   const QString& boxName) {
    QList<T> out;
    out.reserve(values.size());
    int skipped = 0;
    for (const QVariant& value : values) detail::decodeOneInto(value, decode, out, skipped);
    CorruptRecords::report(boxName, skipped);
    return out;
}

// The same read straight from the box, one value at a time on the calling thread: the box's
// values are never all held as Qt values beside the decoded records.
template <typename T>
QList<T> decodeAll(const DataBox& box, const std::function<T(const QVariantMap&)>& decode,
                   const QString& boxName) {
    QList<T> out;
    out.reserve(box.length());
    int skipped = 0;
    box.forEachValue([&](const QVariant& value) { detail::decodeOneInto(value, decode, out, skipped); });
    CorruptRecords::report(boxName, skipped);
    return out;
}

// Values decoded by one thread before a second one is worth starting.
inline constexpr long long kDecodedPerThread = 2000;

// The same over a whole box, in runs of neighbouring records: the runs one after the other hold
// the records in key order. A large box is read and decoded on several threads at once, one run
// each, so `decode` must be safe to call from several threads (a record's fromMap is).
template <typename T>
std::vector<QList<T>> decodeBoxInRuns(const DataBox& box, const std::function<T(const QVariantMap&)>& decode,
                                      const QString& boxName) {
    const int n = box.length();
    const int count = std::clamp(threadsFor(n, kDecodedPerThread), 1, std::max(1, n));
    std::vector<QList<T>> runs(static_cast<std::size_t>(count));
    std::vector<int> skipped(runs.size(), 0);
    for (QList<T>& run : runs) run.reserve(n / count + 1);
    box.forEachValueInRuns(count, [&](int run, const QVariant& value) {
        const auto r = static_cast<std::size_t>(run);
        detail::decodeOneInto(value, decode, runs[r], skipped[r]);
    });
    int total = 0;
    for (const int s : skipped) total += s;
    CorruptRecords::report(boxName, total);
    return runs;
}

// The same as one list.
template <typename T>
QList<T> decodeBox(const DataBox& box, const std::function<T(const QVariantMap&)>& decode,
                   const QString& boxName) {
    std::vector<QList<T>> runs = decodeBoxInRuns(box, decode, boxName);
    if (runs.size() == 1) return std::move(runs.front());
    QList<T> out;
    out.reserve(box.length());
    for (QList<T>& run : runs)
        for (T& record : run) out.append(std::move(record));
    return out;
}

}  // namespace davo
