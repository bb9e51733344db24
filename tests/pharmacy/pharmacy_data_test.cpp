/*
 * Checks the row types that hold a pharmacy's data and the list of values each one is stored as.
 * toRow writes the fields by position and fromRow reads them back by the same positions, so the
 * order of the values is part of the stored format. Reading is lenient about a value of the wrong
 * type, which gives a default, but strict about a list that is too short. The order and names of
 * the kinds are pinned as well, and so is the way PharmacyData decides whether it holds anything.
 */
#include "pharmacy/pharmacy_data.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
// A valid QVariant holding nullptr: isNull() is true, yet unlike QVariant() it has a type.
const QVariant kNull = QVariant::fromValue(nullptr);
}

TEST(PharmacyData, KindsKeepTheirStoredOrderNamesAndLabels) {
    const QList<PharmacyDataKind> kinds = allPharmacyDataKinds();
    ASSERT_EQ(kinds.size(), 16);
    EXPECT_EQ(kindName(kinds[0]), QStringLiteral("products"));
    EXPECT_EQ(kindName(kinds[8]), QStringLiteral("salesMonthly"));
    EXPECT_EQ(kindName(kinds[15]), QStringLiteral("credit"));
    EXPECT_EQ(kindLabel(PharmacyDataKind::DepotMonthly), QStringLiteral("Depo aylık alım tablosu"));
    EXPECT_EQ(kindLabel(PharmacyDataKind::OutInvoices), QStringLiteral("Çıkış faturaları"));
    EXPECT_EQ(kindDebugText(PharmacyDataKind::SalesRx), QStringLiteral("PharmacyDataKind.salesRx"));
    for (PharmacyDataKind k : kinds) {
        EXPECT_EQ(kindFromName(kindName(k)), k);
        // Index 8, salesMonthly, is the first fact kind, so a kind inserted before it would break
        // this split.
        EXPECT_EQ(isFactKind(k), int(k) >= 8) << kindName(k).toStdString();
    }
    EXPECT_FALSE(kindFromName(QStringLiteral("Products")).has_value());
}

TEST(PharmacyData, PurchaseRowRoundTripsToTheMillisecond) {
    PurchaseRow p;
    p.depot = QStringLiteral("ÖRNEK DEPO");
    p.date = QDateTime(QDate(2024, 3, 5), QTime(13, 7, 9, 123));
    p.invoiceNo = QStringLiteral("F1");
    p.name = QStringLiteral("ÖRNEK KREM");
    p.units = 3;
    p.purchasePrice = 12.5;
    const QVariantList stored = p.toRow();
    ASSERT_EQ(stored.size(), 11);
    // The due date is the last value and is stored as null while unset.
    EXPECT_TRUE(stored[10].isNull());
    EXPECT_EQ(stored[1].toLongLong(), p.date.toMSecsSinceEpoch());
    const PurchaseRow back = PurchaseRow::fromRow(stored);
    EXPECT_EQ(back.date, p.date);
    EXPECT_FALSE(back.dueDate.has_value());
    EXPECT_EQ(back.units, 3.0);
    // A date before 1970 survives too.
    p.dueDate = QDateTime(QDate(1965, 7, 1), QTime(0, 0, 0, 1));
    // The count of milliseconds is negative here and not a whole second, so an unsigned read or a
    // cut to seconds would show.
    EXPECT_EQ(PurchaseRow::fromRow(p.toRow()).dueDate, p.dueDate);
}

TEST(PharmacyData, FromRowReadsEachValueLeniently) {
    // Stock: null and texts are no stock, 0 stays 0, an integer is a double.
    auto product = [](const QVariant& stock) {
        return ProductRow::fromRow({"b", "n", 5, kNull, 12, 18.0, "e", "a", "k", stock});
    };
    EXPECT_FALSE(product(kNull).stock.has_value());
    EXPECT_FALSE(product(QStringLiteral("3")).stock.has_value());
    EXPECT_EQ(product(0).stock, 0.0);
    EXPECT_EQ(product(-4).stock, -4.0);
    const ProductRow p = product(kNull);
    EXPECT_EQ(p.firm, QString());  // a number in a text place
    EXPECT_EQ(p.labelPrice, 12.0);
    EXPECT_EQ(p.vatRate, 18.0);

    // A text in the date place gives the fallback of 1 January 2000, and the text "1" in a number
    // place gives 0 instead of being parsed.
    const InvoiceRow i =
        InvoiceRow::fromRow({"Depo", "F9", QStringLiteral("2024-01-01"), "X", "1", 2, 3, 4, 5});
    EXPECT_EQ(i.date, QDate(2000, 1, 1).startOfDay());
    EXPECT_EQ(i.labelTotal, 0.0);
    EXPECT_EQ(i.total, 5.0);
    // A whole double in a date place (the store keeps integers as doubles) is a date.
    EXPECT_EQ(PurchaseRow::fromRow({"d", 86400000.0, "", "n", "", 1, 0, 0, 0, 0, "x"}).date,
              QDateTime::fromMSecsSinceEpoch(86400000));
    EXPECT_EQ(PurchaseRow::fromRow({"d", kNull, "", "n", "", 1, 0, 0, 0, 0, kNull}).date,
              QDate(2000, 1, 1).startOfDay());

    const FactRow f = FactRow::fromRow({"2024-01", "R", "", 12, 1.5, "x", kNull});
    EXPECT_EQ(f.num1, 12.0);
    EXPECT_EQ(f.num3, 0.0);
    EXPECT_EQ(DepotMonthRow::fromRow({"D", "2024-02", 1500}).amount, 1500.0);
    EXPECT_EQ(SaleRow::fromRow(SaleRow{"b", "n", "f", "t", 1, 2, 3, 4, 5, 6}.toRow()).profit, 6.0);
    // Shorter than the stored form: never written, refused so that safe decoding counts it.
    EXPECT_THROW(FactRow::fromRow({"2024-01"}), std::invalid_argument);
}

TEST(PharmacyData, SalesEmptinessAndFactLookup) {
    PharmacyData d;
    EXPECT_TRUE(d.isEmpty());
    EXPECT_FALSE(d.hasSales());
    EXPECT_TRUE(d.fact(PharmacyDataKind::Credit).isEmpty());
    // An empty list still adds a key to facts, so isEmpty() has to look at the lists and not at
    // the size of the map.
    d.facts[PharmacyDataKind::Credit] = {};
    EXPECT_TRUE(d.isEmpty());
    d.facts[PharmacyDataKind::Expiry] = {FactRow{"2025-01", "", "b", 1, 0, 0, 0}};
    EXPECT_FALSE(d.isEmpty());
    EXPECT_EQ(d.fact(PharmacyDataKind::Expiry).size(), 1);
    PharmacyData s;
    s.salesRetail << SaleRow{};
    EXPECT_TRUE(s.hasSales());
    EXPECT_FALSE(s.isEmpty());
}
