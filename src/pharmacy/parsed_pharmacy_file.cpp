/*
 * Answers how many rows a parsed file holds and which dates they span, working across the lists of
 * all kinds.
 */
#include "pharmacy/parsed_pharmacy_file.h"

#include "pharmacy/pharmacy_export_reader.h"

namespace davo {

int ParsedPharmacyFile::rowCount() const {
    return int(products.size() + sales.size() + purchases.size() + invoices.size() + depotMonths.size() +
               facts.size());
}

std::optional<std::pair<QDateTime, QDateTime>> ParsedPharmacyFile::dateRange() const {
    std::optional<QDateTime> first, last;
    // Widens the range to include one period; the first call sets both ends, so first and last are
    // either both set or both empty.
    auto take = [&](const QDateTime& start, const QDateTime& end) {
        if (!first || start < *first) first = start;
        if (!last || end > *last) last = end;
    };
    for (const PurchaseRow& r : purchases) take(r.date, r.date);
    for (const InvoiceRow& r : invoices) take(r.date, r.date);
    // Dated purchase or invoice rows settle the answer before kind is looked at.
    if (first) return std::make_pair(*first, *last);
    if (kind != PharmacyDataKind::SalesMonthly && kind != PharmacyDataKind::SalesDaily) return std::nullopt;
    const bool monthly = kind == PharmacyDataKind::SalesMonthly;
    for (const FactRow& r : facts) {
        QString key = r.text1;
        // A seven-character key such as "2024-02" becomes "2024-02-01"; for monthly sales its
        // period then ends on 29 February. Keys that give no date are skipped.
        if (key.size() == 7) key += QLatin1String("-01");
        const std::optional<QDateTime> date = dateOf(key);
        if (!date) continue;
        if (monthly) {
            const QDate d = date->date();
            take(*date, QDate(d.year(), d.month(), d.daysInMonth()).startOfDay());
        } else {
            take(*date, *date);
        }
    }
    if (first) return std::make_pair(*first, *last);
    return std::nullopt;
}

}  // namespace davo
