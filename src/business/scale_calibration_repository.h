#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "core/register_record.h"

namespace davo {

// How long a calibration stamp is valid: months or years. Stored by name ("ay", "yil").
enum class CalibrationValidityUnit { ay, yil };

QString calibrationValidityUnitName(CalibrationValidityUnit unit);
QString calibrationValidityUnitLabel(CalibrationValidityUnit unit);  // "Ay", "Yıl"
// The unit of that name; years for a missing text or any other text.
CalibrationValidityUnit calibrationValidityUnitFromString(const std::optional<QString>& name);
// The largest validity the form offers in that unit: 60 months or 10 years.
int maxCalibrationValidity(CalibrationValidityUnit unit);
// The legal deadline of a stamp given on `last` and valid for `value` units: whole months later,
// the day clamped to the target month (31 January + 1 month is 28 February), at midnight.
QDateTime calibrationDeadline(const QDateTime& last, int value, CalibrationValidityUnit unit);

// A weighing scale and its last calibration stamp, in "be_scale_calibrations".
struct ScaleCalibration {
    QString id;
    QString brandModel;
    QString serialNo;
    QDateTime lastCalibrationDate;
    int validityValue = 1;
    CalibrationValidityUnit validityUnit = CalibrationValidityUnit::yil;
    AttachmentRef attachment;
    QDateTime createdAt;

    QDateTime nextDeadline() const {
        return calibrationDeadline(lastCalibrationDate, validityValue, validityUnit);
    }
    QString reminderId() const { return QStringLiteral("terazi_") + id; }

    QVariantMap toMap() const;
    // Throws RecordFormatError for a map without a text id or with a value of the wrong kind (a
    // validity that is no whole number included).
    static ScaleCalibration fromMap(const QVariantMap& map);
};

// The scales of "be_scale_calibrations"; every call reads the box anew.
class ScaleCalibrationRepository {
public:
    static inline const QString kBox = QStringLiteral("be_scale_calibrations");

    // Every readable scale, the one whose stamp runs out first first; undecodable records are
    // skipped and counted.
    QList<ScaleCalibration> all() const;
    // Brand/model and serial number are stored trimmed.
    ScaleCalibration add(const QString& brandModel, const QString& serialNo,
                         const QDateTime& lastCalibrationDate, int validityValue,
                         CalibrationValidityUnit validityUnit, const AttachmentRef& attachment) const;
    void update(const ScaleCalibration& scale) const;
    void remove(const QString& id) const;
};

}  // namespace davo
