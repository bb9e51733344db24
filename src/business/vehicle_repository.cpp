/*
 * Stores vehicles and derives figures from them. A vehicle travels as a map: toMap() and fromMap()
 * are the two halves of that format and must agree on keys. The repository keeps no list of its
 * own; each call opens the register box, so a result reflects what is stored at that time. New and
 * edited vehicles take the same path into the box through update().
 */
#include "business/vehicle_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Araç");
}

// The ids depend on the record id alone: "7" gives arac_7_muayene, arac_7_trafik and arac_7_kasko.
// The kasko id is included whether or not the vehicle has kasko. A changed prefix or suffix would
// no longer match anything kept under the old ids.
QStringList vehicleReminderIds(const QString& id) {
    const QString base = QStringLiteral("arac_") + id;
    return {base + QStringLiteral("_muayene"), base + QStringLiteral("_trafik"),
            base + QStringLiteral("_kasko")};
}

// Trims the ends and upper-cases the rest, so " 34 ab 12 " becomes "34 AB 12"; spaces inside the
// plate stay.
QString normalizedPlate(const QString& plate) {
    // QString::toUpper follows Unicode without a locale: "i" becomes "I", never "İ".
    return plate.trimmed().toUpper();
}

QStringList Vehicle::reminderIds() const {
    return vehicleReminderIds(id);
}

// A key renamed here has to be renamed in fromMap() as well, and records already stored would
// still carry the old one.
QVariantMap Vehicle::toMap() const {
    using record_dates::stored;
    return {{"id", id},
            {"plate", plate},
            {"vehicleTypeId", record_fields::nullable(vehicleTypeId)},
            {"vehicleType", vehicleType},
            {"inspectionEnd", stored(inspectionEnd)},
            {"trafficInsuranceEnd", stored(trafficInsuranceEnd)},
            {"kaskoEnd", stored(kaskoEnd)},
            {"inspectionAmount", amountValue(inspectionAmount)},
            {"currentValue", amountValue(currentValue)},
            {"includeInspectionInTotal", includeInspectionInTotal},
            {"kaskoAmount", amountValue(kaskoAmount)},
            {"includeKaskoInTotal", includeKaskoInTotal},
            {"hgsOgsInfo", record_fields::nullable(hgsOgsInfo)},
            {"createdAt", stored(createdAt)}};
}

// The id, the inspection and traffic dates and the creation time are required. A missing plate or
// type name becomes an empty text, a missing switch reads as false, and the other fields stay
// none.
Vehicle Vehicle::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using namespace record_dates;
    Vehicle v;
    v.id = requiredText(map, QStringLiteral("id"), kKind);
    v.plate = optionalText(map, QStringLiteral("plate"), kKind).value_or(QString());
    v.vehicleTypeId = optionalText(map, QStringLiteral("vehicleTypeId"), kKind);
    v.vehicleType = optionalText(map, QStringLiteral("vehicleType"), kKind).value_or(QString());
    v.inspectionEnd = requiredDateTime(map, QStringLiteral("inspectionEnd"), kKind);
    v.trafficInsuranceEnd = requiredDateTime(map, QStringLiteral("trafficInsuranceEnd"), kKind);
    v.kaskoEnd = optionalDateTime(map, QStringLiteral("kaskoEnd"), kKind);
    v.inspectionAmount = optionalNumber(map, QStringLiteral("inspectionAmount"), kKind);
    v.currentValue = optionalNumber(map, QStringLiteral("currentValue"), kKind);
    v.includeInspectionInTotal = optionalBool(map, QStringLiteral("includeInspectionInTotal"), false, kKind);
    v.kaskoAmount = optionalNumber(map, QStringLiteral("kaskoAmount"), kKind);
    v.includeKaskoInTotal = optionalBool(map, QStringLiteral("includeKaskoInTotal"), false, kKind);
    v.hgsOgsInfo = optionalText(map, QStringLiteral("hgsOgsInfo"), kKind);
    v.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return v;
}

// A vehicle without a value counts as 0: 300000, none and 150000 give 450000. A sum of 0 gives no
// line at all, and the negated comparison turns away a NaN sum too, which a test for value <= 0
// would let through.
std::optional<WorthLine> vehiclesWorth(const QList<Vehicle>& vehicles) {
    double value = 0;
    for (const Vehicle& v : vehicles) value += v.currentValue.value_or(0.0);
    if (!(value > 0)) return std::nullopt;
    return WorthLine{value, QStringLiteral("Araçlar")};
}

// Sorted by plate on every read. std::sort is not stable, so vehicles with equal plates may come
// in either order.
QList<Vehicle> VehicleRepository::all() const {
    QList<Vehicle> list = RegisterBox<Vehicle>(kBox).decoded();
    std::sort(list.begin(), list.end(),
              [](const Vehicle& a, const Vehicle& b) { return lowerNameLess(a.plate, b.plate); });
    return list;
}

// A fee counts only when it is present and its own switch is on: an inspection of 1200 switched on
// and a kasko of 9000 switched off add 1200.
double VehicleRepository::totalIncludedAmount() const {
    double total = 0;
    for (const Vehicle& v : all()) {
        if (v.includeInspectionInTotal && v.inspectionAmount) total += *v.inspectionAmount;
        if (v.includeKaskoInTotal && v.kaskoAmount) total += *v.kaskoAmount;
    }
    return total;
}

// Gives the vehicle its id and creation time and normalizes the plate, so callers may pass it as
// typed. The returned vehicle is the one written, and callers need its id for later updates.
Vehicle VehicleRepository::add(const QString& plate, const std::optional<QString>& vehicleTypeId,
                               const QString& vehicleType, const QDateTime& inspectionEnd,
                               const QDateTime& trafficInsuranceEnd, const std::optional<QDateTime>& kaskoEnd,
                               const std::optional<double>& inspectionAmount,
                               const std::optional<double>& currentValue, bool includeInspectionInTotal,
                               const std::optional<double>& kaskoAmount, bool includeKaskoInTotal,
                               const std::optional<QString>& hgsOgsInfo) const {
    Vehicle v;
    v.id = newRecordId();
    v.plate = normalizedPlate(plate);
    v.vehicleTypeId = vehicleTypeId;
    v.vehicleType = vehicleType;
    v.inspectionEnd = inspectionEnd;
    v.trafficInsuranceEnd = trafficInsuranceEnd;
    v.kaskoEnd = kaskoEnd;
    v.inspectionAmount = inspectionAmount;
    v.currentValue = currentValue;
    v.includeInspectionInTotal = includeInspectionInTotal;
    v.kaskoAmount = kaskoAmount;
    v.includeKaskoInTotal = includeKaskoInTotal;
    v.hgsOgsInfo = hgsOgsInfo;
    v.createdAt = Clock::now();
    update(v);
    return v;
}

// Writes the vehicle exactly as given; a caller that changes the plate has to normalize it first.
void VehicleRepository::update(const Vehicle& vehicle) const {
    RegisterBox<Vehicle>(kBox).put(vehicle);
}

void VehicleRepository::remove(const QString& id) const {
    RegisterBox<Vehicle>(kBox).remove(id);
}

}  // namespace davo
