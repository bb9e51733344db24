/*
 * Folds the rows of one loaded period into one statistic per product and answers totals, filtered
 * lists and groupings from the result. The constructor does the matching in a fixed order: stock,
 * channel sales, all-channel sales, pass-through share, purchases, last prices, product cards and
 * fallbacks. A key's number in index_ is also its position in stats_, so the two have to grow
 * together. Product totals and lists read stats_, purchase figures read purchases_ or
 * periodPurchases_, and monthlyHistory reads data_.depotMonths.
 */
#include "pharmacy/pharmacy_analysis.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "pharmacy/keyed_list.h"
#include "pharmacy/pharmacy_format.h"

namespace davo {

namespace {

// These stand in for an empty type or depot, so that such rows form a named group of their own in
// the groupings.
const QString kUnknownType = QStringLiteral("Tipi belirsiz");
const QString kUnknownDepot = QStringLiteral("Depo belirsiz");

// The first non-empty source wins for each text, the first non-zero one for the label price.
void fill(ProductStat& s, const QString& barcode, const QString& name, const QString& firm = {},
          const QString& type = {}, double labelPrice = 0) {
    // The order of the constructor's calls is therefore a ranking. If the stock row has label
    // price 0 and a purchase line says 50, the statistic keeps 50, and a product card saying 60
    // comes too late.
    if (s.barcode.isEmpty()) s.barcode = barcode;
    if (s.name.isEmpty()) s.name = name;
    if (s.firm.isEmpty()) s.firm = firm;
    if (s.type.isEmpty()) s.type = type;
    if (s.labelPrice == 0) s.labelPrice = labelPrice;
}

// Free goods count as boxes like paid ones.
double boxes(const PurchaseRow& r) {
    return r.units + r.freeUnits;
}

// The price is applied to the free boxes too: 10 paid and 2 free boxes at 5.00 make 60.00, not
// 50.00.
double lineValue(const PurchaseRow& r) {
    return boxes(r) * r.purchasePrice;
}

QString depotOf(const PurchaseRow& r) {
    return r.depot.isEmpty() ? kUnknownDepot : r.depot;
}

using Grouping = KeyedList<GroupTotal, &GroupTotal::label>;

QList<GroupTotal> byValueDescending(const Grouping& g) {
    return g.sorted([](const GroupTotal& a, const GroupTotal& b) { return a.value > b.value; });
}

// A key function that returns nullopt leaves the line out of the grouping. The count is of
// purchase lines, not of boxes, and profit is left at 0.
Grouping groupPurchases(const QList<PurchaseRow>& rows,
                        const std::function<std::optional<QString>(const PurchaseRow&)>& key) {
    Grouping g;
    for (const PurchaseRow& r : rows) {
        const std::optional<QString> k = key(r);
        if (!k) continue;
        GroupTotal& t = g.at(*k);
        t.value += lineValue(r);
        t.units += boxes(r);
        t.count += 1;
    }
    return g;
}

// The sort is stable, so products that compare equal stay in the order they had in the list, which
// for these callers is that of stats_.
template <typename Less>
QList<ProductStat> sortedBy(QList<ProductStat> list, Less less) {
    std::stable_sort(list.begin(), list.end(), less);
    return list;
}

}  // namespace

// The prefix keeps a name made of digits from matching a barcode. A product that has its barcode
// in one report and only its name in another gets two keys, and so two statistics; rows with
// neither share the key "ad:".
QString productKey(const QString& barcode, const QString& name) {
    return barcode.isEmpty() ? QStringLiteral("ad:") + name : barcode;
}

// Stock rows, sales rows and purchases inside the period create statistics. Purchases outside the
// period and product cards only complete statistics that already exist.
PharmacyAnalysis::PharmacyAnalysis(PharmacyData loaded, PharmacySettings settings)
    : data_(std::move(loaded)), settings_(settings) {
    // Read through a const view: the lists are shared with the caller's copy, and a loop over the
    // member itself would copy every row first.
    const PharmacyData& data = data_;
    // Months factor, by calendar days so that a daylight-saving change costs no day.
    const bool hasPeriod = data.periodStart && data.periodEnd;
    if (hasPeriod) {
        // Both end days count: 1 January to 31 January is 30 days apart, so n is 31 and the period
        // 31 / 30.44 = 1.02 months. Fewer than 7 days count as a quarter of a month, which keeps
        // the divisor in excessUnits above zero.
        const qint64 n = data.periodStart->date().daysTo(data.periodEnd->date()) + 1;
        periodMonths_ = n >= 7 ? double(n) / 30.44 : 0.25;
    }

    // The statistic of each row of a list, in row order; a key not seen before gets a new one.
    const auto statsOf = [this](const auto& rows) {
        std::vector<qint32> numbers(size_t(rows.size()));
        // The whole list is numbered before stats_ follows, so for a moment index_ holds more keys
        // than stats_ has entries.
        index_.insertAll(
            rows.size(), [&](qsizetype i) { return productKey(rows[i].barcode, rows[i].name); },
            numbers.data());
        // A new key is recognised by its number being the next free position. With 2 statistics
        // present, rows numbered 2, 0, 2 append one entry at the first row; at the third row
        // stats_ already has 3 entries, so nothing is added twice.
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (numbers[size_t(i)] == stats_.size()) {
                ProductStat s;
                s.key = productKey(rows[i].barcode, rows[i].name);
                stats_ << s;
            }
        return numbers;
    };

    const std::vector<qint32> stockStats = statsOf(data.stock);
    for (qsizetype i = 0; i < data.stock.size(); ++i) {
        const ProductRow& r = data.stock[i];
        ProductStat& s = stats_[stockStats[size_t(i)]];
        fill(s, r.barcode, r.name, r.firm, r.type, r.labelPrice);
        // A product listed on several stock rows gets their sum, and a row without a stock figure
        // adds nothing.
        s.stock += r.stock.value_or(0);
    }

    // Channel reports feed the totals only when the all-channel report is missing.
    const bool channelTotals = data.sales.isEmpty();
    const std::vector<qint32> salesRxStats = statsOf(data.salesRx);
    for (qsizetype i = 0; i < data.salesRx.size(); ++i) {
        const SaleRow& r = data.salesRx[i];
        ProductStat& s = stats_[salesRxStats[size_t(i)]];
        fill(s, r.barcode, r.name);
        s.rxUnits += r.units;
        s.rxNet += r.net;
        s.rxProfit += r.profit;
        // With the all-channel report loaded, adding here as well would count a sale twice, once
        // from each report. The rx and retail figures above are filled in either case.
        if (channelTotals) {
            s.soldUnits += r.units;
            s.netSales += r.net;
            s.salesCost += r.cost;
            s.profit += r.profit;
        }
    }
    const std::vector<qint32> salesRetailStats = statsOf(data.salesRetail);
    for (qsizetype i = 0; i < data.salesRetail.size(); ++i) {
        const SaleRow& r = data.salesRetail[i];
        ProductStat& s = stats_[salesRetailStats[size_t(i)]];
        fill(s, r.barcode, r.name);
        s.retailUnits += r.units;
        s.retailNet += r.net;
        s.retailProfit += r.profit;
        if (channelTotals) {
            s.soldUnits += r.units;
            s.netSales += r.net;
            s.salesCost += r.cost;
            s.profit += r.profit;
        }
    }
    // This list is empty exactly when channelTotals holds, so the sold totals come either from
    // here or from the channel loops, not from a mix.
    const std::vector<qint32> salesStats = statsOf(data.sales);
    for (qsizetype i = 0; i < data.sales.size(); ++i) {
        const SaleRow& r = data.sales[i];
        ProductStat& s = stats_[salesStats[size_t(i)]];
        fill(s, r.barcode, r.name, r.firm, r.type);
        s.soldUnits += r.units;
        s.netSales += r.net;
        s.salesCost += r.cost;
        s.profit += r.profit;
    }

    // Each purchase line's product is looked up once, in a table of the purchase keys alone;
    // everything after works on the key numbers (a line's key number is lineKey[line]).
    const QList<PurchaseRow>& lines = data.purchases;
    // Kept apart from index_, because a product bought only outside the period must not get a
    // statistic just by being looked up.
    TextIndex lineKeys;
    std::vector<qint32> lineKey(size_t(lines.size()));
    lineKeys.insertAll(
        lines.size(), [&](qsizetype i) { return productKey(lines[i].barcode, lines[i].name); },
        lineKey.data());
    const size_t keyCount = size_t(lineKeys.size());

    // Goods invoiced on as pass-through (mark exactly 1) never were the pharmacy's trade; the
    // share of each product's purchases they account for is taken out.
    QHash<QString, double> passed;
    // text3 is matched against the purchase keys below, so it counts only where it equals a
    // productKey; several rows of one key add up their num1 as units.
    for (const FactRow& f : data.fact(PharmacyDataKind::OutInvoices))
        if (f.num3 == 1) passed[f.text3] += f.num1;
    // A share of 1 means the line is kept whole, which is what holds for each key without
    // pass-through.
    std::vector<double> keepShare(keyCount, 1.0);
    std::vector<char> isPassed(keyCount, 0);
    if (!passed.isEmpty()) {
        std::vector<double> passedUnits(keyCount, 0);
        for (size_t k = 0; k < keyCount; ++k) {
            const auto p = passed.constFind(lineKeys.text(qsizetype(k)).toString());
            if (p == passed.constEnd()) continue;
            isPassed[k] = 1;
            passedUnits[k] = *p;
        }
        std::vector<double> bought(keyCount, 0);
        // Purchases of any date count here, not only those of the period, since the passed units
        // are not limited to the period either.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (isPassed[size_t(lineKey[size_t(i)])]) bought[size_t(lineKey[size_t(i)])] += boxes(lines[i]);
        for (size_t k = 0; k < keyCount; ++k) {
            if (!isPassed[k] || bought[k] <= 0) continue;
            // With 100 boxes bought and 30 passed on, 0.7 of each line is kept; with 120 passed on
            // the share stops at 0 instead of going negative. A key with nothing bought was
            // skipped above, which avoids a division by zero.
            keepShare[k] = bought[k] <= passedUnits[k] ? 0.0 : 1.0 - passedUnits[k] / bought[k];
        }
    }

    // The window runs to the last second of the end day, so a delivery in the afternoon of that
    // day still counts when periodEnd holds midnight. Without a period each date is inside.
    const QDateTime windowEnd =
        hasPeriod ? QDateTime(data.periodEnd->date(), QTime(23, 59, 59)) : QDateTime();
    const auto inWindow = [&](const QDateTime& d) {
        return !hasPeriod || (d >= *data.periodStart && d <= windowEnd);
    };

    // The kept lines, and the key numbers of those inside the period.
    std::vector<qint32> periodKeys;
    // With nothing to take out, the list is shared instead of being rebuilt row by row.
    if (passed.isEmpty()) {
        purchases_ = lines;
    } else {
        purchases_.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const PurchaseRow& r = lines[i];
            const size_t k = size_t(lineKey[size_t(i)]);
            if (!isPassed[k]) {
                purchases_ << r;
                continue;
            }
            const double share = keepShare[k];
            // The pass-through totals cover the period alone, while the trimming below applies to
            // lines of any date. A line of 10 boxes at 5.00 with share 0.7 adds 3 boxes and 15.00
            // here.
            if (inWindow(r.date)) {
                passThroughUnits_ += (1 - share) * boxes(r);
                passThroughValue_ += lineValue(r) * (1 - share);
            }
            // Paid and free boxes shrink by the same share and the price stays, so the line's
            // value shrinks with them. The test has to agree with the one in the next loop, which
            // relies on knowing which lines were left out.
            if (share > 0) {
                PurchaseRow kept = r;
                kept.units *= share;
                kept.freeUnits *= share;
                purchases_ << kept;
            }
        }
    }
    periodPurchases_.reserve(purchases_.size());
    // Walks the original lines and purchases_ side by side, since only the former have key
    // numbers. With shares 1, 0 and 0.5, purchases_ holds two lines and the third original line
    // reads purchases_[1]. For this, kept has to advance before the window test can skip a line.
    for (qsizetype i = 0, kept = 0; i < lines.size(); ++i) {
        const size_t k = size_t(lineKey[size_t(i)]);
        if (!(keepShare[k] > 0)) continue;  // a line of no share was left out of purchases_
        const PurchaseRow& r = purchases_[kept++];
        if (!inWindow(r.date)) continue;
        periodPurchases_ << r;
        periodKeys.push_back(qint32(k));
    }

