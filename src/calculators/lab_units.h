#pragma once

#include <QString>

namespace davo {

// Laboratory values that can be typed in either of two units; calculators compute in the
// conventional one.
enum class LabAnalyte { creatinine, bilirubin, albumin };

struct LabUnitInfo {
    QString conventional;  // "mg/dL"
    QString si;            // "µmol/L"
    double factor;         // SI units per conventional unit
};

const LabUnitInfo& labUnitInfo(LabAnalyte analyte);
// The unit a field holds: the SI unit when `si`, else the conventional one.
QString labUnitLabel(LabAnalyte analyte, bool si);
// A typed value in the conventional unit: divided by the factor when it was typed in SI units.
double toConventional(LabAnalyte analyte, double value, bool si);

}  // namespace davo
