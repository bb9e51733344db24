#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVariant>

namespace davo {

// Appends the JSON string literal of a text, UTF-8: quote, backslash and control characters
// escaped, everything else as it is.
void appendJsonString(QByteArray& out, QStringView text);

// Appends one stored value as compact JSON: null, booleans, integers as integers, finite doubles
// always with a fraction or an exponent (2.0, 1e+21) so that a reader gets the same kind back,
// texts, lists and text lists as arrays, byte arrays as arrays of numbers, maps as objects in key
// order. Gives false, with `out` partly written, for a value without a JSON form: an infinite or
// NaN double, a date-time, a colour and any other kind.
bool appendJsonValue(QByteArray& out, const QVariant& value);

}  // namespace davo
