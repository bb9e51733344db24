/*
 * Turns a named type into the map its box stores and back; reading insists on a text id and a
 * creation time, while a missing name becomes an empty one.
 */
#include "business/named_type.h"

#include "core/record_dates.h"
#include "core/record_fields.h"

namespace davo {

QVariantMap NamedType::toMap() const {
    return {{"id", id}, {"name", name}, {"createdAt", record_dates::stored(createdAt)}};
}

NamedType namedTypeFromMap(const QVariantMap& map, const QString& kind) {
    NamedType t;
    t.id = record_fields::requiredText(map, QStringLiteral("id"), kind);
    t.name = record_fields::optionalText(map, QStringLiteral("name"), kind).value_or(QString());
    t.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kind);
    return t;
}

}  // namespace davo
