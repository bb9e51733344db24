#include "business/ui/vehicle_list_screen.h"

#include "business/ui/register_stand_in.h"

namespace davo {

VehicleListScreen::VehicleListScreen(QWidget* parent) : QWidget(parent) {
    fillWithRegisterStandIn(this, QStringLiteral("Araç Muayene ve Sigorta Takibi"));
}

}  // namespace davo
