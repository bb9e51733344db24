/*
 * Checks how exported pharmacy reports become typed rows: the choice of file format, the search
 * for the header row, the kind that follows from the header keys, and the reading of single cells.
 * Most tests go through import(), which runs each file through both the direct reader and the
 * table path and compares the outcomes, so a test on one file also guards the agreement of the
 * two. Input comes from fixture files, from small CSV texts, and from workbooks built in memory
 * with the spreadsheet writers. The last test feeds both paths with generated CSV files.
 */
#include "pharmacy/pharmacy_export_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>

#include "support/spreadsheet_writers.h"
#include "utils/xls_book.h"

using namespace davo;
using namespace davo::testing;

namespace {

// DAVO_PHARMACY_FIXTURES has to be a string literal defined by the build, since QStringLiteral
// works on literals at compile time.
const QString kFixtures = QStringLiteral(DAVO_PHARMACY_FIXTURES);
// The user messages are compared in full, so a change of wording in the reader has to be made here
// too.
const char* const kUnknown =
    "Dosya tanınamadı. Botanik'ten alınan stok, ürün, satış toplamı, giriş faturası ya da fatura listesi "
    "raporlarından biri olmalı.";
const char* const kTotals =
    "Bu rapor toplamları veriyor ama firma/ürün adı sütunu yok; hangi satırın kime ait olduğu anlaşılamıyor. "
    "Raporu ad sütunu görünür halde yeniden alın.";
const char* const kUnsupported = "Bu dosya türü desteklenmiyor. Excel (.xls, .xlsx) ya da CSV seçin.";

// ADD_FAILURE is used because the fatal macros return void and do not compile in a function with a
// result. After a failed open the caller gets an empty array and the test goes on.
QByteArray fixture(const QString& relative) {
    QFile f(kFixtures + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << relative.toStdString();
    return f.readAll();
}

// Every typed row of a parsed file in its stored form, behind the kind's name.
QVariantList rowsOf(const ParsedPharmacyFile& f) {
    // Each row is wrapped in a QVariant before it is appended. Appending the bare list would
    // splice its values into one flat list, and the borders between rows would no longer count in
    // the comparison.
    QVariantList rows{kindName(f.kind)};
    for (const ProductRow& r : f.products) rows << QVariant(r.toRow());
    for (const SaleRow& r : f.sales) rows << QVariant(r.toRow());
    for (const PurchaseRow& r : f.purchases) rows << QVariant(r.toRow());
    for (const InvoiceRow& r : f.invoices) rows << QVariant(r.toRow());
    for (const DepotMonthRow& r : f.depotMonths) rows << QVariant(r.toRow());
    for (const FactRow& r : f.facts) rows << QVariant(r.toRow());
    return rows;
}

// The import as the screen does it (straight from the bytes), checked against the table path
// (readPharmacyTable, then parseBotanikRows): the same rows, or the same failure.
ParsedPharmacyFile import(const QByteArray& bytes, const QString& name) {
    // Stays empty when the table path throws; the text of that failure is then kept for comparison
    // with the direct reader's.
    std::optional<ParsedPharmacyFile> table;
    QString tableFailure;
    try {
        table = parseBotanikRows(readPharmacyTable(bytes, name));
    } catch (const PharmacyImportException& e) {
        tableFailure = e.message();
    }
    try {
        ParsedPharmacyFile streamed = readPharmacyFile(bytes, name);
        // A mismatch is a non-fatal failure, so the caller still gets the streamed result and its
        // own checks run as well.
        EXPECT_TRUE(table.has_value()) << "the table path failed: " << tableFailure.toStdString();
        if (table) {
            EXPECT_EQ(rowsOf(streamed), rowsOf(*table));
        }
        return streamed;
    } catch (const PharmacyImportException& e) {
        // When only the direct reader fails, tableFailure is still empty and the comparison
        // reports it. The exception goes on to the caller, since importFailure() needs its
        // message.
        EXPECT_EQ(e.message(), tableFailure);
        throw;
    }
}

// Gives the message of a failed import. A successful import gives a marker text instead, so a test
// that expects a failure shows a readable difference rather than passing.
QString importFailure(const QByteArray& bytes, const QString& name) {
    try {
        import(bytes, name);
    } catch (const PharmacyImportException& e) {
        return e.message();
    }
    return QStringLiteral("(içe alındı)");
}

// Plain text has no signature to go by, so the .csv name is what selects the CSV reader. The text
// ends at its first NUL byte.
ParsedPharmacyFile csv(const char* text) {
    return import(QByteArray(text), QStringLiteral("r.csv"));
}

// Local midnight, the form in which the reader gives dates; a UTC midnight would compare unequal
// in other time zones.
QDateTime day(int y, int m, int d) {
    return QDate(y, m, d).startOfDay();
}

}  // namespace

TEST(PharmacyExportReader, EveryFixtureGivesItsKindRowsAndDateRange) {
    QFile f(kFixtures + QStringLiteral("/expected.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    // JSON that does not parse gives an empty object, and the loop below would then pass without
    // checking a single file.
    ASSERT_GE(all.size(), 40);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString name = it.key();
        const QJsonObject want = it.value().toObject();
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fixture(name);
        const QString error = want.value(QStringLiteral("error")).toString();
        // An entry has either an error or a kind with its row count and dates. The error "totals"
        // stands for the message about totals without names, and other error texts stand for the
        // unknown-report message.
        if (!error.isEmpty()) {
            EXPECT_EQ(importFailure(bytes, name),
                      QString::fromUtf8(error == QLatin1String("totals") ? kTotals : kUnknown));
            continue;
        }
        const ParsedPharmacyFile parsed = import(bytes, name);
        EXPECT_EQ(kindName(parsed.kind), want.value(QStringLiteral("kind")).toString());
        EXPECT_EQ(parsed.rowCount(), want.value(QStringLiteral("rows")).toInt());
        const auto range = parsed.dateRange();
        const QString start = want.value(QStringLiteral("start")).toString();
        // An entry without a start date means that the parsed file must have no date range at all.
        if (start.isEmpty()) {
            EXPECT_FALSE(range.has_value());
        } else {
            ASSERT_TRUE(range.has_value());
            EXPECT_EQ(range->first, QDate::fromString(start, Qt::ISODate).startOfDay());
            EXPECT_EQ(
                range->second,
                QDate::fromString(want.value(QStringLiteral("end")).toString(), Qt::ISODate).startOfDay());
        }
    }
}

// The same purchase report is read from an .xlsx and an .xls, so differences in how the two
// formats hold dates and numbers must be gone once the rows are typed.
TEST(PharmacyExportReader, TwoWritersOfOneReportGiveTheSameRows) {
    const ParsedPharmacyFile x =
        import(fixture(QStringLiteral("reports/alim_satirlari.xlsx")), QStringLiteral("a.xlsx"));
    const ParsedPharmacyFile b =
        import(fixture(QStringLiteral("reports/alim_satirlari.xls")), QStringLiteral("a.xls"));
    ASSERT_EQ(x.purchases.size(), b.purchases.size());
    for (int i = 0; i < x.purchases.size(); ++i) {
        EXPECT_EQ(x.purchases[i].date, b.purchases[i].date);
        EXPECT_EQ(x.purchases[i].dueDate, b.purchases[i].dueDate);
        EXPECT_EQ(x.purchases[i].barcode, b.purchases[i].barcode);
        // Prices may differ in the last bits between the two formats, which EXPECT_DOUBLE_EQ
        // allows (four units in the last place). Dates and barcodes have to match exactly.
        EXPECT_DOUBLE_EQ(x.purchases[i].purchasePrice, b.purchases[i].purchasePrice);
    }
    EXPECT_FALSE(x.purchases[4].dueDate.has_value());
    // Product cards carry their barcodes as 13-digit number cells.
    const ParsedPharmacyFile cards =
        import(fixture(QStringLiteral("reports/urun_kartlari.xls")), QStringLiteral("u.xls"));
    // Thirteen digits do not fit a 32-bit integer, and a default conversion of the double could
    // give an exponent form, so this pins the plain digits.
    EXPECT_EQ(cards.products[0].barcode, QStringLiteral("2700000010013"));
    const ParsedPharmacyFile stock =
        import(fixture(QStringLiteral("reports/stok_listesi.xlsx")), QStringLiteral("s.xlsx"));
    // Unset stock and known stock stay apart: the fourth product has no value, the fifth has one.
    EXPECT_FALSE(stock.products[3].stock.has_value());
    EXPECT_TRUE(stock.products[4].stock.has_value());
    // "Kâr" folds to "kar": the profit column is read.
    const ParsedPharmacyFile sales =
        import(fixture(QStringLiteral("reports/satis_tumu.xls")), QStringLiteral("t.xls"));
    EXPECT_GT(sales.sales[0].profit, 0);
}

TEST(PharmacyExportReader, FormatComesFromTheContentWhereItCan) {
    const QByteArray xlsx = fixture(QStringLiteral("reports/fatura_listesi.xlsx"));
    const QByteArray xls = fixture(QStringLiteral("reports/fatura_listesi.xls"));
    EXPECT_EQ(import(xlsx, QStringLiteral("Fatura.XLS")).invoices.size(), 8);  // "PK" in a .xls
    EXPECT_EQ(import(xlsx, QStringLiteral("fatura")).invoices.size(), 8);
    EXPECT_EQ(import(xls, QStringLiteral("fatura.csv")).invoices.size(), 8);  // a compound file named .csv
    EXPECT_EQ(import(xls, QStringLiteral("fatura.xlsx")).invoices.size(), 8);
    // An HTML table named .xls is refused rather than read as text, because neither its content
    // nor its name leads to a supported reader.
    EXPECT_EQ(importFailure("<html><table><tr><td>Barkod</td></tr></table></html>", QStringLiteral("r.xls")),
              QString::fromUtf8(kUnsupported));
    EXPECT_EQ(importFailure("barkod;fiyati;urunadi\n", QStringLiteral("r.pdf")),
              QString::fromUtf8(kUnsupported));
    // The bare letters PK under an unlisted extension are refused as unsupported, while the full
    // four-byte zip signature in the next case gets as far as the .xlsx reader and fails there.
    // The space after \x04 in that literal is needed, since the b of "broken" would otherwise be
    // taken as a hex digit.
    EXPECT_EQ(importFailure("PK", QStringLiteral("r.bin")), QString::fromUtf8(kUnsupported));
    // Reader failures reach the user with the reader's own message.
    EXPECT_EQ(importFailure("PK\x03\x04 broken", QStringLiteral("r.xls")),
              QStringLiteral("Dosya açılamadı; geçerli bir .xlsx değil."));
    // Record 0x002F is FILEPASS, which marks an encrypted BIFF workbook. Its presence is enough
    // for the password message, here with a body of six zero bytes.
    EXPECT_EQ(importFailure(compoundFile(workbookStream({}, biffRecord(0x002F, QByteArray(6, '\0')))),
                            QStringLiteral("r.xls")),
              QStringLiteral("Dosya parola korumalı; korumayı kaldırıp yeniden kaydedin."));
    // An empty workbook is an empty table, hence unknown.
    EXPECT_EQ(importFailure(compoundFile(workbookStream({BiffSheet{}})), QStringLiteral("r.xls")),
              QString::fromUtf8(kUnknown));
    EXPECT_EQ(importFailure(zipOf({{QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml({})}}),
                            QStringLiteral("r.xlsx")),
              QString::fromUtf8(kUnknown));
}

// An .xlsx goes into typed rows as its rows are read: the same sheet, rows and failures as its
// table (import() compares the two).
TEST(PharmacyExportReader, XlsxRowsAreTypedAsTheTableWouldBe) {
    // Inline strings spare the archive a shared strings part. Cells carry no reference, so their
    // order decides the column. The text is not escaped, so it must not contain < or &.
    auto rowXml = [](const QStringList& cells) {
        QByteArray out = "<row>";
        for (const QString& c : cells) out += "<c t=\"inlineStr\"><is><t>" + c.toUtf8() + "</t></is></c>";
        return out + "</row>";
    };
    const QByteArray header = rowXml({"Barkod", "Fiyatı", "Ürün Adı"});
    // Three titles and the header fill rows 1 to 4, so six of the twenty products lie within the
    // first ten rows and fourteen after them. That covers both sides of the header search limit.
    QByteArray titles, products;
    for (int i = 0; i < 3; ++i) titles += rowXml({"başlık " + QString::number(i)});
    for (int i = 0; i < 20; ++i)
        products += rowXml({"869" + QString::number(i), "1,5", "ad " + QString::number(i)});
    const QString sheet1 = QStringLiteral("xl/worksheets/sheet1.xml"),
                  sheet2 = QStringLiteral("xl/worksheets/sheet2.xml");
    // The first sheet with any row is read, and rows before and after the tenth alike.
    const ParsedPharmacyFile f =
        import(zipOf({{sheet1, worksheetXml({})}, {sheet2, worksheetXml(titles + header + products)}}),
               QStringLiteral("r.xlsx"));
    ASSERT_EQ(f.products.size(), 20);
    EXPECT_EQ(f.products[19].name, QStringLiteral("ad 19"));
    // A sheet whose rows are all empty is still the sheet: nothing typed, and the next one unread.
    EXPECT_EQ(
        importFailure(zipOf({{sheet1, worksheetXml("<row/>")}, {sheet2, worksheetXml(header + products)}}),
                      QStringLiteral("r.xlsx")),
        QString::fromUtf8(kUnknown));
    // A damaged part further down fails the import, with a header or without one.
    const QByteArray damaged = "<row>\n<c r=\"A1\"><v>1</c></row>";
    // The damaged row closes the cell while its value element is still open. The message has to be
    // the reader's own, so both the unknown-report text and the success marker are ruled out.
    const QString readerFailure = importFailure(
        zipOf({{sheet1, worksheetXml(titles + header + products + damaged)}}), QStringLiteral("r.xlsx"));
    EXPECT_NE(readerFailure, QString::fromUtf8(kUnknown));
    EXPECT_NE(readerFailure, QStringLiteral("(içe alındı)"));
    // Without a header the search has already failed by the tenth row, yet the damage comes in row
    // 24. Getting the same message means that reading goes on to the end before the file is called
    // unknown.
    EXPECT_EQ(
        importFailure(zipOf({{sheet1, worksheetXml(titles + products + damaged)}}), QStringLiteral("r.xlsx")),
        readerFailure);
}

TEST(PharmacyExportReader, HeaderSearchCoversTenRowsAndCsvDelimiterRules) {
    // CSV: blank lines are no rows, so a header under two titles and a blank line is row 3.
    EXPECT_EQ(csv("RAPOR\nTarih\n\nBarkod;Etiket Fiyatı;Stok\n1;2;3\n").kind, PharmacyDataKind::Stock);
    // nine puts the header in row 10, the last one searched, and ten puts it in row 11.
    QByteArray nine, ten;
    for (int i = 0; i < 9; ++i) nine += "başlık " + QByteArray::number(i) + "\n";
    ten = nine + "başlık 9\n";
    EXPECT_EQ(csv(nine + "Barkod;Fiyatı;Ürün Adı\n1;2;ad\n").rowCount(), 1);  // tenth row
    EXPECT_EQ(importFailure(ten + "Barkod;Fiyatı;Ürün Adı\n1;2;ad\n", QStringLiteral("r.csv")),
              QString::fromUtf8(kUnknown));  // eleventh row
    // In an .xls the empty sheet rows above the header count toward the ten.
    QByteArray header;
    const QStringList keys{QStringLiteral("Barkod"), QStringLiteral("Fiyatı"), QStringLiteral("Ürün Adı")};
    // Record rows count from zero, so 9 is the tenth row. Rows 0 to 8 have no records at all and
    // still use up nine of the ten.
    for (int c = 0; c < 3; ++c) header += labelRecord(9, quint16(c), keys[c]);
    const QByteArray xls9 = compoundFile(workbookStream({BiffSheet{header + labelRecord(10, 2, "ad")}}));
    EXPECT_EQ(import(xls9, QStringLiteral("r.xls")).rowCount(), 1);
    QByteArray shifted;
    // One row lower, in the eleventh, the same header is out of reach.
    for (int c = 0; c < 3; ++c) shifted += labelRecord(10, quint16(c), keys[c]);
    EXPECT_EQ(importFailure(compoundFile(workbookStream({BiffSheet{shifted}})), QStringLiteral("r.xls")),
              QString::fromUtf8(kUnknown));

    // Delimiter: one ";" and two "," splits at commas; two of each at semicolons.
    EXPECT_EQ(csv("Barkod,Fiyatı;,Ürün Adı\n1,2,ad\n").products.size(), 1);
    // Split at semicolons, the second header cell is "Fiyatı,,", whose commas fold away, and the
    // price "2,5" stays whole. Split at commas, "Barkod;Fiyatı" would be one cell and no product
    // header would be found.
    const ParsedPharmacyFile tie = csv("Barkod;Fiyatı,,;Ürün Adı\n1;2,5;ad\n");
    ASSERT_EQ(tie.products.size(), 1);
    EXPECT_EQ(tie.products[0].labelPrice, 2.5);
    // A comma header under a semicolon title line is found at the second try.
    EXPECT_EQ(csv("Rapor; şube; dönem\nBarkod,Fiyatı,Ürün Adı\n1,2,ad\n").products.size(), 1);

    // These total columns get a message of their own instead of the unknown-report one. With
    // Barkod and Top.Sat added, as in the next case, the file is a retail sales report.
    EXPECT_EQ(importFailure("Firma;Reç.Say;Net Sat.Top\nA;1;2\n", QStringLiteral("r.csv")),
              QString::fromUtf8(kTotals));
    EXPECT_EQ(csv("Firma;Barkod;Reç.Say;Net Sat.Top;Top.Sat\nA;1;1;2;3\n").kind,
              PharmacyDataKind::SalesRetail);
}

TEST(PharmacyExportReader, HeaderKeysFoldTurkishAndMarkedLetters) {
    // Folding lowers the case, turns Turkish and circumflexed letters into plain ones and drops
    // spaces, dots and apostrophes. The hyphen has to stay, because month columns are recognised
    // by keys such as 2024-01. A number cell gives its digits, 2024.0 becoming "2024".
    struct Case {
        QVariant cell;
        const char* key;
    } cases[] = {
        {QStringLiteral("ÜRÜN ADI"), "urunadi"},
        {QStringLiteral("Ürün Adı"), "urunadi"},
        {QStringLiteral("urun adi"), "urunadi"},
        {QStringLiteral("İLGİLİ ADI"), "ilgiliadi"},
        {QStringLiteral("Fat.No"), "fatno"},
        {QStringLiteral("KDV Oran"), "kdvoran"},
        {QStringLiteral("2024-01"), "2024-01"},
        {QStringLiteral("Kâr"), "kar"},
        {QStringLiteral("Kâr Toplamı"), "kartoplami"},
        {QStringLiteral("ÎÛÂ şğç"), "iuasgc"},
        {QStringLiteral("KDV'siz Tutar"), "kdvsiztutar"},
        {QVariant(), ""},
        {QVariant(2024.0), "2024"},
        {QVariant(qint64(7)), "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeHeader(c.cell), QString::fromUtf8(c.key)) << c.key;
}

TEST(PharmacyExportReader, KindRulesInOrder) {
    // Takes keys that are already folded. They go into a set, so neither the order of the columns
    // nor a repeated key can influence the kind.
    auto kind = [](std::initializer_list<const char*> keys) {
        QSet<QString> set;
        for (const char* k : keys) set.insert(QString::fromLatin1(k));
        return kindOf(set);
    };
    using K = PharmacyDataKind;
    // These keys also contain the three that make a product list in the next line, so the stock
    // rule has to be tried first.
    EXPECT_EQ(kind({"barkod", "etiketfiyati", "stok", "fiyati", "urunadi"}), K::Stock);
    EXPECT_EQ(kind({"barkod", "fiyati", "urunadi"}), K::Products);
    EXPECT_EQ(kind({"depoadi", "2024-01"}), K::DepotMonthly);
    // A month key needs two digits for the month; with 2024-1 the depot name alone decides
    // nothing.
    EXPECT_EQ(kind({"depoadi", "2024-1"}), std::nullopt);
    // The month column would also fit the depot table, but the invoice and purchase amount keys
    // take precedence.
    EXPECT_EQ(kind({"depoadi", "fatno", "alistutari", "2024-01"}), K::Purchases);
    // A yon key beside the monthly sales keys does not turn the report into transfers.
    EXPECT_EQ(kind({"ay", "kanal", "net", "maliyet", "barkod", "yon"}), K::SalesMonthly);
    EXPECT_EQ(kind({"ay", "yon", "barkod", "ilgili"}), K::Transfers);
    EXPECT_EQ(kind({"envanter", "birimmaliyet"}), K::Inventory);
    EXPECT_EQ(kind({"barkod", "recsayisi", "maliyettoplami", "satissayisi", "netsatistop"}), K::SalesAll);
    EXPECT_EQ(kind({}), std::nullopt);
}

TEST(PharmacyExportReader, CellReaders) {
    // A comma makes the number Turkish: dots are dropped and the comma becomes the decimal point,
    // so "1.234,56" is 1234.56 but "1,234.56" is 1.23456. Without a comma the dot is the decimal
    // point and "1.234" stays 1.234. Text that is no number gives 0, as do a second comma and
    // "inf", which Qt's own conversion would accept.
    struct Num {
        QVariant cell;
        double value;
    } nums[] = {{QStringLiteral("1.234,56"), 1234.56},
                {QStringLiteral("1,234.56"), 1.23456},
                {QStringLiteral("12.5"), 12.5},
                {QStringLiteral("1.234"), 1.234},
                {QStringLiteral("-12,5"), -12.5},
                {QStringLiteral("1.2,3"), 12.3},
                {QStringLiteral("1,5e3"), 1500},
                {QStringLiteral("1,2,3"), 0},
                {QStringLiteral("%18"), 0},
                {QStringLiteral("12 TL"), 0},
                {QStringLiteral(" 7 "), 7},
                {QStringLiteral("1e3"), 1000},
                {QStringLiteral("inf"), 0},
                {QStringLiteral(""), 0},
                {QVariant(7), 7},
                {QVariant(2.5), 2.5},
                {QVariant(), 0}};
    for (const Num& n : nums) EXPECT_DOUBLE_EQ(numOf(n.cell), n.value) << n.cell.toString().toStdString();

    // Whole doubles are written without a fraction or exponent, which keeps barcodes and invoice
    // numbers from number cells usable as text. Other doubles give their short form, 0.1 and not a
    // long binary expansion.
    struct Text {
        QVariant cell;
        const char* text;
    } texts[] = {{QVariant(250.0), "250"},
                 {QVariant(8690000000001.0), "8690000000001"},
                 {QVariant(0.1), "0.1"},
                 {QVariant(-2.5), "-2.5"},
                 {QStringLiteral("  ad  "), "ad"},
                 {QVariant(qint64(12)), "12"},
                 {QVariant(), ""}};
    for (const Text& t : texts) EXPECT_EQ(textOf(t.cell), QString::fromUtf8(t.text)) << t.text;

    // Times are dropped, and days or months out of range roll over instead of failing.
    // "31.02.2024" is two days past 29 February, hence 2 March. In "99.99.2024" month 99 is March
    // 2032, and day 99 counted from there is 7 June. Day 0 is the last day of the month before.
    // Year 0 and two-digit years give no date.
    struct Date {
        QVariant cell;
        // Serial day numbers count as dates only strictly between 20000 and 80000, whether they
        // come as text or as a number: 20000 and 80000 give nothing, 20000.5 and 79999 do. This
        // keeps small numbers and large amounts from turning into dates.
        std::optional<QDateTime> date;
    } dates[] = {
        {QStringLiteral("05.01.2024 14:30"), day(2024, 1, 5)},
        {QStringLiteral("5/1/2024"), day(2024, 1, 5)},
        {QStringLiteral("05-01-2024"), day(2024, 1, 5)},
        {QStringLiteral("2024-1-5"), day(2024, 1, 5)},
        {QStringLiteral("2024-01-05T10:00:00"), day(2024, 1, 5)},
        {QStringLiteral("45292"), day(2024, 1, 1)},
        {QVariant(45292.0), day(2024, 1, 1)},
        {QVariant(qint64(45292)), day(2024, 1, 1)},
        {QStringLiteral("19999"), std::nullopt},
        {QStringLiteral("20000"), std::nullopt},
        {QVariant(80000.0), std::nullopt},
        {QVariant(20000.5), excelSerialToDate(20000.5)},
        {QVariant(79999.0), excelSerialToDate(79999)},
        {QStringLiteral("31.02.2024"), day(2024, 3, 2)},
        {QStringLiteral("15.13.2024"), day(2025, 1, 15)},
        {QStringLiteral("00.03.2024"), day(2024, 2, 29)},
        {QStringLiteral("99.99.2024"), day(2032, 6, 7)},
        {QStringLiteral("2024-00-10"), day(2023, 12, 10)},
        {QStringLiteral("01.01.0000"), std::nullopt},
        {QStringLiteral("5.1.24"), std::nullopt},
        {QStringLiteral("Ocak 2024"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Date& d : dates) EXPECT_EQ(dateOf(d.cell), d.date) << d.cell.toString().toStdString();
}

TEST(PharmacyExportReader, ColumnParsingKeepsAndDropsRowsByKind) {
    // Two columns folding to "barkod": the first one is read.
    const ParsedPharmacyFile dup = csv("Barkod;Ürün Adı;BARKOD;Fiyatı\n111;ad;222;1\n");
    EXPECT_EQ(dup.products[0].barcode, QStringLiteral("111"));

    const ParsedPharmacyFile stock =
        csv("Barkod;Ürün Adı;Etiket "
            "Fiyatı;Stok\n;250;1;2\n9;250;1;2\n8;boş;1;\n7;abc;1;abc\n6;eksi;1;-3\n;1.234,50;;\n");
    // Six rows give four. Of the two named 250, which differ only in the barcode, one stays. The
    // last row goes too: it has no barcode and its name is the number 1.234,50.
    ASSERT_EQ(stock.products.size(), 4);
    EXPECT_EQ(stock.products[0].name, QStringLiteral("250"));
    EXPECT_FALSE(stock.products[1].stock.has_value());
    // An empty stock cell means unknown, but a text that is no number is read as 0. Negative stock
    // is kept as it is.
    EXPECT_EQ(stock.products[2].stock, 0.0);
    EXPECT_EQ(stock.products[3].stock, -3.0);
    // A file with no stock column leaves the stock unset as well, rather than at 0.
    EXPECT_FALSE(csv("Barkod;Fiyatı;Ürün Adı\n1;2;ad\n").products[0].stock.has_value());

    const ParsedPharmacyFile rx =
        csv("Barkod;Ürün Adı;Reç.Sayısı;Top.Adet;Sat.Toplamı;Satış Toplamı;Maliyet Toplamı;Kâr Toplamı;Firma "
            "Adı\n"
            "1;ad;2;3;100;90;70;20;F\n;;1;1;1;1;1;1;F\n");
    // The second row has neither barcode nor name and is dropped, although its amounts are filled.
    ASSERT_EQ(rx.sales.size(), 1);
    // Two similar headers feed different fields: Sat.Toplamı is the gross amount and Satış Toplamı
    // the net one. In this kind Firma Adı is not read, so firm stays empty.
    EXPECT_EQ(rx.sales[0].gross, 100.0);
    EXPECT_EQ(rx.sales[0].net, 90.0);
    EXPECT_EQ(rx.sales[0].profit, 20.0);
    EXPECT_EQ(rx.sales[0].firm, QString());

    const ParsedPharmacyFile buy =
        csv("Depo Adı;Fat.Tar.;Fat.No;Ürün Adı;Barkod;Adet;Alış Tutarı;Vade Tar.\n"
            "D;;F1;ad;1;1;10;\nD;02.01.2024;F1;ad;1;1;10;\nD;03.01.2024;F1;;;1;10;01.03.2024\n"
            "D;45300;F2;;5;2;1.234,56;01.03.2024\n");
    // The first row has no date and the third has neither barcode nor name, so both go. The fourth
    // stays because a barcode alone is enough, and its serial 45300 is eight days after 45292,
    // hence 9 January.
    ASSERT_EQ(buy.purchases.size(), 2);
    EXPECT_FALSE(buy.purchases[0].dueDate.has_value());
    EXPECT_EQ(buy.purchases[1].date, day(2024, 1, 9));
    EXPECT_EQ(buy.purchases[1].dueDate, day(2024, 3, 1));
    EXPECT_DOUBLE_EQ(buy.purchases[1].purchasePrice, 1234.56);
    // The range is built from invoice dates; the due date of 1 March does not stretch it.
    EXPECT_EQ(buy.dateRange(), std::make_pair(day(2024, 1, 2), day(2024, 1, 9)));

    const ParsedPharmacyFile inv =
        csv("Fatura No;Fatura Tarihi;İlgili Adı;Toplam Tutar\n;01.02.2024;X;5\nF1;01.02.2024;X;5\nF2;;X;5\n");
    // An invoice needs both a number and a date, and the first and last rows each lack one of
    // them.
    ASSERT_EQ(inv.invoices.size(), 1);
    EXPECT_EQ(inv.invoices[0].party, QStringLiteral("X"));

    const ParsedPharmacyFile depot = csv("Depo Adı;2024-01;2024-02;Toplam\nD1;0;1.500,00;1500\n;5;5\nD2;7\n");
    // Each month column becomes a row of its own, except where the amount is 0. D1 gives only
    // February, since Toplam is no month, the row without a depot is dropped, and the short D2 row
    // gives January alone.
    ASSERT_EQ(depot.depotMonths.size(), 2);
    EXPECT_EQ(depot.depotMonths[0].month, QStringLiteral("2024-02"));
    EXPECT_EQ(depot.depotMonths[0].amount, 1500.0);
    EXPECT_EQ(depot.depotMonths[1].depot, QStringLiteral("D2"));
    EXPECT_FALSE(depot.dateRange().has_value());

    const ParsedPharmacyFile monthly =
        csv("ay;kanal;barkod;adet;net;maliyet;islem\n2024-02;R;1;1;1;1;1\n;R;2;1;1;1;1\n2024-01;P;3;2;2;2;2\n"
            "2024-03;P;3;2;2;2;2\n");
    EXPECT_EQ(monthly.facts.size(), 3);
    // The rows are out of order and the one without a month is dropped. The range runs from the
    // first day of the earliest month to the last day of the latest, so 2024-03 ends on 31 March.
    EXPECT_EQ(monthly.dateRange(), std::make_pair(day(2024, 1, 1), day(2024, 3, 31)));
    const ParsedPharmacyFile daily =
        csv("tarih;kanal;islem;tutar;nakit;kart\n2024-01-05;R;1;2;1;1\n2024-01-03;R;1;2;1;1\n");
    EXPECT_EQ(daily.dateRange(), std::make_pair(day(2024, 1, 3), day(2024, 1, 5)));
    const ParsedPharmacyFile hourly = csv("yil;kanal;gun;saat;islem;tutar\n2024;R;;;3;4\n");
    // Day and hour are joined with a hyphen into one text, so two empty cells leave just the
    // hyphen.
    EXPECT_EQ(hourly.facts[0].text3, QStringLiteral("-"));
    // Transfers carry a month too, but give no date range.
    EXPECT_FALSE(csv("ay;yon;barkod;adet;tutar\n2024-01;Giden;1;2;3\n").dateRange().has_value());
}

TEST(PharmacyExportReader, FactRowsFromNumberCellsAndBlankRows) {
    // Through an .xls: a year as a number cell reads as its digits, an all-blank row is dropped.
    QByteArray cells;
    const QStringList head{"yil", "kanal", "gun", "saat", "islem", "tutar"};
    for (int c = 0; c < head.size(); ++c) cells += labelRecord(0, quint16(c), head[c]);
    // The year is a double in the file and must not come out as "2024.0". Day 1 and hour 9 join to
    // "1-9".
    cells += numberRecord(1, 0, 2024) + labelRecord(1, 1, "R") + numberRecord(1, 2, 1) +
             numberRecord(1, 3, 9) + numberRecord(1, 4, 12) + numberRecord(1, 5, 1234.5);
    // A cell with a single space counts as blank, so this row must not become a second fact.
    cells += labelRecord(2, 1, " ");
    const ParsedPharmacyFile f =
        import(compoundFile(workbookStream({BiffSheet{cells}})), QStringLiteral("s.xls"));
    ASSERT_EQ(f.facts.size(), 1);
    EXPECT_EQ(f.facts[0].text1, QStringLiteral("2024"));
    EXPECT_EQ(f.facts[0].text3, QStringLiteral("1-9"));
    EXPECT_EQ(f.facts[0].num2, 1234.5);
}

// No expected rows are written down here: import() compares the two paths on each generated file,
// and this test only supplies the variety.
TEST(PharmacyExportReader, StreamedCsvRowsEqualTheTablePathOnGeneratedFiles) {
    // Cells that tell readers apart: Turkish and plain numbers, dates of every form, blanks,
    // padding, quotes, delimiters and line breaks inside quoted cells, Turkish letters.
    const QStringList values{"",
                             " ",
                             "ÖRNEK ÜRÜN 12 TABLET",
                             "1.234,56",
                             "-12,5",
                             "12.5",
                             "1e3",
                             "%18",
                             "05.01.2024",
                             "2024-1-5",
                             "45292",
                             "31.02.2024",
                             "  ad  ",
                             "şığüöç İI",
                             "a\"b",
                             "\"",
                             "x;y",
                             "x,y",
                             "satır\nsonu",
                             "satır\r\nsonu",
                             "\r",
                             QString(QChar(0x00A0)),
                             "2024-01",
                             "R",
                             "Reçeteli",
                             "0",
                             "8690000000001"};
    const QList<QStringList> headers{
        {"Depo Adı", "Fat.Tar.", "Fat.No", "Ürün Adı", "Barkod", "Adet", "MF", "Etiket Fiy.", "Alış Tutarı",
         "KDV Oran", "Vade Tar."},
        {"Barkod", "Ürün Adı", "Firma", "Ürün Tipi", "Etiket Fiyatı", "KDV", "Etkin", "ATC", "Kategori",
         "Stok"},
        {"Barkod", "Ürün Adı", "Firma Adı", "Ürün Tip Adı", "Satış Sayısı", "Sat.Adet Top", "Satış Toplamı",
         "Net Satış Top", "Maliyet", "Kâr"},
        {"Fatura No", "Fatura Tarihi", "İlgili Tip", "İlgili Adı", "Etiket Tutarı", "MF Tutarı",
         "KDV'siz Tutar", "KDV Tutar", "Toplam Tutar"},
        {"Depo Adı", "2024-01", "2024-02", "Toplam", "2024-03"},
        {"ay", "kanal", "barkod", "adet", "net", "maliyet", "islem"},
        {"yil", "kanal", "gun", "saat", "islem", "tutar"},
        {"miad", "barkod", "adet"},
    };
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing file
    // comes up again on the next run. Plain modulo is used because the results of the standard
    // distributions differ between libraries.
    std::mt19937 rng(114);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int files = 0;
    for (const QStringList& header : headers) {
        for (int round = 0; round < 40; ++round) {
            const QChar delimiter = pick(3) == 0 ? QChar(u',') : QChar(u';');
            const char* const breaks[] = {"\n", "\r\n", "\r"};
            // Quotes a cell where the delimiter, a quote or a line break requires it, doubling
            // inner quotes, and about one in eight of the others without need. The line break is
            // drawn per line, so one file can mix all three forms.
            auto line = [&](const QStringList& cells) {
                QStringList out;
                for (const QString& c : cells) {
                    const bool needs =
                        c.contains(delimiter) || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r');
                    if (needs || pick(8) == 0)
                        out << u'"' + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
                    else
                        out << c;
                }
                return out.join(delimiter) + QString::fromLatin1(breaks[pick(3)]);
            };
            QString text;
            if (pick(3) == 0) text += line({QStringLiteral("RAPOR"), QStringLiteral("dönem")});
            if (pick(3) == 0) text += QStringLiteral("\n");
            text += line(header);
            const int rows = pick(30);
            for (int r = 0; r < rows; ++r) {
                QStringList cells;
                // Rows run from two cells short of the header to two beyond it; under the eleven
                // purchase columns that is 9 to 13 cells.
                const int width = std::max(0, int(header.size()) - 2 + pick(5));
                for (int c = 0; c < width; ++c) cells << values.at(pick(int(values.size())));
                text += line(cells);
                if (pick(10) == 0) text += QStringLiteral("\n");
            }
            // After "\r\n" only the "\n" goes, so such a file ends in a lone "\r".
            if (pick(2) == 0) text.chop(1);  // no line break after the last row
            QByteArray bytes = text.toUtf8();
            if (pick(5) == 0) bytes.prepend("\xEF\xBB\xBF");
            // The upper bound lets the two bytes land at the very end as well. They can also split
            // a multi-byte letter or the byte order mark, and both paths have to decode the result
            // alike.
            if (pick(5) == 0)
                bytes.insert(pick(int(bytes.size()) + 1), "\xDD\xFE");  // not UTF-8: Windows-1254
            // Prints the whole generated file along with a mismatch, so that it can be reproduced.
            SCOPED_TRACE(bytes.toStdString());
            try {
                import(bytes, QStringLiteral("rapor.csv"));
                ++files;
            } catch (const PharmacyImportException&) {
                // A failure is compared inside import().
            }
        }
    }
    // Eight headers with forty rounds each make 320 files. Failed imports compare messages only,
    // so without this floor the test could pass while hardly comparing rows.
    EXPECT_GT(files, 200);
}
