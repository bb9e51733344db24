#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// Scanners type what they read like a keyboard: either a linear EAN-13 barcode or the GS1
// DataMatrix text of the drug tracking system (İTS), whose variable-length fields are closed by
// the group separator (character 29).

// The parts of one GS1 code; each is none when the code does not carry it.
struct ItsCode {
    std::optional<QString> gtin;     // the 14 characters after application identifier 01
    std::optional<QString> barcode;  // the GTIN as a product barcode (EAN-13 without its leading 0)
    std::optional<QString> serial;   // application identifier 21
    std::optional<QString> batch;    // application identifier 10
    std::optional<int> expiryYear;   // four digits; set together with the month
    std::optional<int> expiryMonth;  // 1 to 12

    bool operator==(const ItsCode&) const = default;
};

// The barcode texts to try for one scanner input, in order: no duplicates, each at least 8
// characters long; empty when the input holds no usable code.
QStringList barcodeCandidates(const QString& input);

// Takes a GS1 DataMatrix text apart (with or without a symbology identifier such as "]d2", with
// group separators or with its identifiers in parentheses). Never fails.
ItsCode parseItsCode(const QString& input);

}  // namespace davo
