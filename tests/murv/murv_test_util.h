/*
 * Lets tests state expected bytes as hex text and run single values through the real writer and
 * reader. encode and decode fall back to the shared engineRegistry() unless a test passes its own
 * registry. LogCapture diverts the log for the length of a scope.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/registry/type_registry_impl.h"

namespace murv::test {

// "0E 00 C5" -> bytes; spaces are ignored.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    // Holds the high digit until its partner comes, with -1 for none. "C5" gives 12, then 12 * 16
    // + 5 = 197. A single digit left at the end adds no byte.
    int nibble = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

inline std::vector<std::uint8_t> ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A registry as the engine sets it up: the built-in adapters plus the toolkit ones.
TypeRegistryImpl& engineRegistry();

inline std::vector<std::uint8_t> encode(const Value& value, const TypeRegistry& registry = engineRegistry()) {
    BinaryWriterImpl writer(registry);
    writer.write(value);
    const auto bytes = writer.toBytes();
    // Copied into a vector while the writer is still alive.
    return {bytes.begin(), bytes.end()};
}

inline Value decode(const std::vector<std::uint8_t>& bytes, const TypeRegistry& registry = engineRegistry()) {
    BinaryReaderImpl reader(bytes, registry);
    // Reads one value and does not check for bytes left over after it.
    return reader.read();
}

// Collects log lines while alive.
class LogCapture {
public:
    // The destructor sets an empty sink, not the one in place before, so captures should not
    // overlap.
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace murv::test