    // The statistic of each key, made when its first period line comes.
    std::vector<qsizetype> statOfKey(keyCount, -1);
    for (qsizetype i = 0; i < periodPurchases_.size(); ++i) {
        const PurchaseRow& r = periodPurchases_[i];
        qsizetype& number = statOfKey[size_t(periodKeys[size_t(i)])];
        // The number is remembered, so the text lookup happens once per key. statNumber may append
        // to stats_ and move its entries, so the reference below is taken only after this call.
        if (number < 0) number = statNumber(productKey(r.barcode, r.name));
        ProductStat& s = stats_[number];
        fill(s, r.barcode, r.name, {}, {}, r.labelPrice);
        s.boughtUnits += boxes(r);
        s.freeUnits += r.freeUnits;
        s.boughtValue += lineValue(r);
    }

    // The latest priced purchase of any date values a product the period knows; of lines of one
    // date the first counts.
    std::vector<qsizetype> latest(keyCount, -1);
    // The search goes over the untrimmed lines, so a product whose goods were all passed on still
    // gets a price if it has a statistic from stock or sales.
    std::vector<QDateTime> latestDate(keyCount);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PurchaseRow& r = lines[i];
        // A line without a price must not win: unitCost would then hold 0, and costPrice() would
        // no longer fall back to the label price.
        if (r.purchasePrice <= 0) continue;
        const size_t k = size_t(lineKey[size_t(i)]);
        if (latest[k] < 0 || latestDate[k] < r.date) {
            latest[k] = i;
            latestDate[k] = r.date;
        }
    }
    for (size_t k = 0; k < keyCount; ++k) {
        if (latest[k] < 0) continue;
        // Uses find and not statNumber, so a key without a period line is valued only when stock
        // or sales already know it.
        const qsizetype number = statOfKey[k] >= 0 ? statOfKey[k] : index_.find(lineKeys.text(qsizetype(k)));
        if (number < 0) continue;
        const PurchaseRow& r = lines[latest[k]];
        stats_[number].lastPurchase = r.date;
        stats_[number].unitCost = r.purchasePrice;
    }

    if (!data.products.isEmpty()) {
        // The last card of a key is the one that counts.
        TextIndex cards;
        std::vector<qsizetype> cardRows;
        for (qsizetype i = 0; i < data.products.size(); ++i) {
            const ProductRow& r = data.products[i];
            const qsizetype card = cards.insert(productKey(r.barcode, r.name));
            // Numbers are given in order of first sight, so one equal to the rows held so far is a
            // new key; a smaller one replaces the row of an earlier card.
            if (card == qsizetype(cardRows.size()))
                cardRows.push_back(i);
            else
                cardRows[size_t(card)] = i;
        }
        for (ProductStat& s : stats_) {
            const qsizetype card = cards.find(s.key);
            if (card < 0) continue;
            const ProductRow& r = data.products[cardRows[size_t(card)]];
            // Cards come after the other sources and so only close gaps they left. A card whose
            // key has no statistic is not used at all.
            fill(s, r.barcode, r.name, r.firm, r.type, r.labelPrice);
        }
    }

    for (ProductStat& s : stats_) {
        // The average cost of the units sold is the second choice after a purchase price: a cost
        // of 200 for 40 units gives 5.00. Both figures have to be above zero, as returns can
        // outweigh sales.
        if (!s.unitCost && s.soldUnits > 0 && s.salesCost > 0) s.unitCost = s.salesCost / s.soldUnits;
        // Set last, since fill would take this text for a known type and ignore the one on a card.
        if (s.type.isEmpty()) s.type = kUnknownType;
    }
}

