#include "business/leave_record_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

LeaveRecord LeaveRecord::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("İzin kaydı");
    LeaveRecord r;
    r.id = record_fields::requiredText(map, "id", kind);
    r.staffId = record_fields::optionalText(map, "staffId", kind);
    r.endDate = record_dates::requiredDateTime(map, "endDate", kind);
    return r;
}

QList<LeaveRecord> LeaveRecordRepository::all() const {
    return decodeAll<LeaveRecord>(BoxStore::box(kBox).values(), &LeaveRecord::fromMap, kBox);
}

}  // namespace davo
