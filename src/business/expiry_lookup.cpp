/*
 * Turns one code into form values in two stages: first what the code itself carries, then the
 * product found under its barcode. Both stages fill the same ExpiryLookup. The notes gathered in
 * the first stage end up in the status line whether or not a product is found.
 */
#include "business/expiry_lookup.h"

#include <QStringList>

#include "drugs/barcode_codes.h"
#include "drugs/paid_drug_repository.h"

namespace davo {

std::optional<ExpiryLookup> lookupExpiryCode(const QString& input, const QString& typedLot) {
    const QString code = input.trimmed();
    if (code.isEmpty()) return std::nullopt;
    const ItsCode parsed = parseItsCode(code);
    ExpiryLookup out;
    QStringList notes;
    // A text that yields no barcode when parsed is looked up whole, as a plain barcode.
    QString barcode = code;
    if (parsed.barcode) {
        out.barcode = *parsed.barcode;
        barcode = *parsed.barcode;
    }
    if (parsed.expiryYear && parsed.expiryMonth) {
        out.year = parsed.expiryYear;
        out.month = parsed.expiryMonth;
        // Month 3 of 2026 gives "SKT 03/2026".
        notes << QStringLiteral("SKT %1/%2")
                     .arg(*parsed.expiryMonth, 2, 10, QLatin1Char('0'))
                     .arg(*parsed.expiryYear);
    }
    if (parsed.batch && typedLot.trimmed().isEmpty()) {
        out.lot = *parsed.batch;
        notes << QStringLiteral("parti ") + *parsed.batch;
    }
    // Read before start-up has loaded the list, the lookup waits for it rather than missing.
    PaidDrugRepository& drugs = PaidDrugRepository::instance();
    drugs.ensureLoaded();
    const std::optional<PaidDrug> product = drugs.lookupBarcode(barcode.trimmed());
    if (!product) {
        out.status = notes.isEmpty()
                         ? QStringLiteral("Bu barkod İlaç Veritabanı'nda bulunamadı; adı elle yazın.")
                         : QStringLiteral("Karekoddan alındı: ") + notes.join(QStringLiteral(", ")) +
                               QStringLiteral(". Barkod İlaç Veritabanı'nda yok; adı elle yazın.");
        return out;
    }
    out.name = product->name;
    // The database's form of the barcode replaces the parsed one. Without a match, a code that
    // yielded no barcode leaves this field unset.
    out.barcode = product->barcode;
    out.status = QStringLiteral("Bulundu: ") + product->name;
    if (!notes.isEmpty())
        out.status += QStringLiteral(" · karekoddan alındı: ") + notes.join(QStringLiteral(", "));
    return out;
}

}  // namespace davo