qsizetype PharmacyAnalysis::statNumber(const QString& key) {
    bool added = false;
    const qsizetype i = index_.insert(key, &added);
    if (added) {
        ProductStat s;
        s.key = key;
        stats_ << s;
    }
    return i;
}

// The pointer leads into stats_ and is good only as long as this analysis lives.
const ProductStat* PharmacyAnalysis::stat(const QString& key) const {
    const qsizetype i = index_.find(key);
    return i < 0 ? nullptr : &stats_[i];
}

bool PharmacyAnalysis::hasSales() const {
    return data_.hasSales();
}

bool PharmacyAnalysis::hasStock() const {
    return !data_.stock.isEmpty();
}

// Looks at the loaded lines and not at purchases_, so it stays true when the pass-through share
// has taken out each of them.
bool PharmacyAnalysis::hasPurchases() const {
    return !data_.purchases.isEmpty();
}

bool PharmacyAnalysis::hasChannels() const {
    return !data_.salesRx.isEmpty() || !data_.salesRetail.isEmpty();
}

namespace {

template <typename Field>
double sumOf(const QList<ProductStat>& stats, Field field) {
    double sum = 0;
    for (const ProductStat& s : stats) sum += s.*field;
    return sum;
}

// The result holds copies in the order of stats_.
template <typename Keep>
QList<ProductStat> where(const QList<ProductStat>& stats, Keep keep) {
    QList<ProductStat> out;
    for (const ProductStat& s : stats)
        if (keep(s)) out << s;
    return out;
}

}  // namespace

