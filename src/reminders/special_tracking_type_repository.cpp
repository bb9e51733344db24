/*
 * Stores the user's tracking types by id, lists them by name and looks up single ones. Listing
 * decodes the whole box on every call, while a lookup reads one value and treats a bad one as
 * absent. Adding fills in the id and creation time and then saves through update().
 */
#include "reminders/special_tracking_type_repository.h"

#include <algorithm>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Takip türü");
}

SpecialTrackingType SpecialTrackingType::fromMap(const QVariantMap& map) {
    SpecialTrackingType t;
    t.id = record_fields::requiredText(map, "id", kKind);
    // A type without a name still loads, with an empty one that sorts first.
    t.name = record_fields::optionalText(map, "name", kKind).value_or(QString());
    t.createdAt = record_dates::requiredDateTime(map, "createdAt", kKind);
    return t;
}

QVariantMap SpecialTrackingType::toMap() const {
    return {{"id", id}, {"name", name}, {"createdAt", record_dates::stored(createdAt)}};
}

QList<SpecialTrackingType> SpecialTrackingTypeRepository::all() const {
    QList<SpecialTrackingType> types =
        decodeAll<SpecialTrackingType>(BoxStore::box(kBox), &SpecialTrackingType::fromMap, kBox);
    // Stable, so names that differ only in case keep the order in which they were decoded.
    std::stable_sort(types.begin(), types.end(),
                     [](const SpecialTrackingType& a, const SpecialTrackingType& b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    return types;
}

// No id, no usable record under it and a record that does not decode all give an empty result.
// Only RecordFormatError is caught, so the error of a box that is not open still reaches the
// caller.
std::optional<SpecialTrackingType> SpecialTrackingTypeRepository::byId(
    const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    const QVariant value = BoxStore::box(kBox).get(*id);
    if (!isRecordMap(value)) return std::nullopt;
    try {
        return SpecialTrackingType::fromMap(recordMap(value));
    } catch (const RecordFormatError&) {
        return std::nullopt;
    }
}

SpecialTrackingType SpecialTrackingTypeRepository::add(const QString& name) const {
    // Filled by position: swapping the struct's id and name fields would still compile and would
    // store each in the other's place.
    SpecialTrackingType t{newRecordId(), name.trimmed(), Clock::now()};
    update(t);
    return t;
}

void SpecialTrackingTypeRepository::update(const SpecialTrackingType& type) const {
    BoxStore::box(kBox).put(type.id, type.toMap());
}

void SpecialTrackingTypeRepository::remove(const QString& id) const {
    BoxStore::box(kBox).remove(id);
}

void SpecialTrackingTypeRepository::seedDefaultsIfEmpty() {
    seedNamedTypesIfEmpty(kBox, {QStringLiteral("Genel"), QStringLiteral("İlaç")});
}

}  // namespace davo
