#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A credit card, as far as the reminders read it.
struct CreditCard {
    QString id;
    QString bankNameFallback;
    QString last4Digits;
    int dueDay = 1;  // day of the month the statement is due
    std::optional<QString> lastPaidCycleKey;

    static CreditCard fromMap(const QVariantMap& map);
    // "2025-07": the year and month of the next due day counted from the calendar day of `from`
    // (default today). Marking the card paid for the cycle stores this key.
    QString currentDueCycleKey(std::optional<QDateTime> from = std::nullopt) const;
    bool isPaidForCurrentCycle(std::optional<QDateTime> from = std::nullopt) const {
        return lastPaidCycleKey == currentDueCycleKey(from);
    }
};

// Reads "be_credit_cards"; the register and its screens come with the personal finance module,
// so nothing writes the box yet.
class CreditCardRepository {
public:
    static inline const QString kBox = QStringLiteral("be_credit_cards");
    // Every card in box order; undecodable records are skipped and counted.
    QList<CreditCard> all() const;
};

}  // namespace davo
