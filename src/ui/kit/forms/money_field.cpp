#include "ui/kit/forms/money_field.h"

#include <QLineEdit>

#include "utils/money_format.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

QString initialText(const std::optional<double>& amount) {
    return amount ? formatMoneyFromCents(roundScaledHalfAway(*amount, 100)) : QString();
}

}  // namespace

MoneyField::MoneyField(const QString& key, const QString& label, const QString& hint,
                       const std::optional<double>& amount, MoneyRule rule, QWidget* parent)
    : TextFormField(key, label, initialText(amount),
                    rule == MoneyRule::Unchecked
                        ? TextValidator()
                        : TextValidator([rule](const QString& text) { return problem(text, rule); }),
                    parent) {
    if (!hint.isEmpty()) input()->setPlaceholderText(hint);
    input()->setValidator(new TurkishMoneyInputFormatter(input()));
    input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

std::optional<double> MoneyField::amount() const {
    return readTurkishMoney(text());
}

std::optional<QString> MoneyField::problem(const QString& text, MoneyRule rule) {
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

}  // namespace davo
