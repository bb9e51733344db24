#include "reminders/ui/special_tracking_type_list_screen.h"

namespace davo {

namespace {

NamedTypeListConfig<SpecialTrackingType> trackingTypes(bool pickMode) {
    NamedTypeListConfig<SpecialTrackingType> c;
    c.pickMode = pickMode;
    c.kindLabel = QStringLiteral("Takip Türü");
    c.listTitle = QStringLiteral("Takip Türü Listesi");
    c.emptyText = QStringLiteral("Henüz takip türü eklenmedi.");
    c.icon = QStringLiteral("label");
    c.load = [] { return SpecialTrackingTypeRepository().all(); };
    c.nameOf = [](const SpecialTrackingType& t) { return t.name; };
    c.idOf = [](const SpecialTrackingType& t) { return t.id; };
    c.add = [](const QString& name) { return SpecialTrackingTypeRepository().add(name); };
    c.rename = [](SpecialTrackingType t, const QString& name) {
        t.name = name;
        SpecialTrackingTypeRepository().update(t);
    };
    c.remove = [](const QString& id) { SpecialTrackingTypeRepository().remove(id); };
    return c;
}

}  // namespace

SpecialTrackingTypeListScreen::SpecialTrackingTypeListScreen(bool pickMode, QWidget* parent)
    : NamedTypeListScreen<SpecialTrackingType>(trackingTypes(pickMode), parent) {
    setObjectName("takip-turu-listesi");
}

}  // namespace davo
