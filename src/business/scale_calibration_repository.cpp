#include "business/scale_calibration_repository.h"

#include "core/box_store.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"

namespace davo {

ScaleCalibration ScaleCalibration::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Terazi kalibrasyonu");
    ScaleCalibration s;
    s.id = record_fields::requiredText(map, "id", kind);
    s.brandModel = record_fields::optionalText(map, "brandModel", kind).value_or(QString());
    s.lastCalibrationDate = record_dates::requiredDateTime(map, "lastCalibrationDate", kind);
    s.validityValue = record_fields::optionalInt(map, "validityValue", 1, kind);
    s.validityUnit = record_fields::optionalText(map, "validityUnit", kind) == QStringLiteral("ay")
                         ? CalibrationValidityUnit::ay
                         : CalibrationValidityUnit::yil;
    return s;
}

QList<ScaleCalibration> ScaleCalibrationRepository::all() const {
    return decodeAll<ScaleCalibration>(BoxStore::box(kBox).values(), &ScaleCalibration::fromMap, kBox);
}

}  // namespace davo
