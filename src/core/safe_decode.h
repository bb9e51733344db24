#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

#include "core/box_store.h"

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

// The same over a whole box, reading its values one at a time.
template <typename T>
QList<T> decodeBox(const DataBox& box, const std::function<T(const QVariantMap&)>& decode,
                   const QString& boxName) {
    QList<T> out;
    out.reserve(box.length());
    int skipped = 0;
    box.forEachValue([&](const QVariant& value) { detail::decodeOneInto(value, decode, out, skipped); });
    CorruptRecords::report(boxName, skipped);
    return out;
}

}  // namespace davo
