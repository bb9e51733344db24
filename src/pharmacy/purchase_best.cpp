/*
 * Turns a flat list of imported purchase lines into one entry per product, split by depot, with
 * the newest and the cheapest line picked at both levels. bestPurchases filters the lines, groups
 * them, picks within each depot and then across the depots; purchasePeriodStart supplies its
 * cut-off date. searchPurchases and sortedBySpread narrow or reorder that result without grouping
 * again, and purchaseLineText puts a single line into words. The functions share no state.
 */
#include "pharmacy/purchase_best.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_format.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Newest: the later invoice date; on equal dates the one met first stays.
bool newerThan(const PurchaseRow& candidate, const PurchaseRow& held) {
    return candidate.date > held.date;
}

// Cheapest: the lower price; on equal prices the later date; on equal dates the one met first.
bool cheaperThan(const PurchaseRow& candidate, const PurchaseRow& held) {
    if (candidate.purchasePrice != held.purchasePrice) return candidate.purchasePrice < held.purchasePrice;
    return candidate.date > held.date;
}

// The three members move together: depotIndex gives a depot's position, which is the same in
// depotNames and depotLines. The lists keep the order in which depots were first met, which a hash
// alone would lose.
struct ProductGroup {
    QHash<QString, int> depotIndex;
    QList<QString> depotNames;
    QList<QList<const PurchaseRow*>> depotLines;
};

// A line with free goods only still counts, as 0 units plus 5 free ones is above zero. The negated
// comparison also turns away a price that is not a number.
bool counts(const PurchaseRow& line, const std::optional<QDateTime>& since) {
    if (!(line.purchasePrice > 0)) return false;
    if (!(line.units + line.freeUnits > 0)) return false;
    return !since || line.date >= *since;
}

// Needs at least one line, since first() has nothing to return on an empty list; bestPurchases
// creates a depot together with its first line.
DepotPurchase depotOf(const QString& name, const QList<const PurchaseRow*>& lines) {
    DepotPurchase d;
    d.depot = name;
    d.count = int(lines.size());
    d.newest = d.cheapest = lines.first();
    for (const PurchaseRow* line : lines) {
        if (newerThan(*line, *d.newest)) d.newest = line;
        if (cheaperThan(*line, *d.cheapest)) d.cheapest = line;
    }
    return d;
}

}  // namespace

QList<ProductPurchases> bestPurchases(const QList<PurchaseRow>& lines,
                                      const std::optional<QDateTime>& since) {
    QHash<QString, int> productIndex;
    QList<ProductGroup> groups;
    for (const PurchaseRow& line : lines) {
        if (!counts(line, since)) continue;
        const QString key = productKey(line.barcode, line.name);
        auto found = productIndex.constFind(key);
        int p = found == productIndex.constEnd() ? -1 : *found;
        if (p < 0) {
            p = int(groups.size());
            productIndex.insert(key, p);
            groups.append(ProductGroup());
        }
        // Taken only after the append above, which may move the groups in memory.
        ProductGroup& g = groups[p];
        const QString depot = line.depot.isEmpty() ? kUnknownDepot : line.depot;
        auto d = g.depotIndex.constFind(depot);
        if (d == g.depotIndex.constEnd()) {
            g.depotIndex.insert(depot, int(g.depotNames.size()));
            g.depotNames.append(depot);
            g.depotLines.append(QList<const PurchaseRow*>{&line});
        } else {
            g.depotLines[*d].append(&line);
        }
    }

    QList<ProductPurchases> products;
    products.reserve(groups.size());
    QList<QString> sortKeys;
    for (const ProductGroup& g : groups) {
        ProductPurchases p;
        for (int i = 0; i < g.depotNames.size(); ++i)
            p.depots.append(depotOf(g.depotNames[i], g.depotLines[i]));
        // Depots with the same best price keep the order they were first met in: A at 12, B at 10
        // and C at 12 come out as B, A, C.
        std::stable_sort(p.depots.begin(), p.depots.end(),
                         [](const DepotPurchase& a, const DepotPurchase& b) {
                             return a.cheapest->purchasePrice < b.cheapest->purchasePrice;
                         });
        // The picks start from the depot with the lowest price and are replaced only by a strictly
        // better line, so on equal dates the newest line comes from the depot that stands earlier
        // in the sorted list.
        p.newest = p.depots.first().newest;
        p.cheapest = p.depots.first().cheapest;
        for (const DepotPurchase& d : p.depots) {
            if (newerThan(*d.newest, *p.newest)) p.newest = d.newest;
            if (cheaperThan(*d.cheapest, *p.cheapest)) p.cheapest = d.cheapest;
        }
        p.barcode = p.newest->barcode;
        p.name = p.newest->name.isEmpty() ? p.newest->barcode : p.newest->name;
        p.searchKey = foldSearch(p.name + QLatin1Char(' ') + p.barcode);
        products.append(std::move(p));
    }
    // Folded once per product rather than at every comparison.
    QList<int> order(products.size());
    for (int i = 0; i < order.size(); ++i) {
        order[i] = i;
        sortKeys.append(foldSearch(products[i].name));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sortKeys[a] < sortKeys[b]; });
    QList<ProductPurchases> sorted;
    sorted.reserve(products.size());
    for (int i : order) sorted.append(std::move(products[i]));
    return sorted;
}

