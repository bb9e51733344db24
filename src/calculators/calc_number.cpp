/*
 * Reads typed numbers, leaving decimals to readPlainDecimal and checking whole numbers by pattern
 * before converting them.
 */
#include "calculators/calc_number.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "utils/tr_number.h"

namespace davo {

std::optional<double> parseCalcNumber(const QString& text) {
    return readPlainDecimal(text);
}

std::optional<qint64> parseCalcWholeNumber(const QString& text) {
    const QString s = text.trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+\\z"));
    if (!whole.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    if (ok) return value;
    // The pattern has matched, so the conversion can only have failed by overflow; the value then
    // stops at the limit on its side.
    return s.startsWith(QChar('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

}  // namespace davo
