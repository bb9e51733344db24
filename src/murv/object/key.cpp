#include "murv/object/key.h"

#include <functional>

namespace murv {

std::string Key::toString() const {
    return isInt() ? std::to_string(asInt()) : asString();
}

std::size_t Key::hash() const {
    return isInt() ? std::hash<std::int64_t>{}(asInt()) : std::hash<std::string>{}(asString()) ^ 0x9e3779b9u;
}

}  // namespace murv
