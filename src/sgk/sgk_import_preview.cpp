/*
 * Compares what was read from a file with the stored records and turns it into records to store.
 * buildSgkImportPreview() gives each invoice and transfer an action without changing anything,
 * with sameSgkInvoice() separating an update from a skip. The stored invoice kept in a row is the
 * second argument toSgkInvoice() needs, since without it the result gets a new id. Rows that come
 * from a list carry few fields, so both the comparison and the conversion treat them apart from
 * fully read invoices.
 */
#include "sgk/sgk_import_preview.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "sgk/sgk_repository.h"
#include "utils/clock.h"

namespace davo {

namespace {

// Amounts are doubles and may differ in their last digits, so they are compared with a margin:
// 100.10 and 100.104 are equal, 100.10 and 100.11 are not.
constexpr double kHalfKurus = 0.005;

bool near(double a, double b) {
    return std::abs(a - b) < kHalfKurus;
}

template <typename Row>
int countOf(const QList<Row>& rows, SgkImportAction action) {
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [action](const Row& r) { return r.action == action; }));
}

// Only the day counts, not the time, and no invoice number equals an empty one. The text must
// agree to the letter, so two transfers of one day and amount stay apart when their descriptions
// differ.
bool sameTransfer(const ParsedPayment& parsed, const SgkPayment& stored) {
    return stored.date.date() == parsed.date.date() && near(stored.amount, parsed.amount) &&
           stored.invoiceNo.value_or(QString()) == parsed.invoiceNo.value_or(QString()) &&
           stored.description == parsed.description;
}

}  // namespace

int SgkImportPreview::invoicesToAdd() const {
    return countOf(invoiceRows, SgkImportAction::add);
}
int SgkImportPreview::invoicesToUpdate() const {
    return countOf(invoiceRows, SgkImportAction::update);
}
int SgkImportPreview::paymentsToAdd() const {
    return countOf(paymentRows, SgkImportAction::add);
}
int SgkImportPreview::paymentsSkipped() const {
    return countOf(paymentRows, SgkImportAction::skip);
}

SgkImportPreview buildSgkImportPreview(const QList<SgkInvoice>& stored, const QList<ParsedInvoice>& parsed,
                                       const QList<ParsedPayment>& payments,
                                       const QSet<QString>& knownReceipts,
                                       const QList<SgkPayment>& storedPayments) {
    QHash<QString, SgkInvoice> byNo;
    // Numbers are matched exactly as written; a different letter case or an inner blank makes
    // another invoice.
    for (const SgkInvoice& i : stored) byNo.insert(i.invoiceNo, i);
    SgkImportPreview preview;
    for (const ParsedInvoice& p : parsed) {
        SgkInvoiceImportRow row{p, SgkImportAction::add, std::nullopt};
        if (const auto it = byNo.constFind(p.invoiceNo); it != byNo.constEnd()) {
            row.existing = *it;
            row.action = sameSgkInvoice(p, *it) ? SgkImportAction::skip : SgkImportAction::update;
        }
        preview.invoiceRows.append(std::move(row));
    }
    for (const ParsedPayment& p : payments) {
        bool known = false;
        // A receipt number decides alone, even when a stored payment looks the same. Only a
        // transfer without one is compared field by field.
        if (p.receiptNo)
            known = knownReceipts.contains(*p.receiptNo);
        else
            known = std::any_of(storedPayments.cbegin(), storedPayments.cend(),
                                [&p](const SgkPayment& s) { return sameTransfer(p, s); });
        preview.paymentRows.append({p, known ? SgkImportAction::skip : SgkImportAction::add});
    }
    return preview;
}

// A list row with count 0 or without a file number or period is not held to differ there: count 0
// against a stored 12 still matches. For a fully read invoice a 0 against 12 is a difference,
// while an absent file number equals an empty one. Fields that are not compared, such as the
// discount or the invoice date, do not make an update by themselves.
bool sameSgkInvoice(const ParsedInvoice& parsed, const SgkInvoice& stored) {
    if (parsed.fromList) {
        return near(parsed.totalPayable, stored.totalPayable) &&
               (parsed.prescriptionCount == 0 || parsed.prescriptionCount == stored.prescriptionCount) &&
               (!parsed.fileNo || *parsed.fileNo == stored.fileNo.value_or(QString())) &&
               (!parsed.period || *parsed.period == stored.period);
    }
    return near(parsed.totalPayable, stored.totalPayable) && near(parsed.serviceFee, stored.serviceFee) &&
           near(parsed.prescriptionAmount, stored.prescriptionAmount) &&
           parsed.prescriptionCount == stored.prescriptionCount &&
           parsed.fileNo.value_or(QString()) == stored.fileNo.value_or(QString()) &&
           parsed.period.value_or(QString()) == stored.period;
}

