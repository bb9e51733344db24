/*
 * Sets up the shared named-type list for vehicle types by giving its base class the repository,
 * the texts and the icon; the behaviour itself comes from that base.
 */
#include "business/ui/vehicle_type_list_screen.h"

namespace davo {

VehicleTypeListScreen::VehicleTypeListScreen(bool pickMode, QWidget* parent)
    : NamedTypeListScreen<VehicleType>(
          namedTypeRepositoryConfig<VehicleType, VehicleTypeRepository>(
              pickMode, QStringLiteral("Araç Türü"), QStringLiteral("Araç Türü Listesi"),
              QStringLiteral("Henüz araç türü eklenmedi."), QStringLiteral("directions_car")),
          parent) {
    setObjectName("arac-turu-listesi");
}

}  // namespace davo
