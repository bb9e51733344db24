#include "utils/tr_number.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <system_error>

#include "utils/text_pattern.h"

namespace davo {

namespace {

enum class Exponent { allowed, refused };

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Sign, digits with at most one point (digits on at least one side), and where allowed an
// exponent: what a file or a form may hold as a plain decimal. Checked by hand, as the readers
// run once per cell of an import of many thousand rows.
bool isPlainDecimal(QStringView s, Exponent exponent) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && exponent == Exponent::allowed && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
        const qsizetype first = i;
        while (i < n && isDigit(s[i])) ++i;
        if (i == first) return false;
    }
    return i == n;
}

std::optional<double> readMatching(QStringView s, Exponent exponent) {
    if (!isPlainDecimal(s, exponent)) return std::nullopt;
    // The text is plain ASCII now: read it straight, correctly rounded, without the general
    // number parser's detours. Out of range, the general parser has the last word.
    char bytes[64];
    if (s.size() < qsizetype(sizeof bytes)) {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) bytes[i] = static_cast<char>(s[i].unicode());
        const char* first = bytes + (n > 0 && bytes[0] == '+' ? 1 : 0);
        double value = 0;
        const std::from_chars_result r = std::from_chars(first, bytes + n, value);
        if (r.ec == std::errc() && r.ptr == bytes + n) {
            if (!std::isfinite(value)) return std::nullopt;
            return value;
        }
    }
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
    return readMatching(s, Exponent::allowed);
}

std::optional<double> readPlainDecimal(const QString& text) {
    QString s = text.trimmed();
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, Exponent::allowed);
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
    return readMatching(s, Exponent::refused);
}

std::optional<double> readFileDecimal(QStringView text) {
    return readMatching(text, Exponent::allowed);
}

std::optional<int> readWholeNumber(const QString& text) {
    const QString s = text.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    QString digits = s.left(i);
    // Digits, then either more digits or groups of three after one kind of separator.
    std::optional<QChar> separator;
    qsizetype run = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            digits += c;
            ++run;
            if (separator && run > 3) return std::nullopt;
            continue;
        }
        const bool groups =
            c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
        if (!groups || (separator && *separator != c) || run == 0 || run > 3 || (separator && run != 3))
            return std::nullopt;
        separator = c;
        run = 0;
    }
    if (run == 0 || (separator && run != 3)) return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

double readTariffNumber(const QString& text) {
    QString s = text.trimmed();
    s.remove(QChar('.'));
    s.replace(QChar(','), QChar('.'));
    return readMatching(s, Exponent::refused).value_or(0);
}

}  // namespace davo
