#include "business/ui/register_stand_in.h"

#include <QVBoxLayout>
#include <QWidget>

#include "ui/kit/module_screens.h"

namespace davo {

void fillWithRegisterStandIn(QWidget* screen, const QString& title) {
    auto* col = new QVBoxLayout(screen);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(moduleStandIn(title));
}

}  // namespace davo
