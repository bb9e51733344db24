/*
 * Gives the two units of a laboratory value and converts SI input to the conventional unit. The
 * label and the conversion draw on the same entry, so they cannot disagree.
 */
#include "calculators/lab_units.h"

namespace davo {

const LabUnitInfo& labUnitInfo(LabAnalyte analyte) {
    // Static entries keep the returned reference valid after the call.
    static const LabUnitInfo creatinine{QStringLiteral("mg/dL"), QStringLiteral("\u00B5mol/L"), 88.4};
    static const LabUnitInfo bilirubin{QStringLiteral("mg/dL"), QStringLiteral("\u00B5mol/L"), 17.1};
    static const LabUnitInfo albumin{QStringLiteral("g/dL"), QStringLiteral("g/L"), 10.0};
    switch (analyte) {
        case LabAnalyte::creatinine:
            return creatinine;
        case LabAnalyte::bilirubin:
            return bilirubin;
        case LabAnalyte::albumin:
            break;
    }
    return albumin;
}

QString labUnitLabel(LabAnalyte analyte, bool si) {
    const LabUnitInfo& info = labUnitInfo(analyte);
    return si ? info.si : info.conventional;
}

double toConventional(LabAnalyte analyte, double value, bool si) {
    // Example: 35 g/L of albumin becomes 35 / 10 = 3.5 g/dL.
    return si ? value / labUnitInfo(analyte).factor : value;
}

}  // namespace davo
