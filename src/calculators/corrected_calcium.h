#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace davo {

enum class CalciumCategory { hypocalcemia, normal, hypercalcemia };

// Classified on the value rounded to two decimals as it is shown: 8.50 and 10.50 are normal.
CalciumCategory classifyCalcium(double correctedMgDl);

struct CalciumCategoryDisplay {
    QString label;
    std::uint32_t color;  // ARGB
    QString icon;         // Material icon name
};
const CalciumCategoryDisplay& calciumCategoryDisplay(CalciumCategory category);

struct CalciumResult {
    double corrected = 0;  // mg/dL
    double albumin = 0;    // g/dL, as used
    double reference = 0;  // g/dL
    CalciumCategory category = CalciumCategory::normal;
};

// The note shown when the albumin is not below the reference; empty otherwise.
QString calciumAlbuminNote(const CalciumResult& result);

struct CalciumInput {
    QString calcium;  // mg/dL
    QString albumin;
    bool albuminSi = false;  // typed in g/L
    QString reference;       // g/dL
};

// The screen's checks in their fixed order; the first failing one gives its message, otherwise
// calcium + 0.8 × (reference − albumin). Never throws.
std::variant<QString, CalciumResult> calculateCorrectedCalcium(const CalciumInput& input);

}  // namespace davo
