#pragma once

#include <string>

namespace murv {

// What a box's lock file says: {"isolated":false}. This program always writes false; a file
// that cannot be read or parsed counts as false too.
struct LockProps {
    bool isolated = false;

    std::string toJson() const;
    static LockProps fromJson(const std::string& text);
    static LockProps read(const std::string& path);
};

}  // namespace murv
