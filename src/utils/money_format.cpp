#include "utils/money_format.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace davo {

qint64 roundScaledHalfAway(double value, double factor) {
    if (!std::isfinite(value)) throw std::invalid_argument("Tutar sayı değil.");
    const double product = value * factor;
    // The rounding error of the product, exactly: product + error is value × factor.
    const double error = std::fma(value, factor, -product);
    double rounded = std::round(product);
    if (std::fabs(product - std::trunc(product)) == 0.5 && error != 0.0) {
        // A tie only after rounding the product: the exact value lies on one side of it.
        rounded = error > 0 ? std::ceil(product) : std::floor(product);
    }
    constexpr double kLimit = 9.2e18;
    if (rounded >= kLimit) return std::numeric_limits<qint64>::max();
    if (rounded <= -kLimit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

QString formatMoneyFromCents(qint64 cents) {
    // Unsigned magnitude, so that the most negative count has one too.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    const QString whole = QString::number(magnitude / 100);
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += QChar('.');
        grouped += whole[i];
    }
    const QString kurus = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
    return (cents < 0 ? QStringLiteral("-") : QString()) + grouped + QChar(',') + kurus;
}

QString formatMoneyDisplay(double amount, const QString& suffix) {
    return formatMoneyFromCents(roundScaledHalfAway(amount, 100.0)) + suffix;
}

std::optional<double> parseTurkishMoney(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    s.remove(QChar('.'));
    s.replace(QChar(','), QChar('.'));
    // Plain decimal notation only; no "inf", "nan" or hexadecimal forms.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    if (!number.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

MoneyFieldValue TurkishMoneyInputFormatter::formatEditUpdate(const MoneyFieldValue& /*oldValue*/,
                                                             const MoneyFieldValue& newValue) {
    QString digits;
    for (const QChar c : newValue.text) {
        if (c >= QChar('0') && c <= QChar('9')) digits += c;
    }
    if (digits.isEmpty()) return {};
    digits.truncate(kMaxDigits);
    const QString text = formatMoneyFromCents(digits.toLongLong());
    return {text, static_cast<int>(text.size())};
}

QValidator::State TurkishMoneyInputFormatter::validate(QString& input, int& pos) const {
    const MoneyFieldValue next = formatEditUpdate({}, {input, pos});
    input = next.text;
    pos = next.caret;
    return Acceptable;
}

void TurkishMoneyInputFormatter::fixup(QString& input) const {
    input = formatEditUpdate({}, {input, 0}).text;
}

}  // namespace davo
