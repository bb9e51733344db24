#pragma once

#include <QString>
#include <QValidator>
#include <optional>

namespace davo {

// Lira amounts in Turkish notation: "." groups thousands, "," precedes exactly two kuruş digits.

// value × factor rounded to a whole number, halves away from zero, judged on the exact binary
// value (1.005 is slightly below 1.005 and gives 100 at factor 100). Throws std::invalid_argument
// for a value that is not finite.
qint64 roundScaledHalfAway(double value, double factor);

// "1.234,56" from 123456; "-" before a negative amount; no suffix.
QString formatMoneyFromCents(qint64 cents);
// The amount rounded to kuruş and formatted, then the suffix. The amount must be finite.
QString formatMoneyDisplay(double amount, const QString& suffix = QStringLiteral(" TL"));
// Reads "1.234,56" (and anything standard after dropping "." and turning "," into ".");
// none for empty or unreadable text.
std::optional<double> parseTurkishMoney(const QString& text);

// Numbers in calculator results and messages, always with "." as the decimal point.

// The value's exact binary value rounded to `decimals` places (0 to 40), ties away from zero, at
// any magnitude: 2.5 at 0 gives "3", 12.25 at 1 "12.3", 1.005 at 2 "1.00" (1.005 is stored
// slightly below it). A value that rounds to zero has no sign. Throws std::invalid_argument for
// a value that is not finite.
QString formatFixed(double value, int decimals);

// The shortest text that reads back as the same double, a whole number keeping ".0": "130.0",
// "-1.0", "0.1", "1e+21", "1e-7", "-0.0". Non-finite values give "NaN", "Infinity", "-Infinity".
QString shortestDoubleText(double value);

// A money field's text and caret after one edit.
struct MoneyFieldValue {
    QString text;
    int caret = 0;
};

// Money fields take typed digits as kuruş and reformat at every keystroke. As a validator on a
// line edit it rewrites the text in place; formatEditUpdate is the rule itself.
class TurkishMoneyInputFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // At most this many digits are kept; more would not fit a kuruş count safely.
    static constexpr int kMaxDigits = 15;

    static MoneyFieldValue formatEditUpdate(const MoneyFieldValue& oldValue, const MoneyFieldValue& newValue);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace davo
