#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "business/financial_document.h"
#include "core/register_record.h"

namespace davo {

// The two insurances a pharmacy pays; stored by name, `eczane` for anything unknown.
enum class InsuranceType { eczane, receteKesinti };

QString insuranceTypeName(InsuranceType type);
// "Eczane Sigortası", "Reçete Kesinti Sigortası"
QString insuranceTypeLabel(InsuranceType type);

// One policy to pay, due (renewed) on a date; paidAt is set exactly while it is paid.
struct InsuranceRecord {
    QString id;
    InsuranceType type = InsuranceType::eczane;
    QString companyName;
    std::optional<QString> policyNumber;
    std::optional<double> amount;
    QDateTime dueDate;
    bool isPaid = false;
    std::optional<QDateTime> paidAt;
    std::optional<QString> note;
    AttachmentRef attachment;
    QDateTime createdAt;

    QString reminderId() const { return QStringLiteral("sigorta_") + id; }
    // For an unpaid record: "Vadesi geçti", "Ödeme günü bugün" or "Ödemeye n gün kaldı".
    QString dueStateText() const;
    bool isOverdue() const;  // unpaid and the due day has passed

    QVariantMap toMap() const;
    static InsuranceRecord fromMap(const QVariantMap& map);
};

// The insurance payments of "be_insurance_records".
class InsuranceRepository {
public:
    static inline const QString kBox = QStringLiteral("be_insurance_records");

    // Every readable record, in box order; undecodable records are skipped and counted.
    QList<InsuranceRecord> all() const;
    // The records of the type, earliest due date first.
    QList<InsuranceRecord> byType(InsuranceType type) const;
    QList<InsuranceRecord> pendingByType(InsuranceType type) const;
    // Paid, latest payment first (the creation time stands in for a missing payment time).
    QList<InsuranceRecord> paidByType(InsuranceType type) const;
    // This month's paid, remaining and total.
    MonthlySummary monthlySummary() const;

    InsuranceRecord add(InsuranceType type, const QString& companyName,
                        const std::optional<QString>& policyNumber, const std::optional<double>& amount,
                        const QDateTime& dueDate, const std::optional<QString>& note,
                        const AttachmentRef& attachment) const;
    void update(const InsuranceRecord& record) const;
    void markPaid(InsuranceRecord& record) const;
    void markUnpaid(InsuranceRecord& record) const;
    void remove(const QString& id) const;
};

}  // namespace davo
