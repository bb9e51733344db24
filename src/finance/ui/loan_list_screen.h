#pragma once

#include <QWidget>

namespace davo {

// "Banka Kredi Takibim" until the loan register lands: says that it is not built yet.
class LoanListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoanListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
