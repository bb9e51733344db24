#include "business/ui/lease_contract_list_screen.h"

#include "business/ui/register_stand_in.h"

namespace davo {

LeaseContractListScreen::LeaseContractListScreen(QWidget* parent) : QWidget(parent) {
    fillWithRegisterStandIn(this, QStringLiteral("Kira Sözleşmeleri Takibi"));
}

}  // namespace davo
