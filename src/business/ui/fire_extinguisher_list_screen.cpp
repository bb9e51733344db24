#include "business/ui/fire_extinguisher_list_screen.h"

#include "business/ui/register_stand_in.h"

namespace davo {

FireExtinguisherListScreen::FireExtinguisherListScreen(QWidget* parent) : QWidget(parent) {
    fillWithRegisterStandIn(this, QStringLiteral("Yangın Tüpü Geçerlilik Takibi"));
}

}  // namespace davo
