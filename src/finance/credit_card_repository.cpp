/*
 * Stores credit cards and works out their statement and due dates, paid state and total. The dates
 * are not stored: they are derived from the day of the month and a starting day, by default today.
 * A paid mark is the month key of a due date, so it lapses by itself once the next due date falls
 * in another month. The repository holds no state and goes to the register box on each call.
 */
#include "finance/credit_card_repository.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "finance/finance_fields.h"
#include "utils/clock.h"
#include "utils/month_key.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Kredi kartı");
}

QVariantMap CreditCard::toMap() const {
    return {{"id", id},
            {"bankId", bankId},
            {"bankNameFallback", bankNameFallback},
            {"last4Digits", last4Digits},
            {"statementDay", statementDay},
            {"dueDay", dueDay},
            {"lastPaidCycleKey", record_fields::nullable(lastPaidCycleKey)},
            {"statementAmount", amountValue(statementAmount)},
            {"includeInTotal", includeInTotal},
            {"isBusiness", isBusiness},
            {"createdAt", record_dates::stored(createdAt)}};
}

// Only the id and creation time are required. A missing day reads as 1, missing digits as "0000"
// and missing flags as false, while a missing amount or paid key stays unset, which is not the
// same as zero or an empty key.
CreditCard CreditCard::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    CreditCard c;
    c.id = requiredText(map, QStringLiteral("id"), kKind);
    c.bankId = optionalText(map, QStringLiteral("bankId"), kKind).value_or(QString());
    c.bankNameFallback = optionalText(map, QStringLiteral("bankNameFallback"), kKind).value_or(QString());
    c.last4Digits = optionalText(map, QStringLiteral("last4Digits"), kKind).value_or(QStringLiteral("0000"));
    c.statementDay = finance_fields::wholeNumber(map, QStringLiteral("statementDay"), 1, kKind);
    c.dueDay = finance_fields::wholeNumber(map, QStringLiteral("dueDay"), 1, kKind);
    c.lastPaidCycleKey = optionalText(map, QStringLiteral("lastPaidCycleKey"), kKind);
    c.statementAmount = finance_fields::optionalAmount(map, QStringLiteral("statementAmount"), kKind);
    c.includeInTotal = optionalBool(map, QStringLiteral("includeInTotal"), false, kKind);
    c.isBusiness = optionalBool(map, QStringLiteral("isBusiness"), false, kKind);
    c.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return c;
}

// Used for new cards by add() as well, so a field added to CreditCardInput has to be copied here
// to reach the stored card.
void CreditCard::assign(const CreditCardInput& input) {
    bankId = input.bankId;
    bankNameFallback = input.bankNameFallback;
    last4Digits = input.last4Digits;
    statementDay = input.statementDay;
    dueDay = input.dueDay;
    statementAmount = input.statementAmount;
    includeInTotal = input.includeInTotal;
    isBusiness = input.isBusiness;
}

QDateTime CreditCard::nextStatementDate(std::optional<QDateTime> from) const {
    return nextOccurrenceOfDay(statementDay, from);
}

QDateTime CreditCard::nextDueDate(std::optional<QDateTime> from) const {
    return nextOccurrenceOfDay(dueDay, from);
}

// With due day 10, 5 July 2025 leads to 10 July and the key "2025-07"; 11 July leads to 10 August
// and the key "2025-08".
QString CreditCard::currentDueCycleKey(std::optional<QDateTime> from) const {
    return monthKey(nextDueDate(from));
}

QList<CreditCard> CreditCardRepository::all(std::optional<QDateTime> from) const {
    const QList<CreditCard> cards = RegisterBox<CreditCard>(kBox).decoded();
    // The due dates are computed once: a comparator reading the clock could contradict itself
    // across midnight, which std::sort must never see.
    const QDateTime today = from.value_or(Clock::now());
    // Sorts pairs of due date and index, so each date is worked out once and the cards are not
    // moved around during the sort. Cards due on the same day come in no promised order, as only
    // the dates are compared.
    QList<std::pair<QDate, int>> order;
    order.reserve(cards.size());
    for (int i = 0; i < cards.size(); ++i) order.append({cards[i].nextDueDate(today).date(), i});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<CreditCard> out;
    out.reserve(cards.size());
    for (const auto& [date, i] : order) out.append(cards[i]);
    return out;
}

// The paid key stays unset, so a new card starts as unpaid.
CreditCard CreditCardRepository::add(const CreditCardInput& input) const {
    CreditCard c;
    c.id = newRecordId();
    c.assign(input);
    c.createdAt = Clock::now();
    RegisterBox<CreditCard>(kBox).put(c);
    return c;
}

void CreditCardRepository::update(const CreditCard& card) const {
    RegisterBox<CreditCard>(kBox).put(card);
}

void CreditCardRepository::remove(const QString& id) const {
    RegisterBox<CreditCard>(kBox).remove(id);
}

// The changed copy is stored first and handed to the caller afterwards, so if storing throws, the
// caller's card still matches the stored one. A card marked under "2025-07" reads unpaid as soon
// as its current key is "2025-08".
void CreditCardRepository::markPaidCurrentCycle(CreditCard& card, std::optional<QDateTime> from) const {
    CreditCard changed = card;
    changed.lastPaidCycleKey = card.currentDueCycleKey(from);
    update(changed);
    card = changed;
}

// Clears whatever key is stored, without looking at which cycle it names, and stores before
// changing the caller's card, as above.
void CreditCardRepository::markUnpaidCurrentCycle(CreditCard& card) const {
    CreditCard changed = card;
    changed.lastPaidCycleKey.reset();
    update(changed);
    card = changed;
}

// Reads the box directly, since a sum needs no due date order. A card that is included but has no
// amount adds nothing.
double CreditCardRepository::totalIncludedAmount() const {
    double total = 0;
    for (const CreditCard& c : RegisterBox<CreditCard>(kBox).decoded())
        if (c.includeInTotal && c.statementAmount) total += *c.statementAmount;
    return total;
}

// An empty result means the text is valid: " 1234 " passes, "123" and "12a4" do not. The explicit
// range is narrower than QChar::isDigit(), which also accepts digits of other scripts.
std::optional<QString> validateLast4Digits(const QString& text) {
    const QString t = text.trimmed();
    const bool ok = t.size() == 4 && std::all_of(t.begin(), t.end(), [](QChar c) {
                        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                    });
    if (ok) return std::nullopt;
    return QStringLiteral("4 haneli bir sayı girin");
}

}  // namespace davo
