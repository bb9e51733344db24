/*
 * Prints, hashes and compares keys by first branching on the kind held in the cell's tag byte.
 */
#include "murv/object/key.h"

#include <functional>

namespace murv {

std::string Key::toString() const {
    return isInt() ? std::to_string(asInt()) : std::string(asString());
}

std::size_t Key::hash() const {
    return isInt() ? std::hash<std::int64_t>{}(asInt())
                   : std::hash<std::string_view>{}(asString()) ^ 0x9e3779b9u;
}

bool Key::operator==(const Key& other) const {
    // The integer 5 and the text "5" print alike but differ here.
    if (cell_[0] != other.cell_[0]) return false;
    return isInt() ? asInt() == other.asInt() : asString() == other.asString();
}

}  // namespace murv
