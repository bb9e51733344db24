/*
 * Turns pharmacy rows into the positional lists the store keeps and back, and ties each report
 * kind to its stored name and its label. Each fromRow checks the list's length first and then
 * reads position by position, so a value of the wrong type becomes an empty text, a zero or a
 * missing date, while a list that is too short throws. Each toRow writes the same positions that
 * fromRow reads, so the two must change together. The data container at the end answers whether
 * anything was loaded and hands out fact rows by kind.
 */
#include "pharmacy/pharmacy_data.h"

#include <stdexcept>

#include "core/stored_number.h"

namespace davo {

namespace {

struct KindInfo {
    const char* name;
    const char* label;
};

// An entry's position is the number of its kind, so this table must keep the order of
// PharmacyDataKind. The names are part of stored records and keys: changing one would leave
// existing records unfound.
constexpr KindInfo kKinds[kPharmacyDataKindCount] = {
    {"products", "Ürün kartları"},
    {"stock", "Stok listesi"},
    {"salesAll", "Satış (tümü)"},
    {"salesRx", "Satış (reçeteli)"},
    {"salesRetail", "Satış (perakende)"},
    {"purchases", "Alım satırları"},
    {"invoices", "Fatura listesi"},
    {"depotMonthly", "Depo aylık alım tablosu"},
    {"salesMonthly", "Aylık satış (ürün bazında)"},
    {"salesDaily", "Günlük satış ve ödeme"},
    {"salesHourly", "Gün ve saat yoğunluğu"},
    {"transfers", "Takas"},
    {"outInvoices", "Çıkış faturaları"},
    {"inventory", "Envanter (sayım)"},
    {"expiry", "Miad"},
    {"credit", "Veresiye ve tahsilat"},
};

// Stored lists are read leniently value by value, but a list shorter than its form was never
// written by the store; it fails so that safe decoding counts it as damaged.
void needLength(const QVariantList& row, int length) {
    if (row.size() < length) throw std::invalid_argument("stored pharmacy row is too short");
}

// Only a real string counts; a stored number is not turned into text but read as empty. The index
// must lie within the list, which needLength ensures beforehand.
QString textAt(const QVariantList& row, int i) {
    const QVariant& v = row.at(i);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// A null, a text or another value that is no number gives 0, so one damaged cell does not cost the
// whole row.
double numberAt(const QVariantList& row, int i) {
    const QVariant& v = row.at(i);
    return isStoredNumber(v) ? v.toDouble() : 0.0;
}

std::optional<QDateTime> dateAt(const QVariantList& row, int i) {
    const std::optional<qint64> ms = storedInteger(row.at(i));
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

// For rows whose date may not be missing: an unreadable one becomes local midnight on 1 January
// 2000, which keeps the row and sorts it by that day.
QDateTime dateOrDefault(const QVariantList& row, int i) {
    return dateAt(row, i).value_or(QDate(2000, 1, 1).startOfDay());
}

}  // namespace

QList<PharmacyDataKind> allPharmacyDataKinds() {
    QList<PharmacyDataKind> kinds;
    for (int i = 0; i < kPharmacyDataKindCount; ++i) kinds << PharmacyDataKind(i);
    return kinds;
}

QString kindName(PharmacyDataKind kind) {
    return QString::fromLatin1(kKinds[int(kind)].name);
}

// The comparison is exact, capitals included: "salesRx" is found, "salesrx" gives none.
std::optional<PharmacyDataKind> kindFromName(const QString& name) {
    for (int i = 0; i < kPharmacyDataKindCount; ++i)
        if (name == QLatin1String(kKinds[i].name)) return PharmacyDataKind(i);
    return std::nullopt;
}

QString kindLabel(PharmacyDataKind kind) {
    return QString::fromUtf8(kKinds[int(kind)].label);
}

QString kindDebugText(PharmacyDataKind kind) {
    return QStringLiteral("PharmacyDataKind.") + kindName(kind);
}

// Relies on the enum's order: SalesMonthly is number 8, so 8 to 15 are fact kinds. A kind inserted
// before it must not hold fact rows.
bool isFactKind(PharmacyDataKind kind) {
    return int(kind) >= int(PharmacyDataKind::SalesMonthly);
}

// A missing and an invalid date are both stored as null, so dateAt reads either back as none.
QVariant storedDate(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) return QVariant::fromValue(nullptr);
    return QVariant::fromValue(qint64(date->toMSecsSinceEpoch()));
}

ProductRow ProductRow::fromRow(const QVariantList& row) {
    needLength(row, 10);
    ProductRow r;
    r.barcode = textAt(row, 0);
    r.name = textAt(row, 1);
    r.firm = textAt(row, 2);
    r.type = textAt(row, 3);
    r.labelPrice = numberAt(row, 4);
    r.vatRate = numberAt(row, 5);
    r.activeIngredient = textAt(row, 6);
    r.atc = textAt(row, 7);
    r.category = textAt(row, 8);
    // Stays unset when the value is no number, which keeps "no stock given" apart from a stock of
    // 0.
    if (isStoredNumber(row.at(9))) r.stock = row.at(9).toDouble();
    return r;
}

QVariantList ProductRow::toRow() const {
    return {barcode,
            name,
            firm,
            type,
            labelPrice,
            vatRate,
            activeIngredient,
            atc,
            category,
            stock ? QVariant(*stock) : QVariant::fromValue(nullptr)};
}

SaleRow SaleRow::fromRow(const QVariantList& row) {
    needLength(row, 10);
    SaleRow r;
    r.barcode = textAt(row, 0);
    r.name = textAt(row, 1);
    r.firm = textAt(row, 2);
    r.type = textAt(row, 3);
    r.saleCount = numberAt(row, 4);
    r.units = numberAt(row, 5);
    r.gross = numberAt(row, 6);
    r.net = numberAt(row, 7);
    r.cost = numberAt(row, 8);
    r.profit = numberAt(row, 9);
    return r;
}

QVariantList SaleRow::toRow() const {
    return {barcode, name, firm, type, saleCount, units, gross, net, cost, profit};
}

PurchaseRow PurchaseRow::fromRow(const QVariantList& row) {
    needLength(row, 11);
    PurchaseRow r;
    r.depot = textAt(row, 0);
    r.date = dateOrDefault(row, 1);
    r.invoiceNo = textAt(row, 2);
    r.name = textAt(row, 3);
    r.barcode = textAt(row, 4);
    r.units = numberAt(row, 5);
    r.freeUnits = numberAt(row, 6);
    r.labelPrice = numberAt(row, 7);
    r.purchasePrice = numberAt(row, 8);
    r.vatRate = numberAt(row, 9);
    r.dueDate = dateAt(row, 10);
    return r;
}

QVariantList PurchaseRow::toRow() const {
    return {depot,         storedDate(date), invoiceNo,          name, barcode, units, freeUnits, labelPrice,
            purchasePrice, vatRate,          storedDate(dueDate)};
}

InvoiceRow InvoiceRow::fromRow(const QVariantList& row) {
    needLength(row, 9);
    InvoiceRow r;
    r.partyType = textAt(row, 0);
    r.invoiceNo = textAt(row, 1);
    r.date = dateOrDefault(row, 2);
    r.party = textAt(row, 3);
    r.labelTotal = numberAt(row, 4);
    r.freeGoodsTotal = numberAt(row, 5);
    r.netTotal = numberAt(row, 6);
    r.vatTotal = numberAt(row, 7);
    r.total = numberAt(row, 8);
    return r;
}

QVariantList InvoiceRow::toRow() const {
    return {partyType,      invoiceNo, storedDate(date), party, labelTotal,
            freeGoodsTotal, netTotal,  vatTotal,         total};
}

DepotMonthRow DepotMonthRow::fromRow(const QVariantList& row) {
    needLength(row, 3);
    // The values fill the members in the order they are declared, so reordering the struct's
    // fields would silently swap them.
    return {textAt(row, 0), textAt(row, 1), numberAt(row, 2)};
}

QVariantList DepotMonthRow::toRow() const {
    return {depot, month, amount};
}

FactRow FactRow::fromRow(const QVariantList& row) {
    needLength(row, 7);
    return {textAt(row, 0),   textAt(row, 1),   textAt(row, 2),  numberAt(row, 3),
            numberAt(row, 4), numberAt(row, 5), numberAt(row, 6)};
}

QVariantList FactRow::toRow() const {
    return {text1, text2, text3, num1, num2, num3, num4};
}

bool PharmacyData::hasSales() const {
    return !sales.isEmpty() || !salesRx.isEmpty() || !salesRetail.isEmpty();
}

bool PharmacyData::isEmpty() const {
    if (!products.isEmpty() || !stock.isEmpty() || !purchases.isEmpty() || !invoices.isEmpty() ||
        !depotMonths.isEmpty() || hasSales())
        return false;
    // The map can hold kinds with empty lists, so the lists are checked rather than the map
    // itself.
    for (const QList<FactRow>& rows : facts)
        if (!rows.isEmpty()) return false;
    return true;
}

// Returns a reference: into facts, valid while that map is unchanged, or to one shared empty list
// that lives as long as the program.
const QList<FactRow>& PharmacyData::fact(PharmacyDataKind kind) const {
    static const QList<FactRow> none;
    const auto it = facts.constFind(kind);
    return it == facts.constEnd() ? none : *it;
}

bool isPrescriptionChannel(const QString& channel) {
    return channel.startsWith(u'R');
}

}  // namespace davo
