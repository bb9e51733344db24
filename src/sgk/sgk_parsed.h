#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Invoices and SGK transfers as read from a document (an invoice PDF, a bank statement, an
// invoice list or the portal's invoice table), before the import turns them into stored records.
// Plain values; nothing here is stored.

namespace davo {

struct ParsedInvoice {
    QString invoiceNo;  // "SGK" and digits in PDFs; never empty
    std::optional<QString> ettn;
    std::optional<QString> fileNo;
    std::optional<QString> period;  // "2025-03"
    QString groupText;              // the invoice line's description; may be short or empty
    std::optional<QDateTime> invoiceDate;
    int prescriptionCount = 0;
    double prescriptionAmount = 0;
    double serviceFee = 0;
    double publicPriceTotal = 0;
    double discount = 0;
    double patientShare = 0;
    double prescriptionTotalWithVat = 0;
    double totalPayable = 0;  // what every later comparison rests on
    double examinationShareTotal = 0;
    double prescriptionShareTotal = 0;
    // A row of an invoice list (CSV, workbook or the portal's table): it carries the identifying
    // fields and the total only, and every other amount is 0 for want of a column, not read as 0.
    bool fromList = false;
};

// One incoming SGK transfer of a bank statement.
struct ParsedPayment {
    QDateTime date;       // the booking day, local midnight
    double amount = 0;    // above 0
    QString description;  // the whole statement record, white space collapsed to single blanks
    std::optional<QString> invoiceNo;
    std::optional<QString> receiptNo;  // the dekont number at the end of the record
};

// A Turkish-format amount: "1.234,56 TL" -> 1234.56, "₺ 12,5" -> 12.5, "-7" -> -7, "1.234" -> 1234
// (a point always groups thousands). Currency marks (TRY, TL as words, ₺) and white space are
// dropped first. None for none and for anything else ("1234.56", "12.5", "1,234.56", "12,50TL").
std::optional<double> parseTrAmount(const std::optional<QString>& text);

}  // namespace davo
