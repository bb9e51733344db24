#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A staff leave record, as far as the reminders read it.
struct LeaveRecord {
    QString id;
    std::optional<QString> staffId;
    QDateTime endDate;
    static LeaveRecord fromMap(const QVariantMap& map);
};

// Reads "be_leave_records"; the register and its screens come with their own module.
class LeaveRecordRepository {
public:
    static inline const QString kBox = QStringLiteral("be_leave_records");
    // Every record in box order; undecodable records are skipped and counted.
    QList<LeaveRecord> all() const;
};

}  // namespace davo
