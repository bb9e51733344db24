#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

#include "core/box_store.h"
#include "core/safe_decode.h"

// What every register of records shares, the pharmacy's business registers and the personal
// finance ones alike: attachments in a record map (dates are stored with core/record_dates.h), the
// repository over one box and the name order.

namespace davo {

// A record's attached file: the id of its bytes in the attachment store, the path an earlier
// version kept (read and shown, never newly written) and the name shown to the user.
struct AttachmentRef {
    std::optional<QString> fileId;
    std::optional<QString> path;
    std::optional<QString> name;

    bool hasAttachment() const { return (fileId && !fileId->isEmpty()) || path.has_value(); }
    // A newly stored file takes the place of whatever was attached, the old path included.
    void attach(const QString& id, const QString& fileName);
    void clear() { *this = {}; }
    // What an attachment picker reports: a newly stored file (id, name), or none after removal.
    void apply(const std::optional<std::pair<QString, QString>>& picked) {
        if (picked)
            attach(picked->first, picked->second);
        else
            clear();
    }

    static AttachmentRef fromMap(const QVariantMap& map, const QString& kind);
    void writeTo(QVariantMap& map) const;
    bool operator==(const AttachmentRef&) const = default;
};

// The repository part every register shares: one box, reached anew on every call. Reading checks
// that the box is open (the record store's error otherwise) and skips, and counts for the
// data-health report, every record that does not decode. The records of the last read are given
// again while the box has not changed since (a register's records decode from nothing but their
// stored values), so the screens and reminders that read one register in turn decode it once.
template <typename T>
class RegisterBox {
public:
    explicit RegisterBox(QString boxName) : boxName_(std::move(boxName)) {}

    const QString& boxName() const { return boxName_; }
    DataBox& box() const { return BoxStore::box(boxName_); }
    QList<T> decoded() const {
        static thread_local QHash<QString, Last> last;
        return reusedOrDecoded(last, {});
    }
    // As decoded() and put in order by `arrange`, the arranged records of last time given again
    // while the box has not changed since (one `arrange` per record type).
    QList<T> decodedUnlessUnchanged(const std::function<void(QList<T>&)>& arrange) const {
        static thread_local QHash<QString, Last> last;
        return reusedOrDecoded(last, arrange);
    }
    void put(const T& record) const { box().put(record.id, record.toMap()); }
    void remove(const QString& id) const { box().remove(id); }

private:
    struct Last {
        std::pair<std::uint64_t, std::uint64_t> stamp;
        QList<T> records;
    };
    // The records kept in `last` (per thread, as boxes are read where they were opened) while
    // the box's stamp is the one they were decoded under; otherwise decoded, arranged and kept.
    QList<T> reusedOrDecoded(QHash<QString, Last>& last,
                             const std::function<void(QList<T>&)>& arrange) const {
        DataBox& b = box();
        const auto stamp = b.contentStamp();
        if (stamp) {
            const auto it = last.constFind(boxName_);
            if (it != last.constEnd() && it->stamp == *stamp) return it->records;
        }
        QList<T> records = decodeAll<T>(b, std::function<T(const QVariantMap&)>(&T::fromMap), boxName_);
        if (arrange) arrange(records);
        if (stamp)
            last.insert(boxName_, Last{*stamp, records});
        else
            last.remove(boxName_);
        return records;
    }

    QString boxName_;
};

// An amount in lira, or null.
QVariant amountValue(const std::optional<double>& value);

// Names in the registers' order: plain lower-casing, compared code unit by code unit.
bool lowerNameLess(const QString& a, const QString& b);

}  // namespace davo
