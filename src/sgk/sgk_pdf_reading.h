#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "sgk/sgk_parsed.h"

// The texts of an SGK invoice PDF (one or many invoices, an invoice over one page or more) and of
// a bank statement PDF, page by page as the PDF text extraction gives them. Pure functions: they
// never throw on unexpected text; what lacks a required part yields nothing.

namespace davo {

// The invoice of one page; none when the invoice number, a readable total payable or the invoice
// line ("N Adet … Reçete Bedeli … TL") is missing.
std::optional<ParsedInvoice> parseSgkInvoicePage(const QString& pageText);

// The invoices of a document, one per invoice number: the first page of a number wins, in the
// order the numbers first appear.
QList<ParsedInvoice> parseSgkInvoicePages(const QStringList& pages);

// The records of a bank statement, in page order: each begins at a line starting with a
// dd/mm/yyyy date that does not directly follow another such line, and runs to the next one or
// the end of its page; white space collapsed to single blanks.
QStringList sgkStatementRecords(const QStringList& pages);

// The SGK transfers of a bank statement, in record order: records that name "SOSYAL GÜVENLİK" or
// "SGK" and carry at least two amounts; the amount is the second to last (the last is the
// balance).
QList<ParsedPayment> parseSgkStatement(const QStringList& pages);

}  // namespace davo
