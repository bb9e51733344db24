#include "finance/credit_card_repository.h"

#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/tr_date.h"

namespace davo {

CreditCard CreditCard::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Kredi kartı");
    CreditCard c;
    c.id = record_fields::requiredText(map, "id", kind);
    c.bankNameFallback = record_fields::optionalText(map, "bankNameFallback", kind).value_or(QString());
    c.last4Digits = record_fields::optionalText(map, "last4Digits", kind).value_or(QString());
    c.dueDay = record_fields::optionalInt(map, "dueDay", 1, kind);
    c.lastPaidCycleKey = record_fields::optionalText(map, "lastPaidCycleKey", kind);
    return c;
}

QString CreditCard::currentDueCycleKey(std::optional<QDateTime> from) const {
    return nextOccurrenceOfDay(dueDay, from).toString(QStringLiteral("yyyy-MM"));
}

QList<CreditCard> CreditCardRepository::all() const {
    return decodeAll<CreditCard>(BoxStore::box(kBox).values(), &CreditCard::fromMap, kBox);
}

}  // namespace davo
