#pragma once

#include <QString>
#include <optional>

#include "ui/kit/text_form_field.h"

class QLineEdit;

namespace davo {

// What a money field accepts when the form is saved.
enum class MoneyRule {
    AboveZero,   // an amount greater than 0: "0,00" and an empty field are refused
    ZeroOrMore,  // an amount of 0 or more: an empty field is refused
    Unchecked,   // anything, an empty field included (an optional amount)
};

// The text a lira amount input starts with: `amount` rounded to whole kuruş in Turkish form, or
// empty without one.
QString moneyInputText(const std::optional<double>& amount);

// Makes `input` take typed digits as kuruş and show them in Turkish form at every keystroke.
void makeMoneyInput(QLineEdit* input);

// A lira amount field: the label, an input that takes typed digits as kuruş and shows them in
// Turkish form at every keystroke, and the error line "Geçerli bir tutar girin" when `rule`
// refuses the text. It starts with `amount` rounded to whole kuruş, or empty, and shows `hint`
// while empty.
class MoneyField : public TextFormField {
public:
    MoneyField(const QString& key, const QString& label, const QString& hint,
               const std::optional<double>& amount, MoneyRule rule, QWidget* parent = nullptr);

    // The amount typed, or none when the field is empty or unreadable.
    std::optional<double> amount() const;

    // The message `rule` gives for `text`, or none when it accepts it.
    static std::optional<QString> problem(const QString& text, MoneyRule rule);
};

// The lira amount field of forms whose inputs carry their key itself (see keyedTextField): "TL"
// at the end of the input, `helper` under it, and the error line when `rule` refuses the text.
TextFormField* keyedMoneyField(const QString& key, const QString& label, const std::optional<double>& amount,
                               QWidget* parent, const QString& helper = QString(),
                               MoneyRule rule = MoneyRule::Unchecked);

}  // namespace davo
