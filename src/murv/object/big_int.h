#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "murv/object/value.h"

namespace murv {

// An integer of any size, kept as its decimal text. Boxes store the text, so no arithmetic
// is needed here.
class BigInt : public CustomValue {
public:
    explicit BigInt(std::int64_t value);
    // Optional sign and decimal digits; throws FormatError otherwise.
    static BigInt parse(std::string_view text);

    const std::string& decimal() const { return decimal_; }
    bool isNegative() const { return decimal_[0] == '-'; }

    std::string typeName() const override { return "BigInt"; }
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override;
    std::string toString() const override { return decimal_; }

private:
    explicit BigInt(std::string canonical) : decimal_(std::move(canonical)) {}
    std::string decimal_;  // "-" for negatives, no leading zeros, "0" for zero
};

}  // namespace murv
