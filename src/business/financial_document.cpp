/*
 * Handles cheques and promissory notes from stored map to lists, monthly summary and PDF rows. The
 * repository decodes the whole box on each read, then filters and sorts the result. A document is
 * pending, recently paid or archived according to isPaid, paidAt and the current time; no archive
 * flag is stored, so documents move to the archive as time passes. Changes go through markPaid(),
 * markUnpaid() or update(), which write the full record back.
 */
#include "business/financial_document.h"

#include <algorithm>

#include "business/payment_month.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Çek/Senet");

// A paid paper's place among the paid ones: its payment time, else its creation.
QDateTime paidOrder(const FinancialDocument& d) {
    return d.paidAt.value_or(d.createdAt);
}

}  // namespace

// This is the stored form, read back by financialDocTypeFromName; the label below is for display
// and can change without touching records.
QString financialDocTypeName(FinancialDocType type) {
    return type == FinancialDocType::senet ? QStringLiteral("senet") : QStringLiteral("cek");
}

QString financialDocTypeLabel(FinancialDocType type) {
    return type == FinancialDocType::senet ? QStringLiteral("Senet") : QStringLiteral("Çek");
}

// Anything but the exact text "senet", including an absent name, reads as a cheque, so an unknown
// type does not make a record undecodable.
FinancialDocType financialDocTypeFromName(const std::optional<QString>& name) {
    return name && *name == QLatin1String("senet") ? FinancialDocType::senet : FinancialDocType::cek;
}

// A senet may be paid up to three calendar days after its due date: due on 10 March, it is payable
// until 13 March. A cheque has no extra days.
QDateTime FinancialDocument::lastPayableDate() const {
    if (docType != FinancialDocType::senet) return dueDate;
    return QDateTime(dueDate.date().addDays(3), dueDate.time());
}

// Compares calendar days, so the last payable day itself gives 0 and is not late; the day after
// gives -1 and is.
bool FinancialDocument::isLate() const {
    return !isPaid && daysBetween(Clock::now(), lastPayableDate()) < 0;
}

// Ignores the extra days of a senet. One due on 10 March is overdue on 11 March but late only from
// 14 March; for a cheque both turn true on the same day.
bool FinancialDocument::isOverdue() const {
    return !isPaid && daysBetween(Clock::now(), dueDate) < 0;
}

// Depends on the due date alone: neither the paid mark nor the extra days of a senet change the
// text.
QString FinancialDocument::statusLine() const {
    return payment_month::dueStateText(dueDate);
}

QVariantMap FinancialDocument::toMap() const {
    using namespace record_dates;
    QVariantMap m{{"id", id},
                  {"docType", financialDocTypeName(docType)},
                  {"supplierId", record_fields::nullable(supplierId)},
                  {"supplierNameFallback", supplierNameFallback},
                  {"issueDate", stored(issueDate)},
                  {"dueDate", stored(dueDate)},
                  {"amount", amountValue(amount)},
                  {"isPaid", isPaid},
                  {"paidAt", stored(paidAt)},
                  {"createdAt", stored(createdAt)}};
    // The attachment adds its own keys to the same map, and AttachmentRef::fromMap reads them back
    // from there.
    attachment.writeTo(m);
    return m;
}

// The id, issue date, due date and creation time are required; the other fields may be absent. A
// missing paid mark reads as unpaid.
FinancialDocument FinancialDocument::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using namespace record_dates;
    FinancialDocument d;
    d.id = requiredText(map, QStringLiteral("id"), kKind);
    d.docType = financialDocTypeFromName(optionalText(map, QStringLiteral("docType"), kKind));
    d.supplierId = optionalText(map, QStringLiteral("supplierId"), kKind);
    d.supplierNameFallback =
        optionalText(map, QStringLiteral("supplierNameFallback"), kKind).value_or(QString());
    d.issueDate = requiredDateTime(map, QStringLiteral("issueDate"), kKind);
    d.dueDate = requiredDateTime(map, QStringLiteral("dueDate"), kKind);
    // An absent amount stays unset rather than becoming 0, so the PDF can show "-" for it.
    d.amount = optionalNumber(map, QStringLiteral("amount"), kKind);
    d.attachment = AttachmentRef::fromMap(map, kKind);
    d.isPaid = optionalBool(map, QStringLiteral("isPaid"), false, kKind);
    d.paidAt = optionalDateTime(map, QStringLiteral("paidAt"), kKind);
    d.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return d;
}

