#include "sgk/sgk_parsed.h"

#include <QRegularExpression>

#include "utils/text_pattern.h"

namespace davo {

std::optional<double> parseTrAmount(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    static const QRegularExpression currency =
        compileTextPattern(QStringLiteral("(?:\\bTRY\\b|\\bTL\\b|₺)"), PatternCase::insensitive);
    static const QRegularExpression blank = compileTextPattern(QStringLiteral("\\s"));
    static const QRegularExpression plainNumber =
        compileTextPattern(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$|^-?\\d+(,\\d+)?$"));
    QString s = *text;
    s.remove(currency);
    s.remove(blank);
    s = s.trimmed();
    if (!plainNumber.match(s).hasMatch()) return std::nullopt;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace davo
