/*
 * Converts banks to and from stored maps and keeps them in their register box. Each repository
 * call opens the box anew and holds no state, so a change is seen by the next all().
 */
#include "finance/bank.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Banka");
}

QString Bank::searchText() const {
    return name + QLatin1Char(' ') + note.value_or(QString());
}

QVariantMap Bank::toMap() const {
    return {{"id", id},
            {"name", name},
            {"note", record_fields::nullable(note)},
            {"createdAt", record_dates::stored(createdAt)}};
}

// The id and creation time are required, while a missing name reads as empty and a missing note
// stays unset.
Bank Bank::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    Bank b;
    b.id = requiredText(map, QStringLiteral("id"), kKind);
    b.name = optionalText(map, QStringLiteral("name"), kKind).value_or(QString());
    b.note = optionalText(map, QStringLiteral("note"), kKind);
    b.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return b;
}

QList<Bank> BankRepository::all() const {
    QList<Bank> out = RegisterBox<Bank>(kBox).decoded();
    // std::sort is not stable, so banks whose names compare equal come in no promised order.
    std::sort(out.begin(), out.end(),
              [](const Bank& a, const Bank& b) { return lowerNameLess(a.name, b.name); });
    return out;
}

// Creates the id and creation time itself and returns the record as stored, so the caller can use
// the new id at once.
Bank BankRepository::add(const QString& name, const std::optional<QString>& note) const {
    Bank b;
    b.id = newRecordId();
    b.name = name.trimmed();
    b.note = note;
    b.createdAt = Clock::now();
    RegisterBox<Bank>(kBox).put(b);
    return b;
}

// Writes the whole record as given; unlike add(), it does not trim the name.
void BankRepository::update(const Bank& bank) const {
    RegisterBox<Bank>(kBox).put(bank);
}

void BankRepository::remove(const QString& id) const {
    RegisterBox<Bank>(kBox).remove(id);
}

}  // namespace davo
