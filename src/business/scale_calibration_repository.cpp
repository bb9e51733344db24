/*
 * Keeps the weighing scales and works out when each calibration stamp runs out. The deadline is
 * never stored: it is computed from the last calibration date, the validity value and its unit
 * whenever it is needed, so changing one of these moves the deadline with no further step. all()
 * sorts by that computed deadline, while add(), update() and remove() go straight to the box. The
 * unit travels as a text, written by calibrationValidityUnitName() and read back by
 * calibrationValidityUnitFromString().
 */
#include "business/scale_calibration_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Terazi kalibrasyonu");
}

// These texts are in stored records. If "ay" were changed here alone, scales saved in months would
// read back as years, since the reader takes every text it does not know as years.
QString calibrationValidityUnitName(CalibrationValidityUnit unit) {
    return unit == CalibrationValidityUnit::ay ? QStringLiteral("ay") : QStringLiteral("yil");
}

QString calibrationValidityUnitLabel(CalibrationValidityUnit unit) {
    return unit == CalibrationValidityUnit::ay ? QStringLiteral("Ay") : QStringLiteral("Yıl");
}

// An empty optional compares unequal to any text, so a missing unit reaches the years branch
// without a check of its own.
CalibrationValidityUnit calibrationValidityUnitFromString(const std::optional<QString>& name) {
    return name == QStringLiteral("ay") ? CalibrationValidityUnit::ay : CalibrationValidityUnit::yil;
}

int maxCalibrationValidity(CalibrationValidityUnit unit) {
    return unit == CalibrationValidityUnit::ay ? 60 : 10;
}

// Years are turned into months so that both units share one calculation and its clamping: 2 years
// are 24 months, and 29 February 2024 plus 1 year gives 28 February 2025.
QDateTime calibrationDeadline(const QDateTime& last, int value, CalibrationValidityUnit unit) {
    return addMonths(last, unit == CalibrationValidityUnit::yil ? value * 12 : value);
}

QVariantMap ScaleCalibration::toMap() const {
    using record_dates::stored;
    QVariantMap m{{"id", id},
                  {"brandModel", brandModel},
                  {"serialNo", serialNo},
                  {"lastCalibrationDate", stored(lastCalibrationDate)},
                  {"validityValue", validityValue},
                  {"validityUnit", calibrationValidityUnitName(validityUnit)},
                  {"createdAt", stored(createdAt)}};
    attachment.writeTo(m);
    return m;
}

ScaleCalibration ScaleCalibration::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using record_dates::requiredDateTime;
    ScaleCalibration s;
    s.id = requiredText(map, QStringLiteral("id"), kKind);
    s.brandModel = optionalText(map, QStringLiteral("brandModel"), kKind).value_or(QString());
    s.serialNo = optionalText(map, QStringLiteral("serialNo"), kKind).value_or(QString());
    // Required, unlike the brand and serial number, because the deadline and the place in the list
    // are computed from it.
    s.lastCalibrationDate = requiredDateTime(map, QStringLiteral("lastCalibrationDate"), kKind);
    s.validityValue = optionalInt(map, QStringLiteral("validityValue"), 1, kKind);
    s.validityUnit =
        calibrationValidityUnitFromString(optionalText(map, QStringLiteral("validityUnit"), kKind));
    s.attachment = AttachmentRef::fromMap(map, kKind);
    s.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return s;
}

QList<ScaleCalibration> ScaleCalibrationRepository::all() const {
    QList<ScaleCalibration> out = RegisterBox<ScaleCalibration>(kBox).decoded();
    // Each deadline once, not on every comparison.
    QList<std::pair<QDateTime, qsizetype>> order;
    // Pairs each deadline with the index of its scale, so the sort moves small pairs instead of
    // whole records. The indexes point into `out`, which must keep its order until the sorted list
    // is built.
    order.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) order.append({out[i].nextDeadline(), i});
    // Compares the deadlines alone, so scales with the same deadline come in no fixed order.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<ScaleCalibration> sorted;
    sorted.reserve(out.size());
    for (const auto& [deadline, i] : order) sorted.append(out[i]);
    return sorted;
}

ScaleCalibration ScaleCalibrationRepository::add(const QString& brandModel, const QString& serialNo,
                                                 const QDateTime& lastCalibrationDate, int validityValue,
                                                 CalibrationValidityUnit validityUnit,
                                                 const AttachmentRef& attachment) const {
    ScaleCalibration s;
    s.id = newRecordId();
    s.brandModel = brandModel.trimmed();
    s.serialNo = serialNo.trimmed();
    s.lastCalibrationDate = lastCalibrationDate;
    s.validityValue = validityValue;
    s.validityUnit = validityUnit;
    s.attachment = attachment;
    s.createdAt = Clock::now();
    RegisterBox<ScaleCalibration>(kBox).put(s);
    return s;
}

// Replaces the record under the scale's id with the values as given; only add() trims the texts.
void ScaleCalibrationRepository::update(const ScaleCalibration& scale) const {
    RegisterBox<ScaleCalibration>(kBox).put(scale);
}

void ScaleCalibrationRepository::remove(const QString& id) const {
    RegisterBox<ScaleCalibration>(kBox).remove(id);
}

}  // namespace davo
