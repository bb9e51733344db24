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
