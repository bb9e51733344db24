#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A lease contract, as far as the reminders read it.
struct LeaseContract {
    QString id;
    QString landlordName;
    int rentIncreaseMonth = 1;  // 1 to 12
    std::optional<QDateTime> contractEndDate;
    static LeaseContract fromMap(const QVariantMap& map);
};

// Reads "be_lease_contracts"; the register and its screens come with their own module.
class LeaseContractRepository {
public:
    static inline const QString kBox = QStringLiteral("be_lease_contracts");
    // Every record in box order; undecodable records are skipped and counted.
    QList<LeaseContract> all() const;
};

}  // namespace davo
