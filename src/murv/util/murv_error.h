#pragma once

#include <stdexcept>
#include <string>

namespace murv {

// The record store's one error type. Its text form is "MurvError: " followed by the message.
class MurvError : public std::runtime_error {
public:
    explicit MurvError(std::string message);
    const std::string& message() const { return message_; }
    std::string toString() const { return "MurvError: " + message_; }

private:
    std::string message_;
};

// A read past the end of the readable bytes ("Not enough bytes available.") and other
// out-of-range numbers met while decoding.
class RangeError : public std::out_of_range {
public:
    explicit RangeError(const std::string& message) : std::out_of_range(message) {}
};

// Malformed text (bad UTF-8, a number that does not parse) inside stored bytes.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// A caller handed an unusable argument (a key of the wrong size, a corrupted pad block).
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const std::string& message) : std::invalid_argument(message) {}
};

}  // namespace murv