double PharmacyAnalysis::netSales() const {
    return sumOf(stats_, &ProductStat::netSales);
}

double PharmacyAnalysis::grossProfit() const {
    return sumOf(stats_, &ProductStat::profit);
}

double PharmacyAnalysis::salesCost() const {
    return sumOf(stats_, &ProductStat::salesCost);
}

double PharmacyAnalysis::soldUnits() const {
    return sumOf(stats_, &ProductStat::soldUnits);
}

double PharmacyAnalysis::rxNet() const {
    return sumOf(stats_, &ProductStat::rxNet);
}

double PharmacyAnalysis::rxProfit() const {
    return sumOf(stats_, &ProductStat::rxProfit);
}

double PharmacyAnalysis::retailNet() const {
    return sumOf(stats_, &ProductStat::retailNet);
}

double PharmacyAnalysis::retailProfit() const {
    return sumOf(stats_, &ProductStat::retailProfit);
}

// A fraction, not a percentage: a profit of 250 on net sales of 1000 gives 0.25. Without net sales
// it is 0 instead of a division by zero.
double PharmacyAnalysis::margin() const {
    const double net = netSales();
    return net == 0 ? 0 : grossProfit() / net;
}

QList<ProductStat> PharmacyAnalysis::inStock() const {
    return where(stats_, [](const ProductStat& s) { return s.stock > 0; });
}

