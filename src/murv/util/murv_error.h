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

}  // namespace murv
