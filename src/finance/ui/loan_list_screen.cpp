#include "finance/ui/loan_list_screen.h"

#include <QVBoxLayout>

#include "ui/kit/module_screens.h"

namespace davo {

LoanListScreen::LoanListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("kredi-listesi");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(moduleStandIn(QStringLiteral("Banka Kredi Takibim")));
}

}  // namespace davo
