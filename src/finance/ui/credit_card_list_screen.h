#pragma once

#include <QWidget>

#include "finance/credit_card_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Kredi Kartı Takibim": the cards with their next statement and due dates, a check button that
// marks the current statement paid or unpaid, and the way to the payment reminder settings
// ("Hatırlatma Ayarları").
class CreditCardListScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreditCardListScreen(QWidget* parent = nullptr);

    void reload();
    const QList<CreditCard>& cards() const { return list_->items(); }
    EntityListScaffold<CreditCard>* list() const { return list_; }
    // Marks the card's current cycle paid when unpaid and unpaid when paid, then reloads.
    void togglePaid(CreditCard card);

private:
    QWidget* buildRow(QWidget* parent, const CreditCard& card, EntityRowActions* actions);
    void openForm(const std::optional<CreditCard>& card);

    CreditCardRepository repository_;
    EntityListScaffold<CreditCard>* list_;
};

}  // namespace davo
