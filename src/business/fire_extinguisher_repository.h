#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A fire extinguisher, as far as the reminders read it.
struct FireExtinguisher {
    QString id;
    QString location;
    QDateTime expiryDate;
    static FireExtinguisher fromMap(const QVariantMap& map);
};

// Reads "be_fire_extinguishers"; the register and its screens come with their own module.
class FireExtinguisherRepository {
public:
    static inline const QString kBox = QStringLiteral("be_fire_extinguishers");
    // Every record in box order; undecodable records are skipped and counted.
    QList<FireExtinguisher> all() const;
};

}  // namespace davo
