/*
 * Generates the rows of a pharmacy and a purchase list as CSV text, both from seeded generators,
 * so a repeated call yields the same data. fill builds one ParsedPharmacyFile per kind of report,
 * hands it to the repository's save and moves on to the next kind. Product numbers tie the reports
 * together: the same number gives the same barcode in each of them. Blocks that write per-product
 * rows seed the generator anew for each copy, which makes the copies equal in everything but their
 * product and invoice numbers.
 */
#include "support/bench_pharmacy.h"

#include <QDate>
#include <random>

#include "pharmacy/parsed_pharmacy_file.h"

namespace davo::bench {
namespace {

// Also the distance between copies: copy 1 owns the product numbers 15000 to 29999.
constexpr int kProducts = 15'000;
constexpr int kPurchases = 100'000;
constexpr int kMonths = 36;
constexpr int kSoldPerMonth = 5'500;  // products with monthly rows in each month and channel

// Gives 13 digits, the prefix 27 and the number padded to 11: product 42 becomes 2700000000042.
// purchaseCsv builds the same form by hand, so the two must change together.
QString barcode(int i) {
    return QStringLiteral("27%1").arg(i, 11, 10, QLatin1Char('0'));
}

ParsedPharmacyFile ofKind(PharmacyDataKind kind) {
    ParsedPharmacyFile f;
    f.kind = kind;
    return f;
}

}  // namespace

// Writes the synthetic pharmacy; the sales period is the year 2025. `copies` pharmacies' worth of
// products, each copy with barcodes of its own and the same numbers as the first, so every
// per-product total of n copies is n times that of one. The pharmacy-wide rows (days, hours,
// credit) are written once.
void fill(PharmacyDataRepository& repo, int copies) {
    // The seed belongs to the block that draws. Adding, removing or reordering a pick shifts the
    // later draws up to the next seeding, and with them the data that timings are compared on.
    std::mt19937 rng;
    // Yields 0 to n - 1, so n must be positive. The standard fixes the output of mt19937, and a
    // plain remainder keeps the numbers equal on every platform.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(2025, 12, 31), QTime(0, 0));

    ParsedPharmacyFile products = ofKind(PharmacyDataKind::Products);
    ParsedPharmacyFile stock = ofKind(PharmacyDataKind::Stock);
    for (int c = 0; c < copies; ++c) {
        // Seeded inside the copy loop: seeding once before it would give each copy different
        // prices and stock, and totals would no longer grow in step with the number of copies.
        rng.seed(67);
        for (int i = c * kProducts; i < (c + 1) * kProducts; ++i) {
            ProductRow p;
            p.barcode = barcode(i);
            p.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(i);
            p.firm = QStringLiteral("ÖRNEK FİRMA %1").arg(i % 300);
            p.type = i % 5 == 0 ? QStringLiteral("DERMO") : QStringLiteral("İLAÇ");
            p.labelPrice = 20 + pick(200000) / 100.0;
            products.products << p;
            // Set only after the row went into the product list, so the count reaches the stock
            // report alone. It runs from -2 to 37, which includes a few negative stocks.
            p.stock = double(pick(40) - 2);
            stock.products << p;
        }
    }
    repo.save(products, "urunler.xlsx");
    repo.save(stock, "stok.xlsx");
    // The saved rows are let go before the next report is built, which keeps the large lists from
    // piling up in memory.
    products = stock = ParsedPharmacyFile();

    ParsedPharmacyFile all = ofKind(PharmacyDataKind::SalesAll);
    ParsedPharmacyFile rx = ofKind(PharmacyDataKind::SalesRx);
    ParsedPharmacyFile retail = ofKind(PharmacyDataKind::SalesRetail);
    for (int c = 0; c < copies; ++c) {
        rng.seed(68);
        // Every second product sells, 7,500 per copy. kProducts is even, so each copy starts on
        // the same step of the pattern.
        for (int i = c * kProducts; i < (c + 1) * kProducts; i += 2) {
            SaleRow s;
            s.barcode = barcode(i);
            s.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(i);
            s.units = 1 + pick(300);
            s.net = s.units * (20 + pick(50000) / 100.0);
            s.cost = s.net * 0.75;
            s.profit = s.net - s.cost;
            all.sales << s;
            // The row is split evenly between the two partial reports: a net of 400 with a cost of
            // 300 gives 200 and 150 in each.
            SaleRow half = s;
            half.units /= 2;
            half.net /= 2;
            half.cost /= 2;
            half.profit /= 2;
            rx.sales << half;
            retail.sales << half;
        }
    }
    // The sale rows are given no date, so the period goes along with the save.
    repo.save(all, "satis.xlsx", start, end);
    repo.save(rx, "recete.xlsx", start, end);
    repo.save(retail, "perakende.xlsx", start, end);
    all = rx = retail = ParsedPharmacyFile();

    ParsedPharmacyFile purchases = ofKind(PharmacyDataKind::Purchases);
    for (int c = 0; c < copies; ++c) {
        rng.seed(69);
        for (int i = 0; i < kPurchases; ++i) {
            PurchaseRow r;
            const int product = c * kProducts + pick(kProducts);
            r.depot = QStringLiteral("ÖRNEK DEPO %1").arg(i % 7);
            // Multiplying before dividing spreads the lines over days 0 to 729, that is 2 January
            // 2024 to 31 December 2025; 730 / kPurchases alone would be 0.
            r.date = QDateTime(QDate(2024, 1, 2).addDays(i * 730 / kPurchases), QTime(0, 0));
            // Eight lines in a row share a number. A copy uses 12,500 numbers, so copy 1 starts at
            // ORN12500 and never meets those of copy 0.
            r.invoiceNo = QStringLiteral("ORN%1").arg(c * kPurchases / 8 + i / 8);
            r.barcode = barcode(product);
            r.name = QStringLiteral("ÖRNEK ÜRÜN %1").arg(product);
            r.units = 1 + pick(20);
            r.freeUnits = pick(10) == 0 ? 1 : 0;
            r.labelPrice = 20 + pick(200000) / 100.0;
            r.purchasePrice = r.labelPrice * 0.68;
            r.dueDate = r.date.addDays(60);
            purchases.purchases << r;
        }
    }
    repo.save(purchases, "alim.xlsx");
    purchases = ParsedPharmacyFile();

    ParsedPharmacyFile monthly = ofKind(PharmacyDataKind::SalesMonthly);
    for (int m = 0; m < kMonths; ++m) {
        const QString month = QDate(2023, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM"));
        for (const char* channel : {"R", "P"})
            for (int c = 0; c < copies; ++c) {
                // Each month and channel has a seed of its own, from 70 to 141; month 3 in channel
                // P uses 77.
                rng.seed(70 + m * 2 + (*channel == 'R' ? 0 : 1));
                for (int k = 0; k < kSoldPerMonth; ++k) {
                    const double units = 1 + pick(30);
                    // FactRow is filled by position, and what a position holds differs between
                    // kinds. The step of 7 shares no factor with 15,000, so the 5,500 products of
                    // a month are all different, and both channels sell the same ones.
                    monthly.facts << FactRow{month,
                                             QString::fromLatin1(channel),
                                             barcode(c * kProducts + (k * 7 + m) % kProducts),
                                             units,
                                             units * 40,
                                             units * 30,
                                             0};
                }
            }
    }
    repo.save(monthly, "satis_aylik.csv");
    monthly = ParsedPharmacyFile();

    // Seeds the daily and the hourly rows together: the hourly block goes on where the daily one
    // stopped, so a changed draw there changes both.
    rng.seed(200);
    ParsedPharmacyFile daily = ofKind(PharmacyDataKind::SalesDaily);
    for (QDate d(2025, 1, 1); d <= QDate(2025, 12, 31); d = d.addDays(1))
        for (const char* channel : {"R", "P"})
            daily.facts << FactRow{d.toString(QStringLiteral("yyyy-MM-dd")),
                                   QString::fromLatin1(channel),
                                   QString(),
                                   double(50 + pick(100)),
                                   double(10000 + pick(20000)),
                                   4000,
                                   6000};
    repo.save(daily, "satis_gunluk.csv");

    ParsedPharmacyFile hourly = ofKind(PharmacyDataKind::SalesHourly);
    for (int day = 1; day <= 7; ++day)
        for (int hour = 8; hour <= 21; ++hour)
            for (const char* channel : {"R", "P"})
                hourly.facts << FactRow{"2025",
                                        QString::fromLatin1(channel),
                                        QStringLiteral("%1-%2").arg(day).arg(hour),
                                        double(pick(200)),
                                        double(pick(50000)),
                                        0,
                                        0};
    repo.save(hourly, "satis_saat.csv");

    ParsedPharmacyFile inventory = ofKind(PharmacyDataKind::Inventory);
    for (int c = 0; c < copies; ++c) {
        // The picks sit inside braces, which C++ evaluates from left to right, so the order of the
        // draws is fixed.
        rng.seed(201);
        for (int i = c * kProducts; i < (c + 1) * kProducts; i += 3)
            inventory.facts << FactRow{"2024-12-31",
                                       QStringLiteral("Yıl sonu sayımı"),
                                       barcode(i),
                                       double(1 + pick(30)),
                                       20 + pick(100000) / 100.0,
                                       0,
                                       0};
    }
    repo.save(inventory, "envanter.csv");

    ParsedPharmacyFile expiry = ofKind(PharmacyDataKind::Expiry);
    for (int c = 0; c < copies; ++c) {
        rng.seed(202);
        // Months run from 2025-06 to 2027-11. Products are drawn at random, so one can turn up in
        // several rows.
        for (int i = 0; i < 3000; ++i)
            expiry.facts << FactRow{QDate(2025, 6, 1).addMonths(pick(30)).toString(QStringLiteral("yyyy-MM")),
                                    QString(),
                                    barcode(c * kProducts + pick(kProducts)),
                                    double(1 + pick(5)),
                                    0,
                                    0,
                                    0};
    }
    repo.save(expiry, "miad.csv");

    ParsedPharmacyFile transfers = ofKind(PharmacyDataKind::Transfers);
    ParsedPharmacyFile out = ofKind(PharmacyDataKind::OutInvoices);
    for (int c = 0; c < copies; ++c) {
        rng.seed(203);
        for (int i = 0; i < 3000; ++i) {
            // One month serves both rows of a turn, and both files draw from the same sequence;
            // splitting the loop in two would change their data.
            const QString month = QDate(2024, 1, 1).addMonths(pick(24)).toString(QStringLiteral("yyyy-MM"));
            transfers.facts << FactRow{month,
                                       pick(2) ? QStringLiteral("A") : QStringLiteral("V"),
                                       barcode(c * kProducts + pick(kProducts)),
                                       double(1 + pick(4)),
                                       double(50 + pick(2000)),
                                       0,
                                       0};
            out.facts << FactRow{month,
                                 QStringLiteral("ÖRNEK ECZANESİ %1").arg(i % 40),
                                 barcode(c * kProducts + pick(kProducts)),
                                 double(1 + pick(4)),
                                 double(50 + pick(2000)),
                                 pick(10) == 0 ? 1.0 : 0.0,
                                 0};
        }
    }
    repo.save(transfers, "takas.csv");
    repo.save(out, "cikis_fatura.csv");

    rng.seed(204);
    ParsedPharmacyFile credit = ofKind(PharmacyDataKind::Credit);
    for (int m = 0; m < kMonths; ++m)
        credit.facts << FactRow{QDate(2023, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM")),
                                QString(),
                                QString(),
                                double(pick(9000)),
                                double(pick(9000)),
                                double(pick(40)),
                                double(pick(40))};
    repo.save(credit, "veresiye.csv");
}

PurchaseCsv purchaseCsv(int rows) {
    std::mt19937 rng(114);
    PurchaseCsv csv;
    csv.rows = rows;
    // An estimate of the row length that spares repeated regrowth; the cast keeps the product from
    // overflowing an int.
    csv.bytes.reserve(qsizetype(rows) * 112);
    // The rows below must keep the order of these eleven columns. With 0 rows the text is just
    // these two lines.
    csv.bytes +=
        "ALIM SATIRLARI (örnek veri)\n"
        "Depo Adı;Fat.Tar.;Fat.No;Ürün Adı;Barkod;Adet;MF;Etiket Fiy.;Alış Tutarı;KDV Oran;Vade Tar.\n";
    auto money = [](qint64 cents) {
        // The padding keeps the leading zero of the fraction: 2005 becomes 20,05 and not 20,5.
        return QByteArray::number(cents / 100) + ',' + QByteArray::number(cents % 100).rightJustified(2, '0');
    };
    const QDate start(2023, 1, 2);
    QByteArray day, due;
    for (int i = 0; i < rows; ++i) {
        // 120 rows share a day, so the dates are formatted once per group; row 0 sets them before
        // their first use.
        if (i % 120 == 0) {
            day = start.addDays(i / 120).toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
            due = start.addDays(i / 120 + 60).toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
        }
        const int product = int(rng() % 2000);
        const qint64 label = 2000 + qint64(rng() % 90000);
        const qint64 price = label * 68 / 100;
        const int units = 1 + int(rng() % 20);
        // Sums the rounded price that the row prints, so the total matches the text exactly: a
        // label of 2001 gives a price of 1360, and 3 units add 4080.
        csv.cents += price * units;
        csv.bytes += "ÖRNEK DEPO " + QByteArray::number(i % 7) + ';' + day + ";ORN" +
                     QByteArray::number(i / 8).rightJustified(6, '0') + ";\"ÖRNEK ÜRÜN " +
                     QByteArray::number(product) + " TABLET\";27" +
                     QByteArray::number(product).rightJustified(11, '0') + ';' + QByteArray::number(units) +
                     ";0;" + money(label) + ';' + money(price) + ";10;" + due + '\n';
    }
    return csv;
}

}  // namespace davo::bench
