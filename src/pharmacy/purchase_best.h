#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "pharmacy/pharmacy_data.h"

namespace davo {

// The cheapest purchase per product, from the imported purchase invoice lines. The price compared
// is the line's purchase price as imported (the cost of one box received); nothing is recomputed
// from free goods, discount or term. Results point into the caller's list of lines, which must
// outlive them unchanged: newest and cheapest may be the very same line, and the screen tells
// the two apart by address.

// The purchases of one product at one depot.
struct DepotPurchase {
    QString depot;  // "Depo belirsiz" for lines without a depot
    const PurchaseRow* newest = nullptr;
    const PurchaseRow* cheapest = nullptr;
    int count = 0;
};

// The purchases of one product over all depots.
struct ProductPurchases {
    QString barcode;              // of the newest line; empty for a product known by its name only
    QString name;                 // of the newest line, or its barcode when the name is empty
    QList<DepotPurchase> depots;  // cheapest depot first
    const PurchaseRow* newest = nullptr;
    const PurchaseRow* cheapest = nullptr;
    QString searchKey;  // foldSearch of name, a blank and barcode
};

inline const QString kUnknownDepot = QStringLiteral("Depo belirsiz");

// One entry per product of the lines dated at or after `since` (all when none) that carry a price
// and a quantity, sorted by folded name.
QList<ProductPurchases> bestPurchases(const QList<PurchaseRow>& lines, const std::optional<QDateTime>& since);

// Local midnight `months` months before the newest line's invoice day (31 May less 3 months is
// 3 March); none without months or lines.
std::optional<QDateTime> purchasePeriodStart(const QList<PurchaseRow>& lines, std::optional<int> months);

// The products whose search key holds every folded word of the query; the input itself when the
// query has no word.
QList<ProductPurchases> searchPurchases(const QList<ProductPurchases>& products, const QString& query);

// Calendar days from the invoice day to the due day; none without a due date.
std::optional<qint64> termDaysOf(const PurchaseRow& line);

// How much dearer the newest purchase is than the cheapest, as a ratio; 0 without a price.
double purchaseSpread(const ProductPurchases& product);
// The products ordered by spread, largest first, equal spreads keeping their order.
QList<ProductPurchases> sortedBySpread(QList<ProductPurchases> products);

// One purchase line as the screen prints it: date · price · quantity [· vade N gün]
// [· etiketin %x’si].
QString purchaseLineText(const PurchaseRow& line);

}  // namespace davo
