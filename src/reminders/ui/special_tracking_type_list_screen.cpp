/*
 * Sets up the tracking type list by passing its repository, texts and icon to the shared
 * named-type screen, which supplies the behaviour; only the object name is added here.
 */
#include "reminders/ui/special_tracking_type_list_screen.h"

namespace davo {

SpecialTrackingTypeListScreen::SpecialTrackingTypeListScreen(bool pickMode, QWidget* parent)
    : NamedTypeListScreen<SpecialTrackingType>(
          namedTypeRepositoryConfig<SpecialTrackingType, SpecialTrackingTypeRepository>(
              pickMode, QStringLiteral("Takip Türü"), QStringLiteral("Takip Türü Listesi"),
              QStringLiteral("Henüz takip türü eklenmedi."), QStringLiteral("label")),
          parent) {
    setObjectName("takip-turu-listesi");
}

}  // namespace davo
