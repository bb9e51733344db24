#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "sgk/sgk_parsed.h"
#include "sgk/sgk_records.h"

// What an import would do with the stored SGK records: which read invoices are new, which change
// a stored invoice and which are already there as they are, which bank transfers are new and
// which are known. Pure functions; the import screen shows the preview and stores on confirmation.

namespace davo {

enum class SgkImportAction { add, update, skip };

struct SgkInvoiceImportRow {
    ParsedInvoice parsed;
    SgkImportAction action = SgkImportAction::add;
    std::optional<SgkInvoice> existing;  // the stored invoice of that number; none for add
};

struct SgkPaymentImportRow {
    ParsedPayment parsed;
    SgkImportAction action = SgkImportAction::add;  // add or skip
};

struct SgkImportPreview {
    QList<SgkInvoiceImportRow> invoiceRows;  // in the order of the read invoices
    QList<SgkPaymentImportRow> paymentRows;  // in the order of the read transfers

    int invoicesToAdd() const;
    int invoicesToUpdate() const;
    int paymentsToAdd() const;
    int paymentsSkipped() const;
    int changeCount() const { return invoicesToAdd() + invoicesToUpdate() + paymentsToAdd(); }
};

// Invoices are matched to the stored ones by number (of two stored with one number the later in
// the list counts). A transfer is known, and skipped, when its receipt number is among
// `knownReceipts`; one without a receipt number when a stored payment has its day, amount,
// invoice number and text, so a statement imported twice adds nothing the second time.
SgkImportPreview buildSgkImportPreview(const QList<SgkInvoice>& stored, const QList<ParsedInvoice>& parsed,
                                       const QList<ParsedPayment>& payments = {},
                                       const QSet<QString>& knownReceipts = {},
                                       const QList<SgkPayment>& storedPayments = {});

// Whether importing would change nothing that matters: total payable, service fee and
// prescription amount (each within half a kuruş), prescription count, file number and period. A
// list row is compared only on what it carries: its total, and its count, file number and period
// where it has them.
bool sameSgkInvoice(const ParsedInvoice& parsed, const SgkInvoice& stored);

// The invoice to store: the read values over the stored invoice of that number (its id, country,
// arrival, note, attachment and creation time stay). A list row keeps the stored amounts, ETTN,
// file number, group and count it does not carry.
SgkInvoice toSgkInvoice(const ParsedInvoice& parsed, const std::optional<SgkInvoice>& existing);

// A new payment of the transfer; its kind read from the text: returned prescriptions
// (ASB-ECZANE-ODEME), else with an invoice number the prescription amount, else the month-end
// contribution (KATKI, KATILIM), else other.
SgkPayment toSgkPayment(const ParsedPayment& parsed);

}  // namespace davo
