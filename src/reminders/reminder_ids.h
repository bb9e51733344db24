#pragma once

#include <QString>

namespace davo {

// The prefixes of reminder ids: a record kind's prefix followed by the record's id is the key of
// its reminder everywhere (counts per module, hiding from the home panel, notification ids).
namespace reminder_ids {
inline const QString kAppointment = QStringLiteral("randevu_");
inline const QString kDoctorAppointment = QStringLiteral("doktor_");
inline const QString kBirthday = QStringLiteral("dogumgunu_");
inline const QString kSpecialDay = QStringLiteral("ozelgun_");
}  // namespace reminder_ids

}  // namespace davo
