/*
 * Sorts position items from all registered sources into receivables, liabilities and monthly fixed
 * costs, and derives totals from them. Totals are summed anew at each call, so they follow the
 * lists.
 */
#include "pharmacy/pharmacy_position.h"

#include <algorithm>

namespace davo {

namespace {

double sumOf(const QList<PositionLine>& lines) {
    double total = 0;
    for (const PositionLine& line : lines) total += line.amount;
    return total;
}

}  // namespace

double PharmacyPosition::totalReceivables() const {
    return sumOf(receivables);
}
double PharmacyPosition::totalLiabilities() const {
    return sumOf(liabilities);
}
double PharmacyPosition::monthlyFixedTotal() const {
    return sumOf(monthlyFixed);
}

std::optional<double> PharmacyPosition::coverageRatio() const {
    const double receivable = totalReceivables();
    // Guards the division; with 200 receivable and 50 owed the result is 25.
    if (receivable == 0) return std::nullopt;
    return totalLiabilities() / receivable * 100;
}

PharmacyPosition buildPharmacyPosition(QList<PositionItem> items) {
    // Sorting before the split gives each section rank order in one pass. The sort is stable, so
    // items of equal rank stay in the order they were handed in.
    std::stable_sort(items.begin(), items.end(),
                     [](const PositionItem& a, const PositionItem& b) { return a.rank < b.rank; });
    PharmacyPosition position;
    for (const PositionItem& item : items) {
        switch (item.section) {
            case PositionSection::receivables:
                position.receivables.append(item.line);
                break;
            case PositionSection::liabilities:
                position.liabilities.append(item.line);
                break;
            case PositionSection::monthlyFixed:
                position.monthlyFixed.append(item.line);
                break;
        }
    }
    return position;
}

PharmacyPosition loadPharmacyPosition() {
    return buildPharmacyPosition(PositionSources::items());
}

}  // namespace davo
