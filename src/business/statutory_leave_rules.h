#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace davo {

// How a rule's leave is paid: paid (" · ücretli" after the duration), unpaid (" · ücretsiz") or a
// rule given for information only (nothing).
enum class StatutoryLeavePay { ucretli, ucretsiz, bilgi };

// A leave or rest period the labour law grants, as the staff card lists it.
struct StatutoryLeaveRule {
    QString title;
    QString duration;
    QString reference;  // the legal provision
    StatutoryLeavePay pay = StatutoryLeavePay::bilgi;
    std::optional<QString> explanation;

    // The duration followed by the pay suffix.
    QString durationLine() const;
};

// The 20 rules in the order the staff card shows them.
const QList<StatutoryLeaveRule>& statutoryLeaveRules();

// The host of the official legislation portal the rules were taken from.
inline const QString kLegislationPortalHost = QStringLiteral("mevzuat.gov.tr");
// The source line under the rules.
QString statutoryLeaveSourceLine();

}  // namespace davo
