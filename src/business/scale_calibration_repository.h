#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace davo {

enum class CalibrationValidityUnit { ay, yil };

// A scale calibration, as far as the reminders read it.
struct ScaleCalibration {
    QString id;
    QString brandModel;
    QDateTime lastCalibrationDate;
    int validityValue = 1;
    CalibrationValidityUnit validityUnit = CalibrationValidityUnit::yil;

    static ScaleCalibration fromMap(const QVariantMap& map);
};

// Reads the scale calibrations of "be_scale_calibrations"; the register and its screens come
// with the calibration module.
class ScaleCalibrationRepository {
public:
    static inline const QString kBox = QStringLiteral("be_scale_calibrations");
    QList<ScaleCalibration> all() const;
};

}  // namespace davo
