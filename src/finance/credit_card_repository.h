#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// The values of a card as the form gives them.
struct CreditCardInput {
    QString bankId;
    QString bankNameFallback;
    int dueDay = 1;
    bool includeInTotal = false;
    bool isBusiness = false;
    QString last4Digits;
    std::optional<double> statementAmount;
    int statementDay = 1;
};

// A credit card with its statement and due days and an estimated statement amount. Whether the
// statement of the current due cycle is paid is the stored month key of the cycle last marked
// paid: the cycle moves on the day after the due date, and the card reads unpaid again.
struct CreditCard {
    QString id;
    QString bankId;
    QString bankNameFallback;  // the bank's name when the card was last saved
    QString last4Digits = QStringLiteral("0000");
    int statementDay = 1;  // 1..31, clamped into short months
    int dueDay = 1;
    std::optional<QString> lastPaidCycleKey;
    std::optional<double> statementAmount;
    bool includeInTotal = false;
    bool isBusiness = false;
    QDateTime createdAt;

    QVariantMap toMap() const;
    static CreditCard fromMap(const QVariantMap& map);
    // Takes the form's values; the paid cycle, id and creation time stay.
    void assign(const CreditCardInput& input);

    // All counted from the calendar day of `from` (default today).
    QDateTime nextStatementDate(std::optional<QDateTime> from = std::nullopt) const;
    QDateTime nextDueDate(std::optional<QDateTime> from = std::nullopt) const;
    // "2025-07": the month key of the next due date. Marking the card paid stores this key.
    QString currentDueCycleKey(std::optional<QDateTime> from = std::nullopt) const;
    bool isPaidForCurrentCycle(std::optional<QDateTime> from = std::nullopt) const {
        return lastPaidCycleKey == currentDueCycleKey(from);
    }
    QString reminderId() const { return QStringLiteral("kkart_") + id; }
    // "xxxx xxxx xxxx 1234"
    QString maskedNumber() const { return QStringLiteral("xxxx xxxx xxxx ") + last4Digits; }
};

// The cards in "be_credit_cards".
class CreditCardRepository {
public:
    static inline const QString kBox = QStringLiteral("be_credit_cards");

    // Every card, by next due date (computed once per call, from `from`, default today);
    // undecodable records are skipped and counted.
    QList<CreditCard> all(std::optional<QDateTime> from = std::nullopt) const;
    // Texts are stored as given (the form trims them).
    CreditCard add(const CreditCardInput& input) const;
    void update(const CreditCard& card) const;
    void remove(const QString& id) const;
    // Store the key of the card's current cycle, or none; the object is changed too.
    void markPaidCurrentCycle(CreditCard& card, std::optional<QDateTime> from = std::nullopt) const;
    void markUnpaidCurrentCycle(CreditCard& card) const;
    // The statement amounts of the cards counted in the general account, business and personal.
    double totalIncludedAmount() const;
};

// "4 haneli bir sayı girin" unless the trimmed text is exactly four digits 0-9.
std::optional<QString> validateLast4Digits(const QString& text);

}  // namespace davo
