#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace davo {

enum class InsuranceType { eczane, receteKesinti };

// An insurance payment, as far as the reminders read it.
struct InsuranceRecord {
    QString id;
    InsuranceType type = InsuranceType::eczane;
    QString companyName;
    QDateTime dueDate;
    bool isPaid = false;

    static InsuranceRecord fromMap(const QVariantMap& map);
};

// Reads the insurance payments of "be_insurance_records"; the register and its screens come with
// the insurance module.
class InsuranceRepository {
public:
    static inline const QString kBox = QStringLiteral("be_insurance_records");
    // Every payment, in box order; undecodable records are skipped and counted.
    QList<InsuranceRecord> all() const;
};

}  // namespace davo
