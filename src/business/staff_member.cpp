#include "business/staff_member.h"

#include "core/record_fields.h"

namespace davo {

StaffMember StaffMember::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Personel");
    StaffMember m;
    m.id = record_fields::requiredText(map, "id", kind);
    m.fullName = record_fields::optionalText(map, "fullName", kind).value_or(QString());
    return m;
}

}  // namespace davo
