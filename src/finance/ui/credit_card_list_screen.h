#pragma once

#include <QWidget>

namespace davo {

// "Kredi Kartı Takibim" until the card register lands: says so, and keeps the way to the payment
// reminder settings ("Hatırlatma Ayarları").
class CreditCardListScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreditCardListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
