/*
 * Reads SGK invoices and bank statements from the text of PDF pages and checks the result field by
 * field. An invoice page gives one invoice or none, and repeated numbers across pages are reduced
 * to the first. A statement is first cut into records that begin with a date, from which the SGK
 * payments are then picked. Most tests feed plain text lines; the last one writes a real PDF and
 * extracts it again, to show that the extraction keeps the line layout these readers depend on.
 */
#include "sgk/sgk_pdf_reading.h"

#include <gtest/gtest.h>

#include "sgk/sgk_document_fixtures.h"
#include "utils/pdf_text.h"

using namespace davo;
using namespace davo::sgk_test;

namespace {

// Joins the lines as the extraction would deliver them, one text line per drawn line.
QString page(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

}  // namespace

TEST(SgkPdfReading, TurkishAmounts) {
    const struct {
        std::optional<QString> text;
        std::optional<double> expected;
    } cases[] = {
        {QString("1.234,56 TL"), 1234.56},
        {QString("₺ 12,5"), 12.5},
        {QString("-7"), -7},
        {QString("1.234"), 1234},
        {QString("2.125"), 2125},
        {QString("12,50 TL"), 12.5},
        {QString("12,50 try"), 12.5},
        {QString("1 234,56"), 1234.56},
        {QString("\u00A0999,00\u00A0"), 999},
        {QString("1234,56"), 1234.56},
        {QString("0,00"), 0},
        {QString("1234.56"), std::nullopt},
        {QString("12.5"), std::nullopt},
        {QString("2.5"), std::nullopt},
        {QString("1,234.56"), std::nullopt},
        {QString("12,50TL"), std::nullopt},  // glued currency is no word of its own
        {QString("TL"), std::nullopt},
        {QString(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // A point is accepted just as a thousands separator before three digits: "2.125" is 2125,
    // while "2.5" and "1234.56" are refused rather than read as decimals. Ordinary and
    // non-breaking spaces are ignored, and a missing text gives no amount.
    for (const auto& c : cases)
        EXPECT_EQ(parseTrAmount(c.text), c.expected) << c.text.value_or("<none>").toStdString();
}

// The figures all differ from one another, so a value read from the wrong line shows up as a
// mismatch.
TEST(SgkPdfReading, InvoicePageGivesEveryField) {
    const std::optional<ParsedInvoice> p = parseSgkInvoicePage(page(invoicePageLines()));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->invoiceNo, "SGK2025000000051");
    EXPECT_EQ(p->ettn, "0a1b2c3d-1111-4222-8333-444455556666");
    EXPECT_EQ(p->fileNo, "778899");
    EXPECT_EQ(p->period, "2025-03");
    EXPECT_EQ(p->groupText, "A GRUBU İLAÇ");
    EXPECT_EQ(p->invoiceDate, day(2025, 4, 10));
    EXPECT_EQ(p->prescriptionCount, 412);
    EXPECT_DOUBLE_EQ(p->prescriptionAmount, 123456.78);
    EXPECT_DOUBLE_EQ(p->serviceFee, 3210);
    EXPECT_DOUBLE_EQ(p->publicPriceTotal, 150000);
    EXPECT_DOUBLE_EQ(p->discount, 5000);
    EXPECT_DOUBLE_EQ(p->patientShare, 2500.5);
    EXPECT_DOUBLE_EQ(p->prescriptionTotalWithVat, 140000);
    EXPECT_DOUBLE_EQ(p->totalPayable, 118765.43);
    EXPECT_DOUBLE_EQ(p->examinationShareTotal, 310);
    EXPECT_DOUBLE_EQ(p->prescriptionShareTotal, 1020);
    EXPECT_FALSE(p->fromList);
}

TEST(SgkPdfReading, RequiredAndOptionalInvoiceParts) {
    const QStringList full = invoicePageLines();
    // Drops the lines that begin with the given text and keeps the rest, so one part is missing at
    // a time.
    auto without = [&full](const QString& start) {
        QStringList lines;
        for (const QString& l : full)
            if (!l.startsWith(start)) lines << l;
        return page(lines);
    };
    // Each of the three required parts missing: no invoice, whatever else is there.
    EXPECT_FALSE(parseSgkInvoicePage(without("Fatura No:")).has_value());
    EXPECT_FALSE(parseSgkInvoicePage(without("Toplam Ödenecek")).has_value());
    EXPECT_FALSE(parseSgkInvoicePage(without("412 Adet A GRUBU")).has_value());
    // Here the total line is present but its amount is in the English form, which counts as
    // missing.
    EXPECT_FALSE(parseSgkInvoicePage(page(invoicePageLines("SGK1", "1,234.00"))).has_value());

    // Optional parts missing: none or 0.
    QStringList minimal = {"Fatura No: SGK77", "3 Adet B Reçete Bedeli .. TL",
                           "Toplam Ödenecek Tutar 0,00 TL"};
    // The three lines are the required parts alone. The missing texts and dates come back as no
    // value, the missing amounts as 0.
    const std::optional<ParsedInvoice> p = parseSgkInvoicePage(page(minimal));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->totalPayable, 0);  // a total of 0,00 still makes an invoice
    EXPECT_FALSE(p->period.has_value());
    EXPECT_FALSE(p->invoiceDate.has_value());
    EXPECT_FALSE(p->ettn.has_value());
    EXPECT_FALSE(p->fileNo.has_value());
    EXPECT_EQ(p->prescriptionCount, 3);
    EXPECT_EQ(p->groupText, "B");
    EXPECT_EQ(p->serviceFee, 0);
    EXPECT_EQ(p->prescriptionAmount, 0);  // ".." is no amount
    minimal[1] = "99999999999 Adet B Reçete Bedeli 1,00 TL";
    const std::optional<ParsedInvoice> big = parseSgkInvoicePage(page(minimal));
    ASSERT_TRUE(big.has_value());
    // 99999999999 is above the int limit of 2147483647. The count falls back to 0, while the
    // invoice and its amount are kept.
    EXPECT_EQ(big->prescriptionCount, 0);  // no int holds it
    EXPECT_DOUBLE_EQ(big->prescriptionAmount, 1);
}

TEST(SgkPdfReading, FirstPageOfANumberWins) {
    // SGK2 appears on pages one and four with different totals, 10 and 30, and keeps the first.
    // The cover page between them gives nothing, and the order follows first appearance.
    const QList<ParsedInvoice> invoices = parseSgkInvoicePages(
        {page(invoicePageLines("SGK2", "10,00")), "kapak sayfası", page(invoicePageLines("SGK1", "20,00")),
         page(invoicePageLines("SGK2", "30,00"))});
    ASSERT_EQ(invoices.size(), 2);
    EXPECT_EQ(invoices[0].invoiceNo, "SGK2");
    EXPECT_DOUBLE_EQ(invoices[0].totalPayable, 10);
    EXPECT_EQ(invoices[1].invoiceNo, "SGK1");
}

TEST(SgkPdfReading, StatementRecordsPerPage) {
    const QStringList pages = {
        "EKSTRE\nTarih Açıklama\n"
        "05/03/2024 14:22\n"
        "\n"
        "05/03/2024\n"  // a date line after a date line continues the record
        "SGK   ÖDEMESİ\n"
        "12.500,00 48.900,10\n"
        "\n"
        "06/03/2024 KİRA -5.000,00 43.900,10\n"
        "07/03/2024 A 1,00 2,00",
        "devamı önceki sayfanın\n"  // dropped: records never span pages
        " 08/03/2024\tSGK 3,00 4,00\n",
    };
    // A date line opens a record only if the line before it, blank ones aside, was not a date line
    // too. That is why 07/03/2024 joins the record of 06/03/2024, while 06/03/2024 opens its own
    // after the amounts line. Runs of spaces and tabs become one space, and text before a page's
    // first date is dropped.
    EXPECT_EQ(sgkStatementRecords(pages),
              (QStringList{"05/03/2024 14:22 05/03/2024 SGK ÖDEMESİ 12.500,00 48.900,10",
                           "06/03/2024 KİRA -5.000,00 43.900,10 07/03/2024 A 1,00 2,00",
                           "08/03/2024 SGK 3,00 4,00"}));
}

// The amounts stand on a line of their own so that the next date line starts a new record; with
// everything on one line, neighbouring entries would merge.
TEST(SgkPdfReading, StatementPayments) {
    const QStringList pages = {page({
        "05/03/2024 SGK ÖDEMESİ SGK2024000123",
        "12.500,00 48.900,10",
        "06/03/2024 Sosyal Güvenlik Kurumu",  // mixed case: not taken
        "1.000,00 49.900,10",
        "07/03/2024 SGK TEK TUTAR",  // one amount only
        "3.000,00",
        "08/03/2024 SGK DÜZELTME",  // nothing arrived
        "0,00 49.900,10",
        "09/03/2024 SOSYAL GÜVENLİK KURUMU",
        "1234,56 51.134,66 84512 Gelen Havale",
        "10/03/2024 sgk katkı",
        "120,00 51.254,66 123456 EFT",
    })};
    // Six records go in and three payments come out: those of 5, 9 and 10 March. A record needs an
    // SGK mark, two amounts and a first amount above zero.
    const QList<ParsedPayment> payments = parseSgkStatement(pages);
    ASSERT_EQ(payments.size(), 3);

    EXPECT_EQ(payments[0].date, day(2024, 3, 5));
    // The first amount is the transfer and the second, 48.900,10, is the balance after it.
    EXPECT_DOUBLE_EQ(payments[0].amount, 12500);
    EXPECT_EQ(payments[0].invoiceNo, "SGK2024000123");
    EXPECT_FALSE(payments[0].receiptNo.has_value());
    // The description is the whole joined record, amounts included.
    EXPECT_EQ(payments[0].description, "05/03/2024 SGK ÖDEMESİ SGK2024000123 12.500,00 48.900,10");

    // An amount without thousands separators is read whole.
    EXPECT_DOUBLE_EQ(payments[1].amount, 1234.56);
    EXPECT_EQ(payments[1].receiptNo, "84512");
    EXPECT_FALSE(payments[1].invoiceNo.has_value());

    // Upper-casing "sgk" finds it; a receipt of six digits is read from its last five.
    EXPECT_DOUBLE_EQ(payments[2].amount, 120);
    EXPECT_EQ(payments[2].receiptNo, "23456");
}

TEST(SgkPdfReading, DocumentsWrittenAsPdfReadBack) {
    // The invoice and the statement share one document, so each reader also has to pass over the
    // other's page.
    const QByteArray pdf = pdfOfPages({invoicePageLines(), statementPageLines()});
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    // The extraction's layout the patterns rest on: one line of text per drawn line, in order.
    QStringList firstPage;
    for (const QString& l : pages[0].split('\n'))
        if (!l.trimmed().isEmpty()) firstPage << l.trimmed();  // the page ends in a form feed
    // If this fails, the cause is the extraction's layout and not the patterns, so it is checked
    // before any parsing.
    EXPECT_EQ(firstPage, invoicePageLines());

    // Both readers get all pages. The invoice reader finds one invoice, and the statement reader
    // takes no payment from the invoice page.
    const QList<ParsedInvoice> invoices = parseSgkInvoicePages(pages);
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_DOUBLE_EQ(invoices[0].totalPayable, 118765.43);
    EXPECT_EQ(invoices[0].groupText, "A GRUBU İLAÇ");
    const QList<ParsedPayment> payments = parseSgkStatement(pages);
    ASSERT_EQ(payments.size(), 2);
    EXPECT_EQ(payments[0].invoiceNo, "SGK2024000123");
    EXPECT_DOUBLE_EQ(payments[0].amount, 12500);
    EXPECT_EQ(payments[1].receiptNo, "84512");
    EXPECT_DOUBLE_EQ(payments[1].amount, 2000);
}