std::optional<QDateTime> purchasePeriodStart(const QList<PurchaseRow>& lines, std::optional<int> months) {
    if (!months || lines.isEmpty()) return std::nullopt;
    QDateTime newest = lines.first().date;
    for (const PurchaseRow& line : lines)
        if (line.date > newest) newest = line.date;
    if (!newest.isValid()) return std::nullopt;
    const QDate day = newest.date();
    // Months before January borrow from the year; a day past the month's end runs on into the next.
    const int monthIndex = day.year() * 12 + (day.month() - 1) - *months;
    // Integer division rounds towards zero, so a negative index needs its own rounding down: -1
    // gives year -1 and month 12. For 15 February 2024 less 3 months the index is 24286, which
    // gives 2023 and month 11.
    const int year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    const int month = monthIndex - year * 12 + 1;
    // 31 May 2024 less 3 months starts at 1 February and adds 30 days, which lands on 2 March in
    // that leap year.
    const QDate start = QDate(year, month, 1).addDays(day.day() - 1);
    return start.startOfDay();
}

QList<ProductPurchases> searchPurchases(const QList<ProductPurchases>& products, const QString& query) {
    const QStringList tokens = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty()) return products;
    QList<ProductPurchases> hits;
    for (const ProductPurchases& p : products) {
        // Words match as parts of the key in any order, so "vit d3" finds a key that starts with
        // "d3 vitamini".
        const bool all = std::all_of(tokens.begin(), tokens.end(),
                                     [&](const QString& t) { return p.searchKey.contains(t); });
        if (all) hits.append(p);
    }
    return hits;
}

std::optional<qint64> termDaysOf(const PurchaseRow& line) {
    if (!line.dueDate) return std::nullopt;
    // Calendar days: a span across a daylight-saving change is still a whole number of days.
    return line.date.date().daysTo(line.dueDate->date());
}

double purchaseSpread(const ProductPurchases& product) {
    const double cheapest = product.cheapest->purchasePrice;
    if (!(cheapest > 0)) return 0;
    return (product.newest->purchasePrice - cheapest) / cheapest;
}

QList<ProductPurchases> sortedBySpread(QList<ProductPurchases> products) {
    QList<double> spreads;
    spreads.reserve(products.size());
    QList<int> order(products.size());
    for (int i = 0; i < order.size(); ++i) {
        order[i] = i;
        spreads.append(purchaseSpread(products[i]));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return spreads[a] > spreads[b]; });
    QList<ProductPurchases> sorted;
    sorted.reserve(products.size());
    for (int i : order) sorted.append(products[i]);
    return sorted;
}

QString purchaseLineText(const PurchaseRow& line) {
    QStringList parts = {formatDateShort(line.date), formatMoneyDisplay(line.purchasePrice)};
    if (line.freeUnits > 0)
        parts << formatUnits(line.units) + QLatin1Char('+') + formatUnits(line.freeUnits) +
                     QStringLiteral(" (MF)");
    else
        parts << formatUnits(line.units) + QStringLiteral(" kutu, MF yok");
    if (const std::optional<qint64> days = termDaysOf(line); days && *days > 0)
        parts << QStringLiteral("vade %1 gün").arg(*days);
    // Both prices must be above zero, as the label price is the divisor: 80 paid on a label of 100
    // is passed on as 0.8.
    if (line.labelPrice > 0 && line.purchasePrice > 0)
        parts << QStringLiteral("etiketin ") + pct(line.purchasePrice / line.labelPrice) +
                     QStringLiteral("\u2019si");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace davo
