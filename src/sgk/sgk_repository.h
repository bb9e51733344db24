#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "sgk/sgk_records.h"

namespace davo {

// The store of the SGK records over their four boxes. It keeps nothing itself: every call takes
// its box from the record store (the store's error when the box is not open) and reads it anew.
// Reading skips every record that does not decode and counts it for the data-health report.
class SgkRepository {
public:
    static inline const QString kInvoicesBox = QStringLiteral("be_sgk_invoices");
    static inline const QString kPaymentsBox = QStringLiteral("be_sgk_payments");
    static inline const QString kMedulaBox = QStringLiteral("be_sgk_medula");
    // Portal file number -> country label of a foreign insured's invoice.
    static inline const QString kCountriesBox = QStringLiteral("be_sgk_countries");

    // Newest period first, then the larger total payable first.
    QList<SgkInvoice> invoices() const;
    // Newest booking date first.
    QList<SgkPayment> payments() const;
    // In the box's key order.
    QList<SgkMedulaDetail> medulaDetails() const;

    // Writes the invoice. A stored invoice of the same (non-empty) number under another id is
    // replaced: the new record is written first, the old one deleted after. A country label or
    // note the invoice lacks is taken from the record it replaces or edits, then a missing country
    // from the file number's remembered country. A foreign insured's invoice with a country and
    // a file number remembers that country for the file number. Answers the invoice as written.
    SgkInvoice saveInvoice(SgkInvoice invoice) const;
    // Its portal detail, payments and attachment stay.
    void deleteInvoice(const QString& id) const;
    // The first readable invoice in key order with exactly that number; none for "".
    std::optional<SgkInvoice> invoiceByNo(const QString& invoiceNo) const;

    SgkPayment savePayment(const SgkPayment& payment) const;

    // Writes the detail and deletes another stored detail of the same non-empty file number
    // (after the write), so a file number has at most one detail.
    SgkMedulaDetail saveMedula(const SgkMedulaDetail& detail) const;
    // The first readable detail in key order with exactly that file number; none for "".
    std::optional<SgkMedulaDetail> medulaByFileNo(const QString& fileNo) const;

    // The remembered country of a file number; none for a missing or empty number.
    std::optional<QString> countryFor(const std::optional<QString>& fileNo) const;

    static QString newId();
};

}  // namespace davo
