/*
 * Turns optional amount text into a number, passing none through unread.
 */
#include "sgk/sgk_parsed.h"

#include "utils/tr_number.h"

namespace davo {

std::optional<double> parseTrAmount(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return readStatementAmount(*text);
}

}  // namespace davo