namespace financial_documents {

QDateTime archiveCutOff(const QDateTime& now) {
    // Counts 30 times 24 hours, not calendar days: at 12:00 UTC on 31 March the cut-off is 12:00
    // UTC on 1 March.
    return now.addSecs(-30LL * 24 * 3600);
}

// A payment exactly at the cut-off is already archived. A paid document without a payment time is
// not archived however old it is, and stays in paidRecent().
bool isArchived(const FinancialDocument& document, const QDateTime& now) {
    return document.isPaid && document.paidAt && *document.paidAt <= archiveCutOff(now);
}

MonthlySummary monthlySummary(const QList<FinancialDocument>& documents, const QDateTime& now) {
    return payment_month::summaryOf(documents, now);
}

QStringList pdfHeaders() {
    return {QStringLiteral("Tür"), QStringLiteral("Depo/Firma"), QStringLiteral("Vade"),
            QStringLiteral("Tutar"), QStringLiteral("Durum")};
}

// The list is taken by value, so sorting it here leaves the caller's order alone. The latest due
// date comes first, the reverse of pending(), and the cells must keep the column order of
// pdfHeaders().
QList<QStringList> pdfRows(QList<FinancialDocument> documents) {
    std::sort(documents.begin(), documents.end(),
              [](const FinancialDocument& a, const FinancialDocument& b) { return a.dueDate > b.dueDate; });
    QList<QStringList> rows;
    for (const FinancialDocument& d : documents)
        rows << QStringList{financialDocTypeLabel(d.docType), d.supplierNameFallback,
                            formatDateShort(d.dueDate),
                            d.amount ? formatMoneyDisplay(*d.amount) : QStringLiteral("-"),
                            d.isPaid ? QStringLiteral("Ödendi") : QStringLiteral("Bekliyor")};
    return rows;
}

}  // namespace financial_documents

QList<FinancialDocument> FinancialDocumentRepository::all() const {
    return RegisterBox<FinancialDocument>(kBox).decoded();
}

QList<FinancialDocument> FinancialDocumentRepository::pending() const {
    QList<FinancialDocument> out;
    for (const FinancialDocument& d : all())
        if (!d.isPaid) out << d;
    std::sort(out.begin(), out.end(),
              [](const FinancialDocument& a, const FinancialDocument& b) { return a.dueDate < b.dueDate; });
    return out;
}

QList<FinancialDocument> FinancialDocumentRepository::paidRecent() const {
    // Read once, so that every document in the pass is measured against the same cut-off.
    const QDateTime now = Clock::now();
    QList<FinancialDocument> out;
    for (const FinancialDocument& d : all())
        if (d.isPaid && !financial_documents::isArchived(d, now)) out << d;
    std::sort(out.begin(), out.end(), [](const FinancialDocument& a, const FinancialDocument& b) {
        return paidOrder(a) > paidOrder(b);
    });
    return out;
}

QList<FinancialDocument> FinancialDocumentRepository::archived() const {
    const QDateTime now = Clock::now();
    QList<FinancialDocument> out;
    // No isPaid check is needed, since isArchived already demands it. Together with paidRecent()
    // this covers the paid documents, split at the cut-off.
    for (const FinancialDocument& d : all())
        if (financial_documents::isArchived(d, now)) out << d;
    std::sort(out.begin(), out.end(), [](const FinancialDocument& a, const FinancialDocument& b) {
        return paidOrder(a) > paidOrder(b);
    });
    return out;
}

MonthlySummary FinancialDocumentRepository::monthlySummary() const {
    return financial_documents::monthlySummary(all(), Clock::now());
}

// Only builds the document; nothing is stored until add() is called. It starts unpaid with no
// payment time, and gets its id and creation time here.
FinancialDocument FinancialDocumentRepository::newDraft(FinancialDocType type,
                                                        const std::optional<QString>& supplierId,
                                                        const QString& supplierName,
                                                        const QDateTime& issueDate, const QDateTime& dueDate,
                                                        const std::optional<double>& amount,
                                                        const AttachmentRef& attachment) const {
    FinancialDocument d;
    d.id = newRecordId();
    d.docType = type;
    d.supplierId = supplierId;
    d.supplierNameFallback = supplierName;
    d.issueDate = issueDate;
    d.dueDate = dueDate;
    d.amount = amount;
    d.attachment = attachment;
    d.createdAt = Clock::now();
    return d;
}

FinancialDocument FinancialDocumentRepository::add(const FinancialDocument& document) const {
    RegisterBox<FinancialDocument>(kBox).put(document);
    return document;
}

// Does the same put as add(), so the document must carry the id of the record it is meant to
// replace.
void FinancialDocumentRepository::update(const FinancialDocument& document) const {
    RegisterBox<FinancialDocument>(kBox).put(document);
}

// Works on a copy and hands it back only after the write, so if the write throws, the caller's
// document still matches what it was before. The payment time set here starts the 30 days until
// archiving, and marking a paid document again restarts them.
void FinancialDocumentRepository::markPaid(FinancialDocument& document) const {
    FinancialDocument next = document;
    next.isPaid = true;
    next.paidAt = Clock::now();
    update(next);
    document = next;
}

void FinancialDocumentRepository::markUnpaid(FinancialDocument& document) const {
    FinancialDocument next = document;
    next.isPaid = false;
    // Clearing the time with the mark keeps an unpaid document from carrying an old payment date.
    // The caller's copy is again replaced only after the write.
    next.paidAt.reset();
    update(next);
    document = next;
}

void FinancialDocumentRepository::remove(const QString& id) const {
    RegisterBox<FinancialDocument>(kBox).remove(id);
}

}  // namespace davo
