#pragma once

#include <QDateTime>
#include <QList>
#include <optional>
#include <utility>

#include "pharmacy/pharmacy_data.h"

namespace davo {

// The typed rows of one export file; only the list of its kind is filled.
struct ParsedPharmacyFile {
    PharmacyDataKind kind = PharmacyDataKind::Products;
    QList<ProductRow> products;
    QList<SaleRow> sales;
    QList<PurchaseRow> purchases;
    QList<InvoiceRow> invoices;
    QList<DepotMonthRow> depotMonths;
    QList<FactRow> facts;

    int rowCount() const;
    // Earliest and latest invoice date of purchases and invoices; for monthly and daily sales
    // facts the first day of the first month or day to the last day of the last one; else none.
    std::optional<std::pair<QDateTime, QDateTime>> dateRange() const;
};

}  // namespace davo