// Negative stock counts as 0 here, so a missing receipt of one product does not lower the value of
// the others.
double PharmacyAnalysis::stockValue() const {
    double sum = 0;
    for (const ProductStat& s : stats_) sum += s.stockValue();
    return sum;
}

double PharmacyAnalysis::stockLabelValue() const {
    double sum = 0;
    for (const ProductStat& s : stats_)
        if (s.stock > 0) sum += s.stock * s.labelPrice;
    return sum;
}

// These are the products whose costPrice() falls back to the label price, the number
// pharmacyMissingHint reports.
int PharmacyAnalysis::stockWithoutCost() const {
    int n = 0;
    for (const ProductStat& s : stats_)
        if (s.stock > 0 && !s.unitCost) ++n;
    return n;
}

// Tests for non-zero and not for positive, so a product with more returns than sales stays in and
// the list still adds up to netSales() and soldUnits().
QList<ProductStat> PharmacyAnalysis::sold() const {
    return where(stats_, [](const ProductStat& s) { return s.soldUnits != 0 || s.netSales != 0; });
}

QList<ProductStat> PharmacyAnalysis::soldRx() const {
    return where(stats_, [](const ProductStat& s) { return s.rxUnits != 0 || s.rxNet != 0; });
}

QList<ProductStat> PharmacyAnalysis::soldRetail() const {
    return where(stats_, [](const ProductStat& s) { return s.retailUnits != 0 || s.retailNet != 0; });
}

