#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace davo {

// Reduces a depot's or firm's purchase condition (unit price, free goods a+b, discount, payment
// term) to one net unit cost, so that offers for the same product can be compared. Amounts are in
// lira, with or without VAT as the user entered them all.

struct PurchaseCondition {
    double unitPrice = 0;
    qint64 mfPaid = 1;  // the a of a+b
    qint64 mfFree = 0;  // the b of a+b
    double discountPct = 0;
    qint64 termDays = 0;
};

struct NetCostResult {
    double discountedPrice = 0;
    double afterMf = 0;
    double net = 0;
};

struct NetCostComparison {
    QList<NetCostResult> results;
    int bestIndex = 0;
    // (net of i − net of the best) / net of the best.
    double differenceRatio(int index) const;
};

// The first rule the condition breaks, as the message the user sees; none when it is valid.
std::optional<QString> validatePurchaseCondition(const PurchaseCondition& condition);
// "10+3" (blanks anywhere) as (10, 3); empty text as (1, 0); none for anything else, a digit run
// beyond 64 bits included.
std::optional<std::pair<qint64, qint64>> parseMf(const QString& text);
// Throws std::invalid_argument with the validation message for an invalid condition. The term
// counts only with a monthly rate above 0.
NetCostResult netUnitCost(const PurchaseCondition& condition, std::optional<double> monthlyRatePct);
// Throws std::invalid_argument for an empty list or the first invalid condition. The first of
// several equal cheapest conditions is the best.
NetCostComparison compareNetCosts(const QList<PurchaseCondition>& conditions,
                                  std::optional<double> monthlyRatePct);

// What the net cost screen reads from its fields. The texts are as typed.
struct ConditionTexts {
    QString name;
    QString unitPrice;
    QString freeGoods;
    QString discount;
    QString term;
};

// The monthly rate field: none when empty; the message when it is not a number 0 or above.
std::variant<QString, std::optional<double>> readMonthlyRate(const QString& text);
// One card's fields as a valid condition, or the message for the first problem, prefixed with
// `label` ("Koşul 2: birim fiyatı girin (örn. 412,50).").
std::variant<QString, PurchaseCondition> readPurchaseCondition(const ConditionTexts& texts,
                                                               const QString& label);

}  // namespace davo
