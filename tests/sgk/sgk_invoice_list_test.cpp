/*
 * Turns SGK invoice lists, given as CSV text, table rows or .xlsx bytes, into parsed invoices and
 * checks the steps on the way. The CSV tests cover the choice of delimiter, the search for the
 * header row, the mapping of columns to fields and the reading of periods and dates. Workbook
 * tests build small zip archives in memory and check shared and inline strings, stored numbers and
 * absent cells. Most results are compared by invoice number, since a row without a usable number
 * or total drops out of the list.
 */
#include "sgk/sgk_invoice_list.h"

#include <gtest/gtest.h>

#include "support/spreadsheet_writers.h"
#include "utils/xlsx_book.h"

using namespace davo;
using namespace davo::testing;

namespace {

// Reduces a result to its invoice numbers in order, which shows at once what rows were kept.
QStringList numbers(const QList<ParsedInvoice>& invoices) {
    QStringList out;
    for (const ParsedInvoice& p : invoices) out << p.invoiceNo;
    return out;
}

// Returns the message of the XlsxException, or the marker "(okundu)" if the bytes were read, so
// that a missing exception shows up as a text mismatch. Exceptions of other types pass through and
// fail the test.
QString xlsxFailure(const QByteArray& bytes) {
    try {
        parseSgkXlsx(bytes);
    } catch (const XlsxException& e) {
        return e.message();
    }
    return QStringLiteral("(okundu)");
}

QByteArray sheet(const QByteArray& rows) {
    return worksheetXml(rows);
}

}  // namespace