QList<ProductStat> PharmacyAnalysis::bought() const {
    return where(stats_, [](const ProductStat& s) { return s.boughtUnits > 0; });
}

// Unlike sold(), this leaves out a product with nothing bought and only net returns.
QList<ProductStat> PharmacyAnalysis::traded() const {
    return where(stats_, [](const ProductStat& s) { return s.boughtUnits > 0 || s.soldUnits > 0; });
}

// Without sales data each stocked product would have soldUnits 0 and look unsold, so the answer is
// an empty list.
QList<ProductStat> PharmacyAnalysis::deadStock() const {
    if (!hasSales()) return {};
    return sortedBy(
        where(stats_, [](const ProductStat& s) { return s.stock > 0 && s.soldUnits <= 0; }),
        [](const ProductStat& a, const ProductStat& b) { return a.stockValue() > b.stockValue(); });
}

// With 100 boxes in stock, 30 sold in 3 months and overStockMonths at 6, the rate is 10 a month,
// 60 boxes are allowed and 40 are excess. A product without sales gives 0, since it belongs to
// deadStock; no product is in both lists.
double PharmacyAnalysis::excessUnits(const ProductStat& p) const {
    if (!periodMonths_ || p.soldUnits <= 0 || p.stock <= 0) return 0;
    const double excess = p.stock - settings_.overStockMonths * (p.soldUnits / *periodMonths_);
    return excess > 0 ? excess : 0;
}

double PharmacyAnalysis::excessValue(const ProductStat& p) const {
    return excessUnits(p) * p.costPrice();
}

