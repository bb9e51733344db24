#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "sgk/sgk_parsed.h"

// Reading one chosen file for the SGK import: its name decides the reader (".csv" an invoice list
// in UTF-8, ".xlsx" a workbook, anything else a PDF whose pages are read both as invoices and as
// a bank statement). Runs on a worker: plain data in, plain data out.

namespace davo {

enum class SgkImportFileKind { pdf, csv, xlsx };

struct SgkImportFile {
    QString name;
    QByteArray bytes;
};

struct SgkImportRead {
    SgkImportFileKind kind = SgkImportFileKind::pdf;
    QList<ParsedInvoice> invoices;
    QList<ParsedPayment> payments;  // from PDFs only
};

SgkImportFileKind sgkImportFileKind(const QString& fileName);

// Throws PdfTextException for a PDF that cannot be read and XlsxException for a workbook that
// cannot; a file that holds nothing of use gives an empty read. Malformed UTF-8 in a CSV file is
// replaced, not refused.
SgkImportRead readSgkImportFile(const SgkImportFile& file);

// The message for a file that yielded neither invoices nor transfers.
QString sgkNothingReadMessage(SgkImportFileKind kind);

}  // namespace davo
