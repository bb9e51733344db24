/*
 * Turns lira amounts into input text and back, and checks them by rule. moneyInputText fills a
 * field, makeMoneyInput governs the typing and readTurkishMoney reads the text again. Both kinds
 * of field share the rules in MoneyField::problem, which validatorFor wraps for them.
 */
#include "ui/kit/forms/money_field.h"

#include <QLineEdit>

#include "ui/kit/keyed_text_field.h"
#include "utils/money_format.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

TextValidator validatorFor(MoneyRule rule) {
    if (rule == MoneyRule::Unchecked) return TextValidator();
    return [rule](const QString& text) { return MoneyField::problem(text, rule); };
}

}  // namespace

// A present 0 is formatted like other amounts; only a missing one gives the empty text that lets a
// placeholder show.
QString moneyInputText(const std::optional<double>& amount) {
    return amount ? formatMoneyFromCents(roundScaledHalfAway(*amount, 100)) : QString();
}

void makeMoneyInput(QLineEdit* input) {
    input->setValidator(new TurkishMoneyInputFormatter(input));
    // This only advises on-screen keyboards; the validator does the restricting.
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

MoneyField::MoneyField(const QString& key, const QString& label, const QString& hint,
                       const std::optional<double>& amount, MoneyRule rule, QWidget* parent)
    : TextFormField(key, label, moneyInputText(amount), validatorFor(rule), parent) {
    if (!hint.isEmpty()) input()->setPlaceholderText(hint);
    makeMoneyInput(input());
}

std::optional<double> MoneyField::amount() const {
    return readTurkishMoney(text());
}

std::optional<QString> MoneyField::problem(const QString& text, MoneyRule rule) {
    // Text without a readable amount gives no value and ends at the message, except under
    // Unchecked. An amount of 0 is refused by AboveZero and passes ZeroOrMore; -5 fails both.
    const std::optional<double> value = readTurkishMoney(text);
    switch (rule) {
        case MoneyRule::AboveZero:
            if (value && *value > 0) return std::nullopt;
            break;
        case MoneyRule::ZeroOrMore:
            if (value && *value >= 0) return std::nullopt;
            break;
        case MoneyRule::Unchecked:
            return std::nullopt;
    }
    return QStringLiteral("Geçerli bir tutar girin");
}

TextFormField* keyedMoneyField(const QString& key, const QString& label, const std::optional<double>& amount,
                               QWidget* parent, const QString& helper, MoneyRule rule) {
    TextFormField* field = keyedTextField(key, label, moneyInputText(amount), parent, helper,
                                          validatorFor(rule), QStringLiteral("TL"));
    makeMoneyInput(field->input());
    return field;
}

}  // namespace davo
