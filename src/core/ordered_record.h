#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace davo {

// A record whose members keep the order they were written in (a QVariantMap sorts its keys).
// Stored as a map in member order; reading it back gives an ordinary QVariantMap. Records taken
// from outside data (data packs) are kept this way so the stored record reads as it was published.
struct OrderedRecord {
    QList<std::pair<QString, QVariant>> members;

    // The member's value, or null when absent.
    const QVariant* find(QStringView key) const {
        for (const auto& [k, v] : members)
            if (k == key) return &v;
        return nullptr;
    }
    QVariant value(QStringView key) const {
        const QVariant* v = find(key);
        return v ? *v : QVariant();
    }
    bool contains(QStringView key) const { return find(key) != nullptr; }
    // Sets a member in place, or appends it when new.
    void set(const QString& key, QVariant value) {
        for (auto& [k, v] : members)
            if (k == key) {
                v = std::move(value);
                return;
            }
        members.append({key, std::move(value)});
    }
    bool remove(QStringView key) {
        for (qsizetype i = 0; i < members.size(); ++i)
            if (members[i].first == key) {
                members.removeAt(i);
                return true;
            }
        return false;
    }
    // Nested ordered records become QVariantMaps as well.
    QVariantMap toMap() const;
};

// A QVariant holding an OrderedRecord, or null.
inline const OrderedRecord* asOrderedRecord(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<OrderedRecord>()
               ? static_cast<const OrderedRecord*>(value.constData())
               : nullptr;
}

// Plain Qt values all the way down: ordered records become QVariantMaps, lists are walked.
QVariant plainValue(const QVariant& value);

inline QVariantMap OrderedRecord::toMap() const {
    QVariantMap out;
    for (const auto& [k, v] : members) out.insert(k, plainValue(v));
    return out;
}

inline QVariant plainValue(const QVariant& value) {
    if (const OrderedRecord* r = asOrderedRecord(value)) return r->toMap();
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& item : list) item = plainValue(item);
        return list;
    }
    return value;
}

}  // namespace davo