// The header omits the service fee and the prescription amount, and the quoted cell contains the
// delimiter itself, so splitting has to respect quotes.
TEST(SgkInvoiceList, CsvRowsBecomeListInvoicesWithIdentifiersAndTotal) {
    const QString csv = QStringLiteral(
        "\xFEFF"
        "Fatura No;ETTN;Döküm No;Dönem;Fatura Tarihi;Toplam Ödenecek Tutar;Açıklama;Reçete Sayısı\r\n"
        "SGK2025000000051;0a1b2c3d-0000-4000-8000-123456789abc;778899;2025/3;31.03.2025;12.345,67 TL;"
        "\"A GRUBU; İLAÇ\";412\r\n"
        ";;;;;1.000,00;;\r\n"                        // no invoice number
        "SGK2025000000052;;;;15-04-2025;0,00;;\r\n"  // zero total
        "SGK2025000000053;;;;;-5,00;;\r\n"           // negative total
        "SGK2025000000054;;;;;1234.56;;\r\n"         // a decimal point is no Turkish amount
        "SGK2025000000055;;;;2025-04-30;1234;B grubu;on iki\r\n");
    const QList<ParsedInvoice> list = parseSgkCsv(csv);
    // Six rows go in and two come out. The four others lack a number or have a total that is zero,
    // negative or unreadable; a bad row is dropped without stopping the rest.
    ASSERT_EQ(numbers(list), (QStringList{"SGK2025000000051", "SGK2025000000055"}));

    const ParsedInvoice& a = list[0];
    EXPECT_TRUE(a.fromList);
    EXPECT_EQ(a.ettn, "0a1b2c3d-0000-4000-8000-123456789abc");
    EXPECT_EQ(a.fileNo, "778899");
    EXPECT_EQ(a.period, "2025-03");
    EXPECT_EQ(a.invoiceDate, QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    // The points group thousands, the comma marks decimals and the currency word is ignored:
    // "12.345,67 TL" gives 12345.67.
    EXPECT_DOUBLE_EQ(a.totalPayable, 12345.67);
    EXPECT_EQ(a.groupText, "A GRUBU; İLAÇ");
    EXPECT_EQ(a.prescriptionCount, 412);
    // A figure without a column stays 0, which a later comparison with a stored invoice takes as
    // not given.
    EXPECT_EQ(a.serviceFee, 0);
    EXPECT_EQ(a.prescriptionAmount, 0);

    const ParsedInvoice& b = list[1];
    EXPECT_FALSE(b.ettn.has_value());
    EXPECT_FALSE(b.fileNo.has_value());
    EXPECT_EQ(b.period, "2025-04");  // from the date
    EXPECT_DOUBLE_EQ(b.totalPayable, 1234);
    // "on iki" is no number, so the count falls back to 0, but the row is kept because its number
    // and total are sound.
    EXPECT_EQ(b.prescriptionCount, 0);
}

TEST(SgkInvoiceList, DelimiterComesFromSepLineOrTheBestScore) {
    const struct {
        const char* name;
        QString text;
        QStringList expected;
    } cases[] = {
        {"sep line after a byte-order mark",
         QStringLiteral("\xFEFFsep=;\nFatura No;Tutar\nSGK1;10,50\n"),
         {"SGK1"}},
        {"semicolons with decimal commas",
         QStringLiteral("Fatura No;Tutar;Açıklama\nSGK1;1.234,50;x\nSGK2;7,25;y\n"),
         {"SGK1", "SGK2"}},
        {"commas with quoted amounts",
         QStringLiteral("Fatura No,Tutar\nSGK1,\"1.234,50\"\nSGK2,\"7,25\"\n"),
         {"SGK1", "SGK2"}},
        {"tabs", QStringLiteral("Fatura No\tTutar\nSGK1\t1.234,50\n"), {"SGK1"}},
        {"pipes", QStringLiteral("Fatura No|Tutar\nSGK1|99\n"), {"SGK1"}},
        // One comma and one semicolon score the same: the comma is tried first and wins, so the
        // header is one cell and no table is found.
        {"a tie goes to the comma", QStringLiteral("Fatura No;Tutar\nSGK1,5\n"), {}},
        {"a text without any delimiter is one column", QStringLiteral("Fatura No\nSGK1\n"), {}},
        {"empty text", QString(), {}},
    };
    // Decimal commas compete with semicolons. In the second case each of the three lines has two
    // semicolons, while just the two amounts add one comma each, so the semicolon must score
    // higher. An empty expected list means that no table was found, not that an error was raised.
    for (const auto& c : cases) EXPECT_EQ(numbers(parseSgkCsv(c.text)), c.expected) << c.name;
}

TEST(SgkInvoiceList, HeaderIsFoundWithinTheFirstTenRows) {
    // Builds a table with the given number of title rows above the header, so titleRows is also
    // the header's zero-based row index.
    auto table = [](int titleRows) {
        CellTable t;
        for (int i = 0; i < titleRows; ++i) t.append(CellRow{QStringLiteral("Başlık %1").arg(i)});
        t.append(CellRow{QStringLiteral("Fatura No"), QStringLiteral("Tutar (TL)")});
        t.append(CellRow{QStringLiteral("SGK9"), QStringLiteral("10,00")});
        return t;
    };
    // The unit in "Tutar (TL)" must not keep the column from being recognised as the total.
    EXPECT_EQ(numbers(parseSgkRows(table(2))), QStringList{"SGK9"});
    EXPECT_EQ(numbers(parseSgkRows(table(9))), QStringList{"SGK9"});  // header is row 9
    EXPECT_TRUE(parseSgkRows(table(10)).isEmpty());                   // row 10 is too late
    // A header without rows beneath it gives an empty list.
    EXPECT_TRUE(parseSgkRows({CellRow{QStringLiteral("Fatura No"), QStringLiteral("Tutar")}}).isEmpty());
    // Lines of empty cells are no rows at all in a CSV file.
    EXPECT_EQ(numbers(parseSgkCsv(QStringLiteral("Liste\n;\n;\nFatura No;Tutar\nSGK3;1\n"))),
              QStringList{"SGK3"});
}

TEST(SgkInvoiceList, HeaderMapTakesTheLeftmostColumnPerField) {
    const SgkHeaderMap map = mapSgkCsvHeader(QStringList{
        "", "Tutar (TL)", "Toplam Ödenecek Tutar", "FATURA NUMARASI", "Fatura No", "Reçete Sayısı", "Adet",
        "Fatura Dönemi", "Düzenleme Tarihi", "Döküm No", "ETTN", "Reçete Grubu", "Reçete Adedi"});
    // Two columns can serve as the total; index 1 wins because it stands further left, even though
    // index 2 has the fuller name.
    EXPECT_EQ(map.value(SgkListField::total), 1);
    EXPECT_EQ(map.value(SgkListField::invoiceNo), 3);
    EXPECT_EQ(map.value(SgkListField::count), 5);
    // "faturadonemi" begins with "fatura" but not with any invoice-number name: it is the period.
    EXPECT_EQ(map.value(SgkListField::period), 7);
    EXPECT_EQ(map.value(SgkListField::date), 8);
    EXPECT_EQ(map.value(SgkListField::fileNo), 9);
    EXPECT_EQ(map.value(SgkListField::ettn), 10);
    EXPECT_EQ(map.value(SgkListField::group), 11);
    // Thirteen columns give eight fields: the empty heading and the four later duplicates at 2, 4,
    // 6 and 12 are left out.
    EXPECT_EQ(map.size(), 8);
    // Absent workbook cells read as empty.
    EXPECT_EQ(mapSgkCsvHeader(CellRow{QVariant(), QStringLiteral("Belge No")}).value(SgkListField::invoiceNo),
              1);
    // Names are compared in this reduced form: lower case, Turkish letters turned into plain ones,
    // spaces and brackets removed.
    EXPECT_EQ(normalizeSgkHeader(QStringLiteral("İŞLEM Tarihi (gün)")), "islemtarihigun");
}

TEST(SgkInvoiceList, PeriodFromItsCellOrTheDate) {
    const QDateTime march = QDateTime(QDate(2024, 3, 9), QTime(0, 0));
    const struct {
        QString text;
        std::optional<QDateTime> date;
        std::optional<QString> expected;
    } cases[] = {
        {"2024/3", std::nullopt, QString("2024-03")},
        {" 2024-11 ", std::nullopt, QString("2024-11")},
        {"Dönem 2024.7", std::nullopt, QString("2024-07")},
        {"2024-13", std::nullopt, QString("2024-13")},  // any month number is taken
        {"03/2024", march, QString("2024-03")},         // no match: from the date
        {"03/2024", std::nullopt, std::nullopt},
        {"", march, QString("2024-03")},
        {"", std::nullopt, std::nullopt},
    };
    // The cell comes first and the date is the fallback. "2024/3" is padded to "2024-03", so
    // periods can be compared as text. With neither a match nor a date the result is empty rather
    // than an error.
    for (const auto& c : cases) EXPECT_EQ(sgkListPeriod(c.text, c.date), c.expected) << c.text.toStdString();
}

TEST(SgkInvoiceList, FlexibleDates) {
    const auto local = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const struct {
        QString text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"05.03.2024", local(2024, 3, 5)},
        {"5/3-2024 14:00", local(2024, 3, 5)},
        {"31.02.2024", local(2024, 3, 2)},  // rolls over
        {"01.13.2024", local(2025, 1, 1)},
        {"2024-03-05", local(2024, 3, 5)},
        {"20240305", local(2024, 3, 5)},
        {"2024-03-05T10:30:00", QDateTime(QDate(2024, 3, 5), QTime(10, 30))},
        {"2024-03-05T10:30:00Z", QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC)},
        {"45366", std::nullopt},  // a spreadsheet serial
        {"   ", std::nullopt},
        {"Mart 2024", std::nullopt},
    };
    // Days and months beyond their range are carried on: February 2024 has 29 days, so 31.02
    // becomes 2 March, and month 13 of 2024 becomes January 2025. The time after a dotted date is
    // dropped, while an ISO text keeps its time and its UTC mark.
    for (const auto& c : cases) EXPECT_EQ(parseFlexibleDate(c.text), c.expected) << c.text.toStdString();
}

