/*
 * Keeps the bare message beside the prefixed text that what() returns.
 */
#include "murv/util/murv_error.h"

namespace murv {

MurvError::MurvError(std::string message)
    : std::runtime_error("MurvError: " + message), message_(std::move(message)) {}

}  // namespace murv
