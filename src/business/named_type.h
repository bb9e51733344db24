#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

#include "core/named_type_seed.h"
#include "core/register_record.h"
#include "utils/clock.h"

namespace davo {

// A type the user names himself to classify records (an expense category, a vehicle type): an id,
// the name and the moment it was made. Records that use one keep its id and a copy of its name.
struct NamedType {
    QString id;
    QString name;
    QDateTime createdAt;

    QVariantMap toMap() const;
};

// Reads the map of a named type; the id must be a text and the name, when there, a text
// (RecordFormatError names `kind` otherwise). A missing name reads as "".
NamedType namedTypeFromMap(const QVariantMap& map, const QString& kind);

// The list of one kind of named type over its box. Keeps nothing between calls.
template <typename T>
class NamedTypeRepository {
public:
    explicit NamedTypeRepository(QString boxName) : box_(std::move(boxName)) {}

    // Every readable type by name in plain (not Turkish) lower case, code unit by code unit, so
    // "Çay" comes after "Zeytin" and "kdv" beside "KDV".
    QList<T> all() const {
        QList<T> types = box_.decoded();
        std::sort(types.begin(), types.end(),
                  [](const T& a, const T& b) { return lowerNameLess(a.name, b.name); });
        return types;
    }
    // The name is trimmed here.
    T add(const QString& name) const {
        T type;
        type.id = newRecordId();
        type.name = name.trimmed();
        type.createdAt = Clock::now();
        box_.put(type);
        return type;
    }
    void update(const T& type) const { box_.put(type); }
    // Records that name the type keep its id and their copy of its name.
    void remove(const QString& id) const { box_.remove(id); }

private:
    RegisterBox<T> box_;
};

}  // namespace davo