TEST(SgkInvoiceList, WorkbookIsReadFromTheFirstSheetWithInvoices) {
    const QByteArray shared = sharedStringsXml(
        "<si><t>Fatura No</t></si><si><t>Toplam Ödenecek Tutar</t></si>"
        "<si><t>SGK2025000000051</t></si><si><t>Dönem</t></si>");
    // sheet10 comes before sheet2 and holds only a title; sheet2 holds the list: shared and inline
    // strings, a stored number for the total, an absent invoice-number cell and a date serial.
    const QByteArray titleOnly =
        sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Özet</t></is></c></row>");
    // Row 3 has a total and a period but no cell in column A. Its cells must be placed by their
    // references, or 99 would slide into the invoice-number column.
    const QByteArray list = sheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>3</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>Fatura Tarihi</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>1234.5</v></c>"
        "<c r=\"C2\" t=\"inlineStr\"><is><t>2025/3</t></is></c><c r=\"D2\"><v>45366</v></c></row>"
        "<row r=\"3\"><c r=\"B3\"><v>99</v></c><c r=\"C3\" t=\"inlineStr\"><is><t>2025/3</t></is></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>SGK2025000000052</t></is></c>"
        "<c r=\"B4\" t=\"inlineStr\"><is><t>2.500,25</t></is></c></row>");
    const QByteArray bytes = zipOf({{"xl/worksheets/sheet10.xml", titleOnly},
                                    {"xl/worksheets/sheet2.xml", list},
                                    {"xl/sharedStrings.xml", shared}});
    const QList<ParsedInvoice> read = parseSgkXlsx(bytes);
    ASSERT_EQ(numbers(read), (QStringList{"SGK2025000000051", "SGK2025000000052"}));
    // A numeric cell holds 1234.5 with a decimal point and is taken as a number, although the same
    // form written as text in a CSV is refused as an amount.
    EXPECT_DOUBLE_EQ(read[0].totalPayable, 1234.5);
    EXPECT_EQ(read[0].period, "2025-03");
    // The serial 45366 gives no date, so this row's period comes from its own cell "2025/3".
    EXPECT_FALSE(read[0].invoiceDate.has_value());
    EXPECT_DOUBLE_EQ(read[1].totalPayable, 2500.25);
    // With neither a period cell nor a date there is nothing to derive the period from.
    EXPECT_FALSE(read[1].period.has_value());

    // A valid workbook without an invoice table is an empty result; exceptions are kept for files
    // that are no workbook.
    EXPECT_TRUE(parseSgkXlsx(zipOf({{"xl/worksheets/sheet1.xml", titleOnly}})).isEmpty());
}

TEST(SgkInvoiceList, WorkbookFailuresCarryTheirMessages) {
    // The first input is CSV text, which does not open as an archive. The second opens but
    // contains no worksheet, and gets a message of its own.
    EXPECT_EQ(xlsxFailure("Fatura No;Tutar\nSGK1;5\n"), "Dosya açılamadı; geçerli bir .xlsx değil.");
    EXPECT_EQ(xlsxFailure(zipOf({{"xl/workbook.xml", "<workbook/>"}})),
              "Bu dosya bir Excel çalışma kitabı gibi görünmüyor (.xlsx bekleniyor).");
}
