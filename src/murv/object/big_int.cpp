/*
 * Turns text into one canonical decimal form, so that equality and hashing can work on the string
 * alone.
 */
#include "murv/object/big_int.h"

#include <functional>

#include "murv/util/murv_error.h"

namespace murv {

BigInt::BigInt(std::int64_t value) : decimal_(std::to_string(value)) {}

BigInt BigInt::parse(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) throw FormatError("Could not parse BigInt " + std::string(text));
    for (char c : digits) {
        if (c < '0' || c > '9') throw FormatError("Could not parse BigInt " + std::string(text));
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // Zero carries no sign: "-000" is cut to "0" above and then stored as "0", not "-0".
    if (digits == "0") negative = false;
    return BigInt((negative ? "-" : "") + std::string(digits));
}

bool BigInt::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const BigInt*>(&other);
    // Equal numbers have equal text only because parse() strips plus signs and leading zeros:
    // "+07" and "7" both hold "7".
    return o && o->decimal_ == decimal_;
}

std::size_t BigInt::hash() const {
    return std::hash<std::string>{}(decimal_);
}

}  // namespace murv
