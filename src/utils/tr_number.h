#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace davo {

// The program's readers of typed and imported numbers, one per kind of number. Each kind has
// its own rule for "." and ","; the same text can read differently (or not at all) under two
// kinds, on purpose. None means empty or unreadable; no reader ever gives inf or nan.

// Money as typed or stored in Turkish notation: trimmed, every "." dropped as a thousands
// separator, "," as the decimal point, then a decimal number ("1.234,56" is 1234.56 and "12.5"
// is 125). The rule behind `parseTurkishMoney`.
std::optional<double> readTurkishMoney(const QString& text);

// A plain decimal number, as calculator fields and measurements are typed: trimmed, "," or "."
// as the decimal point, no thousands separators ("1.250" is 1.25 and "1.234,5" is none), an
// optional exponent. The rule behind `parseCalcNumber` and `parseMeasurement`.
std::optional<double> readPlainDecimal(const QString& text);

// A percentage rate: a plain decimal that is not negative ("3,29" is 3.29).
std::optional<double> readPercent(const QString& text);

// An amount typed into the loan calculator, where people type both "1.250,50" and "12.50":
// blanks anywhere are dropped; with a comma it is Turkish money; otherwise one dot followed by
// at most two digits is the decimal point ("12.5" is 12.5) and any other dots group thousands
// ("1.250" is 1250).
std::optional<double> readLoanAmount(const QString& text);

// An amount in an imported statement: currency marks ("₺", "TL", "TRY") and blanks dropped,
// then either digits with an optional ",decimals" or thousands grouped by "." in threes
// ("1.250,50"); no exponent, no decimal dot ("12.5" is none).
std::optional<double> readStatementAmount(const QString& text);

// A number cell of an exported data file: usual machine notation, "." as the decimal point,
// optional exponent, nothing trimmed and no comma ("12,5" is none).
std::optional<double> readFileDecimal(QStringView text);

// A whole number typed into a form (a count, a number of days): trimmed, an optional sign and
// digits, which may be grouped in threes by "." or by blanks as people write them ("1.000",
// "1 000" and "1000" are all 1000); no fraction ("1,5" and "1.5" are none), and none beyond the
// range of int.
std::optional<int> readWholeNumber(const QString& text);

// A number of the compounding tariff's fields: Turkish money without exponent, and 0 for
// anything that does not read ("1e3" and "" are 0).
double readTariffNumber(const QString& text);

}  // namespace davo
