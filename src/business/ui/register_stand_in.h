#pragma once

#include <QString>

class QWidget;

namespace davo {

// Fills `screen` with the page of a register that is not built yet, under its title.
void fillWithRegisterStandIn(QWidget* screen, const QString& title);

}  // namespace davo
