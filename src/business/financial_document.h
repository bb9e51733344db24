#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "core/register_record.h"

namespace davo {

// Cheque or promissory note; stored by name, "cek" for anything unknown.
enum class FinancialDocType { cek, senet };

QString financialDocTypeName(FinancialDocType type);
QString financialDocTypeLabel(FinancialDocType type);  // "Çek", "Senet"
FinancialDocType financialDocTypeFromName(const std::optional<QString>& name);

// A post-dated cheque or promissory note given to a supplier.
struct FinancialDocument {
    QString id;
    FinancialDocType docType = FinancialDocType::cek;
    std::optional<QString> supplierId;
    QString supplierNameFallback;  // the supplier's name when last saved; what lists show
    QDateTime issueDate;
    QDateTime dueDate;
    std::optional<double> amount;
    AttachmentRef attachment;
    bool isPaid = false;
    std::optional<QDateTime> paidAt;
    QDateTime createdAt;

    // The last day it may be paid: the due day itself for a cheque, three calendar days later for
    // a note (counted in days, so a daylight-saving change does not move it).
    QDateTime lastPayableDate() const;
    // Unpaid and past its last payable day.
    bool isLate() const;
    // For an unpaid paper: "Vadesi geçti", "Ödeme günü bugün" or "Ödemeye n gün kaldı".
    QString statusLine() const;
    bool isOverdue() const;  // unpaid and the due day has passed

    QString reminderId() const { return QStringLiteral("cek_senet_") + id; }

    QVariantMap toMap() const;
    static FinancialDocument fromMap(const QVariantMap& map);
};

// What a month brings: paid and still to pay, each in lira.
struct MonthlySummary {
    double paid = 0;
    double remaining = 0;
    double total = 0;
    bool operator==(const MonthlySummary&) const = default;
};

// The papers of "be_financial_documents".
class FinancialDocumentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_financial_documents");

    // Every readable record in the box's key order.
    QList<FinancialDocument> all() const;
    // Unpaid, earliest due date first.
    QList<FinancialDocument> pending() const;
    // Paid within the last 30 × 24 hours (or without a payment time), newest first.
    QList<FinancialDocument> paidRecent() const;
    // Paid 30 × 24 hours ago or earlier, newest first.
    QList<FinancialDocument> archived() const;
    MonthlySummary monthlySummary() const;

    // A new unpaid paper; nothing is stored.
    FinancialDocument newDraft(FinancialDocType type, const std::optional<QString>& supplierId,
                               const QString& supplierName, const QDateTime& issueDate,
                               const QDateTime& dueDate, const std::optional<double>& amount,
                               const AttachmentRef& attachment) const;
    FinancialDocument add(const FinancialDocument& document) const;
    void update(const FinancialDocument& document) const;
    void markPaid(FinancialDocument& document) const;
    void markUnpaid(FinancialDocument& document) const;
    void remove(const QString& id) const;
};

// Splitting and totalling a list of papers at `now`.
namespace financial_documents {
// The moment from which a paid paper counts as recent: now minus 30 × 24 hours.
QDateTime archiveCutOff(const QDateTime& now);
// Paid before the cut-off, or exactly at it.
bool isArchived(const FinancialDocument& document, const QDateTime& now);
MonthlySummary monthlySummary(const QList<FinancialDocument>& documents, const QDateTime& now);
// The rows of the PDF list: type, supplier, due date (dd.mm.yyyy), amount or "-", state;
// newest due date first.
QList<QStringList> pdfRows(QList<FinancialDocument> documents);
QStringList pdfHeaders();
}  // namespace financial_documents

}  // namespace davo