SgkInvoice toSgkInvoice(const ParsedInvoice& parsed, const std::optional<SgkInvoice>& existing) {
    // A list row over a stored invoice changes only what the row carries.
    if (parsed.fromList && existing) {
        // Starting from the whole stored invoice keeps the amounts that a list does not give. With
        // a stored service fee of 25 and a list total of 1500, the fee stays 25 and only the total
        // becomes 1500.
        SgkInvoice kept = *existing;
        kept.invoiceNo = parsed.invoiceNo;
        if (parsed.ettn) kept.ettn = parsed.ettn;
        if (parsed.fileNo) kept.fileNo = parsed.fileNo;
        if (parsed.period) kept.period = *parsed.period;
        // Blank text tells nothing about the group, so it must not replace the stored one.
        if (!parsed.groupText.trimmed().isEmpty()) kept.group = sgkGroupFromDescription(parsed.groupText);
        if (parsed.invoiceDate) kept.invoiceDate = *parsed.invoiceDate;
        if (parsed.prescriptionCount != 0) kept.prescriptionCount = parsed.prescriptionCount;
        kept.totalPayable = parsed.totalPayable;
        return kept;
    }
    SgkInvoice i;
    // The stored id is kept so that the result still stands for the same record; only a new
    // invoice gets a fresh one.
    i.id = existing ? existing->id : SgkRepository::newId();
    i.invoiceNo = parsed.invoiceNo;
    i.ettn = parsed.ettn;
    i.fileNo = parsed.fileNo;
    // The read period comes first, then the stored one, then an empty text. The invoice date below
    // falls back the same way but ends at the current time.
    i.period = parsed.period ? *parsed.period : existing ? existing->period : QString();
    i.group = sgkGroupFromDescription(parsed.groupText);
    i.countryLabel = existing ? existing->countryLabel : std::nullopt;
    i.invoiceDate = parsed.invoiceDate ? *parsed.invoiceDate
                    : existing         ? existing->invoiceDate
                                       : Clock::now();
    i.receivedAt = existing ? existing->receivedAt : std::nullopt;
    i.prescriptionCount = parsed.prescriptionCount;
    i.prescriptionAmount = parsed.prescriptionAmount;
    i.serviceFee = parsed.serviceFee;
    i.publicPriceTotal = parsed.publicPriceTotal;
    i.discount = parsed.discount;
    i.patientShare = parsed.patientShare;
    i.prescriptionTotalWithVat = parsed.prescriptionTotalWithVat;
    i.totalPayable = parsed.totalPayable;
    i.examinationShareTotal = parsed.examinationShareTotal;
    i.prescriptionShareTotal = parsed.prescriptionShareTotal;
    // This record is built anew, so what the file cannot supply has to be carried over by hand. A
    // stored field added later would be lost on update unless it is copied here too.
    if (existing) {
        i.note = existing->note;
        i.attachmentFileId = existing->attachmentFileId;
        i.attachmentName = existing->attachmentName;
    }
    i.createdAt = existing ? existing->createdAt : Clock::now();
    return i;
}

SgkPayment toSgkPayment(const ParsedPayment& parsed) {
    // Locale-independent upper case: "Katılım" and "katılım" both read "KATILIM".
    const QString upper = parsed.description.toUpper();
    SgkPayment p;
    // The order of the tests matters: the returned-prescription mark wins even when there is an
    // invoice number, and an invoice number wins over "KATKI" in the text.
    if (upper.contains(QLatin1String("ASB-ECZANE-ODEME")))
        p.kind = SgkPaymentKind::iadeRecete;
    else if (parsed.invoiceNo)
        p.kind = SgkPaymentKind::receteBedeli;
    else if (upper.contains(QLatin1String("KATKI")) || upper.contains(QLatin1String("KATILIM")))
        p.kind = SgkPaymentKind::aySonuKatilimPayi;
    else
        p.kind = SgkPaymentKind::diger;
    p.id = SgkRepository::newId();
    p.date = parsed.date;
    p.amount = parsed.amount;
    p.description = parsed.description;
    p.invoiceNo = parsed.invoiceNo;
    // An absent receipt number is stored as an empty text. Such a payment is recognised at the
    // next import by sameTransfer() instead.
    p.receiptNo = parsed.receiptNo.value_or(QString());
    p.createdAt = Clock::now();
    return p;
}

}  // namespace davo
