/*
 * Each builder fills the fields given to it and leaves the others at the defaults of the row type,
 * so a test states just the numbers it is about. Stock, sale and purchase rows derive the name
 * from the barcode in the same way, so rows of one barcode also agree in name.
 */
#pragma once

// Small row builders for the analysis tests.

#include <QDateTime>

#include "pharmacy/pharmacy_data.h"

namespace davo::test {

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

inline ProductRow stockRow(const QString& barcode, double stock, double labelPrice = 0,
                           const QString& type = {}) {
    ProductRow r;
    r.barcode = barcode;
    r.name = QStringLiteral("ÜRÜN ") + barcode;
    r.type = type;
    r.labelPrice = labelPrice;
    r.stock = stock;
    return r;
}

// Profit is taken as given and not worked out from net and cost, so a test has to pass figures
// that fit together.
inline SaleRow saleRow(const QString& barcode, double units, double net, double cost, double profit) {
    SaleRow r;
    r.barcode = barcode;
    r.name = QStringLiteral("ÜRÜN ") + barcode;
    r.units = units;
    r.net = net;
    r.cost = cost;
    r.profit = profit;
    return r;
}

inline PurchaseRow purchaseRow(const QString& barcode, const QDateTime& date, double units, double price,
                               double freeUnits = 0, const QString& depot = QStringLiteral("ÖRNEK DEPO")) {
    PurchaseRow r;
    r.depot = depot;
    r.date = date;
    r.barcode = barcode;
    r.name = QStringLiteral("ÜRÜN ") + barcode;
    r.units = units;
    r.freeUnits = freeUnits;
    r.purchasePrice = price;
    return r;
}

// Filled by position, so this depends on the order of the fields in FactRow.
inline FactRow factRow(const QString& t1, const QString& t2, const QString& t3, double n1, double n2 = 0,
                       double n3 = 0, double n4 = 0) {
    return {t1, t2, t3, n1, n2, n3, n4};
}

// Sets only the period; the test adds its rows afterwards.
inline PharmacyData periodData(const QDateTime& start, const QDateTime& end) {
    PharmacyData d;
    d.periodStart = start;
    d.periodEnd = end;
    return d;
}

}  // namespace davo::test
