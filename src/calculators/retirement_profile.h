#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "calculators/retirement.h"

namespace davo {

// The user's own retirement entries, kept per account in the encrypted personal box.
struct RetirementProfile {
    QDate birthDate;
    Gender gender = Gender::female;
    QDate firstInsuranceDate;
    InsuranceStatus status = InsuranceStatus::b;
    int primDays = 0;
    QDate primDaysAsOf;  // the day the premium days were entered
    int annualPrimDays = 360;
    Borrowings borrowings;
    StatusDays daysByStatus;
    StatusDays recentDaysByStatus;
    bool statusManual = false;

    QVariantMap toMap() const;
    // None when a required entry is missing or garbled; the optional ones fall back to defaults.
    static std::optional<RetirementProfile> fromMap(const QVariantMap& map);
};

class RetirementProfileRepository {
public:
    static inline const QString kBox = QStringLiteral("be_retirement");

    // The logged-in account; none leaves the repository unavailable.
    explicit RetirementProfileRepository(std::optional<QString> accountId);
    // For the logged-in account of the running program.
    static RetirementProfileRepository forCurrentAccount();

    bool available() const;
    std::optional<RetirementProfile> load() const;
    // Both throw when the box is closed or nobody is logged in, so nothing is reported as saved.
    void save(const RetirementProfile& profile);
    void clear();

private:
    QString key() const;
    std::optional<QString> accountId_;
};

}  // namespace davo
