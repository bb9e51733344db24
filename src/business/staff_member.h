#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A staff member of the pharmacy, current or former, in "be_staff" (stored under the staff id).
// A member has left exactly when `terminationDate` is set.
struct StaffMember {
    static inline const QString kBox = QStringLiteral("be_staff");
    static constexpr int kDefaultEntitlementDays = 14;

    QString id;
    QString fullName;
    // Annual paid leave days agreed with the person; the leave balance never counts less than
    // the statutory minimum.
    int annualLeaveEntitlementDays = kDefaultEntitlementDays;
    std::optional<QString> phone;
    std::optional<QString> sgkNo;
    std::optional<QString> note;
    std::optional<QDateTime> hireDate;
    std::optional<QDateTime> terminationDate;
    std::optional<QDateTime> birthDate;
    std::optional<double> grossSalary;  // last gross monthly wage, lira
    QDateTime createdAt;

    bool hasLeft() const { return terminationDate.has_value(); }
    // Age in whole years on `day`; none without a birth date.
    std::optional<int> ageOn(const QDate& day) const;
    // The severance an employer would owe on the termination date for a dismissal without
    // cause, capped at a ceiling above 0: none unless hire date, termination date and a wage
    // above 0 are all known; 0 before one full year of service.
    std::optional<double> severanceEstimate(std::optional<double> ceiling) const;
    // The staff list's line under the name, as of `today`, with the stored severance ceiling.
    QString listSubtitle(const QDate& today, std::optional<double> storedCeiling) const;
    // Name, phone, SGK number and note joined by blanks: what the list's search looks in.
    QString searchText() const;

    QVariantMap toMap() const;
    // Throws RecordFormatError for a map without a text id or with a value of the wrong kind
    // (an entitlement that is not a whole number, such as 14.5).
    static StaffMember fromMap(const QVariantMap& map);
};

// Whether the staff list warns that no severance ceiling is stored: none is stored and some
// member who has left has an estimate above 0 without one.
bool needsSeveranceCeilingWarning(const QList<StaffMember>& members, std::optional<double> storedCeiling);

// The staff in "be_staff"; every call reads the box anew.
class StaffRepository {
public:
    static inline const QString kBox = StaffMember::kBox;

    // Every readable member, former ones included, by name (plain lower-case, code-unit order).
    QList<StaffMember> all() const;
    // The member stored under the id; none for an empty or absent id, and none (counted for the
    // data-health report) when the stored value does not decode.
    std::optional<StaffMember> byId(const QString& id) const;
    // Trims the name; the other texts are stored as given.
    StaffMember add(const QString& fullName, int annualLeaveEntitlementDays,
                    const std::optional<QString>& phone, const std::optional<QString>& sgkNo,
                    const std::optional<QString>& note, const std::optional<QDateTime>& hireDate,
                    const std::optional<QDateTime>& terminationDate,
                    const std::optional<QDateTime>& birthDate,
                    const std::optional<double>& grossSalary) const;
    void update(const StaffMember& member) const;
    // Removes only the staff record: the member's leave records stay.
    void remove(const QString& id) const;
    // The sum of every member's severance estimate with that ceiling; members without one add 0.
    double totalSeveranceAmount(std::optional<double> ceiling) const;
};

}  // namespace davo
