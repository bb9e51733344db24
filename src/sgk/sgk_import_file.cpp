/*
 * Picks a parser by the ending of the file name and gathers what it finds in one result. The kind
 * is returned with the lists, so a caller left with two empty lists can ask
 * sgkNothingReadMessage() for the matching text. Exceptions of the parsers pass through uncaught.
 */
#include "sgk/sgk_import_file.h"

#include "sgk/sgk_invoice_list.h"
#include "sgk/sgk_pdf_reading.h"
#include "utils/pdf_text.h"

namespace davo {

// The content is not looked at: "Liste.XLSX" counts as a workbook, while "liste.xls" or a name
// without an ending goes to the PDF reader.
SgkImportFileKind sgkImportFileKind(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".csv"))) return SgkImportFileKind::csv;
    if (lower.endsWith(QLatin1String(".xlsx"))) return SgkImportFileKind::xlsx;
    return SgkImportFileKind::pdf;
}

SgkImportRead readSgkImportFile(const SgkImportFile& file) {
    SgkImportRead read;
    read.kind = sgkImportFileKind(file.name);
    switch (read.kind) {
        case SgkImportFileKind::csv:
            // fromUtf8 puts U+FFFD in place of every malformed sequence.
            read.invoices = parseSgkCsv(QString::fromUtf8(file.bytes));
            break;
        case SgkImportFileKind::xlsx:
            read.invoices = parseSgkXlsx(file.bytes);
            break;
        case SgkImportFileKind::pdf: {
            // The pages are extracted once and given to both parsers, so one PDF can fill both
            // lists.
            const QStringList pages = extractPdfPages(file.bytes, file.name);
            read.invoices = parseSgkInvoicePages(pages);
            read.payments = parseSgkStatement(pages);
            break;
        }
    }
    return read;
}

QString sgkNothingReadMessage(SgkImportFileKind kind) {
    if (kind == SgkImportFileKind::pdf)
        return QStringLiteral(
            "Bu dosyada SGK faturası ya da SGK havalesi bulunamadı. Fatura PDF'i veya banka ekstresi "
            "seçtiğinizden emin olun.");
    return (kind == SgkImportFileKind::csv ? QStringLiteral("CSV") : QStringLiteral("Excel dosyası")) +
           QStringLiteral(
               " okunamadı. Başlık satırında en azından \"Fatura No\" ve \"Toplam Ödenecek Tutar\" "
               "sütunları bulunmalı.");
}

}  // namespace davo
