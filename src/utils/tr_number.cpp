#include "utils/tr_number.h"

#include <QRegularExpression>
#include <cmath>

#include "utils/text_pattern.h"

namespace davo {

namespace {

// Sign, digits with at most one point (digits on at least one side), optional exponent.
const QRegularExpression& decimalWithExponent() {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    return re;
}

const QRegularExpression& decimalOnly() {
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\z"));
    return re;
}

std::optional<double> readMatching(const QString& s, const QRegularExpression& syntax) {
    if (!syntax.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    // An overflow to infinity must never reach a message or a formula.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> readTurkishMoney(const QString& text) {
    QString s = text.trimmed();
    s.remove(QChar('.'));
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, decimalWithExponent());
}

std::optional<double> readPlainDecimal(const QString& text) {
    QString s = text.trimmed();
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, decimalWithExponent());
}

std::optional<double> readPercent(const QString& text) {
    const std::optional<double> value = readPlainDecimal(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

std::optional<double> readLoanAmount(const QString& typed) {
    QString text;
    for (QChar c : typed)
        if (!c.isSpace()) text += c;
    if (!text.contains(QChar(','))) {
        static const QRegularExpression decimalDot(QStringLiteral("^[^.]*\\.[0-9]{0,2}\\z"));
        if (decimalDot.match(text).hasMatch()) text.replace(QChar('.'), QChar(','));
    }
    return readTurkishMoney(text);
}

std::optional<double> readStatementAmount(const QString& text) {
    static const QRegularExpression currency =
        compileTextPattern(QStringLiteral("(?:\\bTRY\\b|\\bTL\\b|₺)"), PatternCase::insensitive);
    static const QRegularExpression blank = compileTextPattern(QStringLiteral("\\s"));
    static const QRegularExpression grouped(
        QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})*(,[0-9]+)?\\z|^-?[0-9]+(,[0-9]+)?\\z"));
    QString s = text;
    s.remove(currency);
    s.remove(blank);
    if (!grouped.match(s).hasMatch()) return std::nullopt;
    s.remove(QChar('.'));
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, decimalOnly());
}

std::optional<double> readFileDecimal(QStringView text) {
    return readMatching(text.toString(), decimalWithExponent());
}

double readTariffNumber(const QString& text) {
    QString s = text.trimmed();
    s.remove(QChar('.'));
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, decimalOnly()).value_or(0);
}

}  // namespace davo
