#pragma once

#include <QByteArray>

#include "pharmacy/pharmacy_data_repository.h"

// The synthetic pharmacy the analysis benchmarks work on, written into the open box
// "be_pharmacy_data": 15,000 products with stock, the three sales reports of the year 2025,
// 100,000 purchase lines, 36 months of monthly sales per product in both channels (about 400,000
// rows), a year of daily and hourly rows, an inventory count, expiry, transfers, outgoing invoices
// and credit.
namespace davo::bench {

// Writes `copies` pharmacies' worth of products, each copy with barcodes of its own and the same
// numbers as the first, so every per-product total of n copies is n times that of one. The
// pharmacy-wide rows (days, hours, credit) are written once. The sales period is the year 2025.
void fill(PharmacyDataRepository& repo, int copies = 1);

// A purchase-line CSV of `rows` rows in Turkish notation, as the backup's "alim.csv" looks, and
// the sum of units times price in kuruş that it holds.
struct PurchaseCsv {
    QByteArray bytes;
    qint64 rows = 0;
    qint64 cents = 0;
};

PurchaseCsv purchaseCsv(int rows);

}  // namespace davo::bench
