#pragma once

#include <QString>
#include <QVariantMap>

namespace davo {

// A staff member of "be_staff" (stored under the staff id), as far as the reminders read it.
struct StaffMember {
    static inline const QString kBox = QStringLiteral("be_staff");

    QString id;
    QString fullName;

    // Throws RecordFormatError for a map without a text id or with a name that is not a text.
    static StaffMember fromMap(const QVariantMap& map);
};

}  // namespace davo
