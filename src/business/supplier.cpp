/*
 * Formats suppliers for their card and for search, converts them to and from variant maps, and
 * keeps them in the "be_suppliers" box. The repository holds no state between calls, so an edited
 * supplier reaches the box only through update.
 */
#include "business/supplier.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "utils/clock.h"
#include "utils/money_format.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Depo/Firma");
}

QString Supplier::subtitle() const {
    QStringList parts;
    if (phone && !phone->isEmpty()) parts << *phone;
    // Only presence is tested, so a balance of 0 is shown, whereas an empty phone or note is left
    // out.
    if (runningBalance) parts << QStringLiteral("Cari: ") + formatMoneyDisplay(*runningBalance);
    if (note && !note->isEmpty()) parts << *note;
    return parts.join(QStringLiteral(" · "));
}

// Absent texts still leave their blanks, and case is kept as typed.
QString Supplier::searchText() const {
    return name + QLatin1Char(' ') + phone.value_or(QString()) + QLatin1Char(' ') + note.value_or(QString());
}

QVariantMap Supplier::toMap() const {
    using namespace record_dates;
    return {{"id", id},
            {"name", name},
            {"phone", record_fields::nullable(phone)},
            {"runningBalance", amountValue(runningBalance)},
            {"note", record_fields::nullable(note)},
            {"createdAt", stored(createdAt)}};
}

// The id and createdAt are required; a missing name becomes empty text, and the other fields may
// stay unset.
Supplier Supplier::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    Supplier s;
    s.id = requiredText(map, QStringLiteral("id"), kKind);
    s.name = optionalText(map, QStringLiteral("name"), kKind).value_or(QString());
    s.phone = optionalText(map, QStringLiteral("phone"), kKind);
    s.runningBalance = optionalNumber(map, QStringLiteral("runningBalance"), kKind);
    s.note = optionalText(map, QStringLiteral("note"), kKind);
    s.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return s;
}

QList<Supplier> SupplierRepository::all() const {
    QList<Supplier> out = RegisterBox<Supplier>(kBox).decoded();
    // Suppliers whose names compare equal have no guaranteed order.
    std::sort(out.begin(), out.end(),
              [](const Supplier& a, const Supplier& b) { return lowerNameLess(a.name, b.name); });
    return out;
}

Supplier SupplierRepository::add(const QString& name, const std::optional<QString>& phone,
                                 const std::optional<double>& balance,
                                 const std::optional<QString>& note) const {
    Supplier s;
    // The returned supplier carries this new id, which later update and remove calls need.
    s.id = newRecordId();
    s.name = name.trimmed();
    s.phone = phone;
    s.runningBalance = balance;
    s.note = note;
    s.createdAt = Clock::now();
    RegisterBox<Supplier>(kBox).put(s);
    return s;
}

void SupplierRepository::update(const Supplier& supplier) const {
    // Passes the complete supplier, so fields left unset are not filled from the earlier record.
    RegisterBox<Supplier>(kBox).put(supplier);
}

void SupplierRepository::remove(const QString& id) const {
    RegisterBox<Supplier>(kBox).remove(id);
}

}  // namespace davo
