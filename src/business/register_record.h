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

// What every register of the pharmacy's business records shares: attachments in a record map
// (dates are stored with core/record_dates.h), the repository over one box and the name order.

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
        struct Last {
            std::pair<std::uint64_t, std::uint64_t> stamp;
            QList<T> records;
        };
        // Per thread, as the boxes are read where they were opened.
        static thread_local QHash<QString, Last> last;
        DataBox& b = box();
        const auto stamp = b.contentStamp();
        if (stamp) {
            const auto it = last.constFind(boxName_);
            if (it != last.constEnd() && it->stamp == *stamp) return it->records;
        }
        QList<T> records =
            decodeAll<T>(b.values(), std::function<T(const QVariantMap&)>(&T::fromMap), boxName_);
        if (stamp)
            last.insert(boxName_, Last{*stamp, records});
        else
            last.remove(boxName_);
        return records;
    }
    // As decoded() and put in order by `arrange`, but the records of last time are given again
    // while the box has not changed since (for records whose decoding and order read nothing but
    // the stored values; one `arrange` per record type).
    QList<T> decodedUnlessUnchanged(const std::function<void(QList<T>&)>& arrange) const {
        struct Last {
            QString box;
            std::pair<std::uint64_t, std::uint64_t> stamp;
            QList<T> records;
        };
        static thread_local std::optional<Last> last;
        DataBox& b = box();
        const auto stamp = b.contentStamp();
        if (stamp && last && last->box == boxName_ && last->stamp == *stamp) return last->records;
        QList<T> records =
            decodeAll<T>(b.values(), std::function<T(const QVariantMap&)>(&T::fromMap), boxName_);
        arrange(records);
        if (stamp)
            last = Last{boxName_, *stamp, records};
        else
            last.reset();
        return records;
    }
    void put(const T& record) const { box().put(record.id, record.toMap()); }
    void remove(const QString& id) const { box().remove(id); }

private:
    QString boxName_;
};

// An amount in lira, or null.
QVariant amountValue(const std::optional<double>& value);

// Names in the registers' order: plain lower-casing, compared code unit by code unit.
bool lowerNameLess(const QString& a, const QString& b);

}  // namespace davo
