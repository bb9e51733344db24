#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "core/worth_sources.h"

namespace davo {

// A vehicle of the pharmacy or the owner, with the ends of its periodic inspection, traffic
// insurance and (optional) kasko, the inspection and kasko fees with a switch each that counts
// them into the general total, its present value for the net worth and a toll tag note.
struct Vehicle {
    QString id;
    QString plate;  // trimmed and upper-cased
    std::optional<QString> vehicleTypeId;
    QString vehicleType;  // the type's name when last saved
    QDateTime inspectionEnd;
    QDateTime trafficInsuranceEnd;
    std::optional<QDateTime> kaskoEnd;  // none: no kasko
    std::optional<double> inspectionAmount;
    std::optional<double> currentValue;
    bool includeInspectionInTotal = false;
    std::optional<double> kaskoAmount;
    bool includeKaskoInTotal = false;
    std::optional<QString> hgsOgsInfo;
    QDateTime createdAt;

    // The three reminders of the vehicle: inspection, traffic insurance and kasko, always all three.
    QStringList reminderIds() const;

    // All fourteen keys, absent values as null.
    QVariantMap toMap() const;
    static Vehicle fromMap(const QVariantMap& map);
};

// "arac_<id>_muayene", "arac_<id>_trafik", "arac_<id>_kasko".
QStringList vehicleReminderIds(const QString& id);
// A plate as stored: trimmed and upper-cased without the Turkish rules ("i" gives "I").
QString normalizedPlate(const QString& plate);

// The vehicles of "be_vehicles". Keeps nothing between calls; undecodable records are skipped and
// counted for the data-health report.
// The vehicles' line of the owner's net worth: the sum of their present values, "Araçlar"; none
// when it is not above 0 (an unvalued vehicle counts nothing).
std::optional<WorthLine> vehiclesWorth(const QList<Vehicle>& vehicles);

class VehicleRepository {
public:
    static inline const QString kBox = QStringLiteral("be_vehicles");

    // By plate in plain lower case, code unit by code unit.
    QList<Vehicle> all() const;
    // The inspection fees and kasko premiums whose switch is on; a switch beside no amount adds nothing.
    double totalIncludedAmount() const;

    // The plate is trimmed and upper-cased here.
    Vehicle add(const QString& plate, const std::optional<QString>& vehicleTypeId, const QString& vehicleType,
                const QDateTime& inspectionEnd, const QDateTime& trafficInsuranceEnd,
                const std::optional<QDateTime>& kaskoEnd, const std::optional<double>& inspectionAmount,
                const std::optional<double>& currentValue, bool includeInspectionInTotal,
                const std::optional<double>& kaskoAmount, bool includeKaskoInTotal,
                const std::optional<QString>& hgsOgsInfo) const;
    // Writes the vehicle as given.
    void update(const Vehicle& vehicle) const;
    void remove(const QString& id) const;
};

}  // namespace davo
