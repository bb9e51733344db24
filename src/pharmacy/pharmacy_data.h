#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <optional>

namespace davo {

// The report kinds of the pharmacy program's exports. The order is stored meaning: kinds from
// SalesMonthly on hold generic fact rows, and lists of datasets are sorted by it.
enum class PharmacyDataKind {
    Products,
    Stock,
    SalesAll,
    SalesRx,
    SalesRetail,
    Purchases,
    Invoices,
    DepotMonthly,
    SalesMonthly,
    SalesDaily,
    SalesHourly,
    Transfers,
    OutInvoices,
    Inventory,
    Expiry,
    Credit,
};

constexpr int kPharmacyDataKindCount = 16;

QList<PharmacyDataKind> allPharmacyDataKinds();
// Stored name, also the key of the kind's dataset: "products", "salesRx", "outInvoices" ...
QString kindName(PharmacyDataKind kind);
std::optional<PharmacyDataKind> kindFromName(const QString& name);
// Shown to the user: "Ürün kartları", "Alım satırları" ...
QString kindLabel(PharmacyDataKind kind);
// "PharmacyDataKind.products"
QString kindDebugText(PharmacyDataKind kind);
bool isFactKind(PharmacyDataKind kind);

// A stored date: milliseconds since the epoch of the local date-time, or null.
QVariant storedDate(const std::optional<QDateTime>& date);

// One product card (kind Products) or stock line (kind Stock).
struct ProductRow {
    QString barcode;
    QString name;
    QString firm;
    QString type;
    double labelPrice = 0;
    double vatRate = 0;
    QString activeIngredient;
    QString atc;
    QString category;
    std::optional<double> stock;  // none when the export has no stock, may be negative

    static ProductRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// The sales totals of one product over a sales report's period.
struct SaleRow {
    QString barcode;
    QString name;
    QString firm;
    QString type;
    double saleCount = 0;
    double units = 0;
    double gross = 0;
    double net = 0;
    double cost = 0;
    double profit = 0;

    static SaleRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// One line of a purchase invoice.
struct PurchaseRow {
    QString depot;
    QDateTime date;
    QString invoiceNo;
    QString name;
    QString barcode;
    double units = 0;
    double freeUnits = 0;
    double labelPrice = 0;
    double purchasePrice = 0;
    double vatRate = 0;
    std::optional<QDateTime> dueDate;

    static PurchaseRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// One invoice of the invoice list.
struct InvoiceRow {
    QString partyType;
    QString invoiceNo;
    QDateTime date;
    QString party;
    double labelTotal = 0;
    double freeGoodsTotal = 0;
    double netTotal = 0;
    double vatTotal = 0;
    double total = 0;

    static InvoiceRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// The purchase total of one depot in one month ("2024-01").
struct DepotMonthRow {
    QString depot;
    QString month;
    double amount = 0;

    static DepotMonthRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// The generic row of the eight fact kinds; what each field holds depends on the kind.
struct FactRow {
    QString text1;
    QString text2;
    QString text3;
    double num1 = 0;
    double num2 = 0;
    double num3 = 0;
    double num4 = 0;

    static FactRow fromRow(const QVariantList& row);
    QVariantList toRow() const;
};

// The one rule for the sales channel of the sales facts: a channel beginning with the capital
// letter "R" is prescription sales ("R", "Reçeteli"), every other one retail. The loader and the
// trends both ask here, so their prescription totals agree.
bool isPrescriptionChannel(const QString& channel);

// The datasets of one sales period.
struct PharmacyData {
    QList<ProductRow> products;
    QList<ProductRow> stock;
    std::optional<QDateTime> stockDate;
    QList<SaleRow> sales;
    QList<SaleRow> salesRx;
    QList<SaleRow> salesRetail;
    std::optional<QDateTime> periodStart;
    std::optional<QDateTime> periodEnd;
    QList<PurchaseRow> purchases;
    QList<InvoiceRow> invoices;
    QList<DepotMonthRow> depotMonths;
    QMap<PharmacyDataKind, QList<FactRow>> facts;

    bool hasSales() const;
    bool isEmpty() const;
    // The rows of a fact kind; an empty list when there are none.
    const QList<FactRow>& fact(PharmacyDataKind kind) const;
};

}  // namespace davo