QList<ProductStat> PharmacyAnalysis::overStock() const {
    // The value is worked out once per product and carried along, instead of again in each
    // comparison of the sort. A product with excess boxes but no known price is listed with value
    // 0.
    QList<std::pair<double, ProductStat>> valued;
    for (const ProductStat& s : stats_)
        if (s.stock > 0 && excessUnits(s) > 0) valued.append({excessValue(s), s});
    std::stable_sort(valued.begin(), valued.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<ProductStat> out;
    out.reserve(valued.size());
    for (const auto& v : valued) out << v.second;
    return out;
}

QList<ProductStat> PharmacyAnalysis::negativeStock() const {
    return sortedBy(where(stats_, [](const ProductStat& s) { return s.stock < 0; }),
                    [](const ProductStat& a, const ProductStat& b) { return a.stock < b.stock; });
}

// The small margin below zero passes over what rounding leaves in a sum of doubles: -0.004 is no
// loss, -0.01 is one. The largest loss comes first.
QList<ProductStat> PharmacyAnalysis::lossMakers() const {
    return sortedBy(where(stats_, [](const ProductStat& s) { return s.profit < -0.005; }),
                    [](const ProductStat& a, const ProductStat& b) { return a.profit < b.profit; });
}

QList<ProductStat> PharmacyAnalysis::zeroCostSales() const {
    return sortedBy(where(stats_, [](const ProductStat& s) { return s.netSales > 0 && s.salesCost <= 0; }),
                    [](const ProductStat& a, const ProductStat& b) { return a.netSales > b.netSales; });
}

// Positive when more was bought than sold in the period: 120 boxes in, free ones included, and 100
// out give 20. Pass-through goods are already out of boughtUnits.
double PharmacyAnalysis::balanceUnits(const ProductStat& p) {
    return p.boughtUnits - p.soldUnits;
}

double PharmacyAnalysis::balanceValue(const ProductStat& p) {
    return (p.boughtUnits - p.soldUnits) * p.costPrice();
}

double PharmacyAnalysis::purchaseTotal() const {
    double sum = 0;
    for (const PurchaseRow& r : periodPurchases_) sum += lineValue(r);
    return sum;
}

double PharmacyAnalysis::purchaseUnits() const {
    double sum = 0;
    for (const PurchaseRow& r : periodPurchases_) sum += boxes(r);
    return sum;
}

// These boxes are part of purchaseUnits() as well, so the two must not be added.
double PharmacyAnalysis::purchaseMfUnits() const {
    double sum = 0;
    for (const PurchaseRow& r : periodPurchases_) sum += r.freeUnits;
    return sum;
}

// Purchases of 1000 against goods sold that cost 800 mean stock grew by 200; a negative result
// means it was drawn down.
double PharmacyAnalysis::stockBuildUp() const {
    return purchaseTotal() - salesCost();
}

QList<GroupTotal> PharmacyAnalysis::depots() const {
    return byValueDescending(
        groupPurchases(periodPurchases_, [](const PurchaseRow& r) { return std::optional(depotOf(r)); }));
}

// Reads purchases_ and not the period's lines, so months outside the sales period appear too.
QList<GroupTotal> PharmacyAnalysis::monthlyPurchases() const {
    Grouping g = groupPurchases(purchases_,
                                [](const PurchaseRow& r) { return std::optional(monthKey(r.date.date())); });
    return g.byKey();
}

// Divides by the months that have a purchase line: 300 in January and 100 in March average 200, as
// an empty February is not counted.
double PharmacyAnalysis::averageMonthlyPurchase() const {
    const QList<GroupTotal> months = monthlyPurchases();
    if (months.isEmpty()) return 0;
    double sum = 0;
    for (const GroupTotal& m : months) sum += m.value;
    return sum / months.size();
}

QList<GroupTotal> PharmacyAnalysis::upcomingDues(const QDateTime& now) const {
    const QString from = monthKey(now.date());
    Grouping g = groupPurchases(purchases_, [&](const PurchaseRow& r) -> std::optional<QString> {
        if (!r.dueDate) return std::nullopt;
        QString key = monthKey(r.dueDate->date());
        // Compares month keys as text, which needs keys that sort as their dates do. The current
        // month counts whole, so on the 20th a line due on the 3rd is still included.
        if (key < from) return std::nullopt;
        return key;
    });
    return g.byKey();
}

// Splits one month of dues by depot. The month has to be written as monthKey writes it, or nothing
// matches.
QList<GroupTotal> PharmacyAnalysis::duesOfMonth(const QString& month) const {
    return byValueDescending(groupPurchases(purchases_, [&](const PurchaseRow& r) -> std::optional<QString> {
        if (!r.dueDate || monthKey(r.dueDate->date()) != month) return std::nullopt;
        return depotOf(r);
    }));
}

// Built from the depot month rows, not from purchase lines, so pass-through goods are not taken
// out and units stay 0.
QList<GroupTotal> PharmacyAnalysis::monthlyHistory() const {
    Grouping g;
    for (const DepotMonthRow& r : data_.depotMonths) {
        GroupTotal& t = g.at(r.month);
        t.value += r.amount;
        t.count += 1;
    }
    return g.byKey();
}

QList<GroupTotal> PharmacyAnalysis::salesByType() const {
    Grouping g;
    for (const ProductStat& s : stats_) {
        // The same test as in sold(), so the groups cover the same products.
        if (s.soldUnits == 0 && s.netSales == 0) continue;
        GroupTotal& t = g.at(s.type);
        t.value += s.netSales;
        t.units += s.soldUnits;
        t.profit += s.profit;
        t.count += 1;
    }
    return byValueDescending(g);
}

QList<GroupTotal> PharmacyAnalysis::stockByType() const {
    Grouping g;
    for (const ProductStat& s : stats_) {
        // Skips what ProductStat::stockValue() would count as 0, so the group values add up to
        // stockValue().
        if (s.stock <= 0) continue;
        GroupTotal& t = g.at(s.type);
        t.value += s.stockValue();
        t.units += s.stock;
        t.count += 1;
    }
    return byValueDescending(g);
}

}  // namespace davo
