#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A vehicle, as far as the reminders read it.
struct Vehicle {
    QString id;
    QString plate;
    QDateTime inspectionEnd;
    QDateTime trafficInsuranceEnd;
    std::optional<QDateTime> kaskoEnd;
    static Vehicle fromMap(const QVariantMap& map);
};

// Reads "be_vehicles"; the register and its screens come with their own module.
class VehicleRepository {
public:
    static inline const QString kBox = QStringLiteral("be_vehicles");
    // Every record in box order; undecodable records are skipped and counted.
    QList<Vehicle> all() const;
};

}  // namespace davo
