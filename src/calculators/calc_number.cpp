#include "calculators/calc_number.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace davo {

std::optional<double> parseCalcNumber(const QString& text) {
    QString s = text.trimmed();
    s.replace(QChar(','), QChar('.'));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!number.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    // An overflow to infinity must never reach a message or a formula.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<qint64> parseCalcWholeNumber(const QString& text) {
    const QString s = text.trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+\\z"));
    if (!whole.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    if (ok) return value;
    return s.startsWith(QChar('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

}  // namespace davo
