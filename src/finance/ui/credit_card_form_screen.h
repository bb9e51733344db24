#pragma once

#include <QWidget>
#include <optional>

#include "finance/credit_card_repository.h"

class QCheckBox;
class QComboBox;

namespace davo {

class MoneyField;

class BankChoiceField;
class EntityFormScaffold;
class TextFormField;

// The form of a card ("Yeni Kredi Kartı", "Kredi Kartını Düzenle"): bank, last four digits,
// statement and due days, an optional estimated statement amount with its "Genel hesaba dahil
// et" box, the business box and the home-panel switch. A card saved without an amount is never
// counted in the general account.
class CreditCardFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreditCardFormScreen(const std::optional<CreditCard>& card, QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    BankChoiceField* bankField() const { return bank_; }
    const std::optional<CreditCard>& card() const { return card_; }

private:
    std::optional<QString> precheck() const;
    void save();
    void showInclude();

    std::optional<CreditCard> card_;
    CreditCardRepository repository_;
    bool show_ = true;
    BankChoiceField* bank_;
    TextFormField* digits_;
    QComboBox* statementDay_;
    QComboBox* dueDay_;
    MoneyField* amount_;
    QWidget* includeRow_;
    QCheckBox* include_;
    QCheckBox* business_;
    EntityFormScaffold* form_;
};

}  // namespace davo
