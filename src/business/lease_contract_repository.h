#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "core/register_record.h"

namespace davo {

// A rent contract of the pharmacy: the landlord, the current monthly rent, the start, the month in
// which the rent is raised every year and an optional end or renewal date, with a scanned copy.
struct LeaseContract {
    QString id;
    QString landlordName;
    QString landlordContact;
    double currentRentAmount = 0;  // lira a month
    QDateTime startDate;
    int rentIncreaseMonth = 1;  // 1 to 12
    std::optional<QDateTime> contractEndDate;
    bool includeInTotal = false;
    AttachmentRef attachment;
    QDateTime createdAt;

    // "kira_<id>" (the increase month) and "kira_<id>_bitis" (the end date).
    QStringList reminderIds() const;
    // The whole month of the increase, judged at `now`.
    bool inIncreasePeriod(const QDateTime& now) const;
    // The row's lines: "Kira: 25001 TL" (whole lira, no grouping), "Artış ayı: Mart" and, with an
    // end date, "Sözleşme bitiş: dd.mm.yyyy".
    QString rowDetails() const;

    QVariantMap toMap() const;
    static LeaseContract fromMap(const QVariantMap& map);
};

// The contracts of "be_lease_contracts". Keeps nothing between calls; undecodable records are
// skipped and counted for the data-health report.
class LeaseContractRepository {
public:
    static inline const QString kBox = QStringLiteral("be_lease_contracts");

    // By landlord in plain lower case, code unit by code unit.
    QList<LeaseContract> all() const;
    // The rents whose switch is on.
    double totalIncludedAmount() const;

    // Landlord and contact are trimmed here.
    LeaseContract add(const QString& landlordName, const QString& landlordContact, double currentRentAmount,
                      const QDateTime& startDate, int rentIncreaseMonth,
                      const std::optional<QDateTime>& contractEndDate, bool includeInTotal,
                      const AttachmentRef& attachment) const;
    void update(const LeaseContract& contract) const;
    void remove(const QString& id) const;
};

namespace lease_contracts {
// Landlord, rent to the kuruş with " TL", the increase month's name, the end date or "-".
QStringList pdfHeaders();
QList<QStringList> pdfRows(const QList<LeaseContract>& list);
}  // namespace lease_contracts

}  // namespace davo
