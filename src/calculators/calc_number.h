#pragma once

#include <QString>
#include <optional>

namespace davo {

// Reads a number typed into a calculator field: blanks at both ends are dropped and "," counts as
// the decimal point; then an optional sign, digits with at most one point (digits on at least one
// side) and an optional exponent. Anything else is none: thousands separators ("1.234,5"), inner
// blanks, words, "inf", "nan", hexadecimal, and a number too large for a double ("1e999").
std::optional<double> parseCalcNumber(const QString& text);

// A whole number as the age fields read it: optional sign and digits, blanks at both ends dropped.
// Decimals ("65.5") and anything else give none. Values beyond the 64-bit range are clamped.
std::optional<qint64> parseCalcWholeNumber(const QString& text);

}  // namespace davo
