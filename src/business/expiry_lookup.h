#pragma once

#include <QString>
#include <optional>

namespace davo {

// What a scanned barcode or İTS data-matrix text fills into the expiry form.
struct ExpiryLookup {
    std::optional<QString> barcode;  // the product barcode to show in the barcode field
    std::optional<int> year;         // expiry year and month, set together
    std::optional<int> month;
    std::optional<QString> lot;   // the batch, only when no lot was typed
    std::optional<QString> name;  // the product's name from the drug database
    QString status;               // the line under the barcode field
};

// Reads the code in `input` (a plain barcode or a data-matrix text) and looks its barcode up in
// the drug database. A lot already typed stays. None when the input is blank.
std::optional<ExpiryLookup> lookupExpiryCode(const QString& input, const QString& typedLot);

}  // namespace davo
