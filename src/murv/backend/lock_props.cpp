/*
 * Writes and reads the one flag in a lock file's JSON text. read() loads the whole file and passes
 * it to fromJson(), which scans for the member instead of parsing all the JSON; whatever does not
 * fit yields the default, false.
 */
#include "murv/backend/lock_props.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "murv/io/random_access_file.h"

namespace murv {

std::string LockProps::toJson() const {
    return isolated ? "{\"isolated\":true}" : "{\"isolated\":false}";
}

LockProps LockProps::fromJson(const std::string& text) {
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    skipSpace();
    if (i >= text.size() || text[i] != '{') return {};
    const std::string member = "\"isolated\"";
    const std::size_t at = text.find(member, i);
    if (at == std::string::npos) return {};
    i = at + member.size();
    skipSpace();
    if (i >= text.size() || text[i] != ':') return {};
    ++i;
    skipSpace();
    // With nothing after the colon, i equals the text's size, which compare() accepts, and the
    // result is false.
    return LockProps{text.compare(i, 4, "true") == 0};
}

LockProps LockProps::read(const std::string& path) {
    try {
        std::ifstream in(fs_util::toPath(path), std::ios::binary);
        if (!in) return {};
        std::ostringstream text;
        text << in.rdbuf();
        return fromJson(text.str());
    } catch (...) {
        return {};
    }
}

}  // namespace murv
