#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Readers the personal finance records share beyond core/record_fields.h.
namespace davo::finance_fields {

// A whole-number field: integers as they are, real numbers cut to their whole part (other
// programs may store counts as doubles). Missing or null gives `fallback`; a value that is not a
// number, not finite or outside the range of int makes the record undecodable.
int wholeNumber(const QVariantMap& map, const QString& key, int fallback, const QString& kind);

// An amount in lira: any number as a double, none when missing or null. A value that is not a
// finite number makes the record undecodable (no amount could be shown or added up).
std::optional<double> optionalAmount(const QVariantMap& map, const QString& key, const QString& kind);
// The same, 0 when missing or null.
double amountOrZero(const QVariantMap& map, const QString& key, const QString& kind);

}  // namespace davo::finance_fields
