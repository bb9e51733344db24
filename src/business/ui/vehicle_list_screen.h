#pragma once

#include <QWidget>

#include "business/vehicle_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Araç Muayene ve Sigorta Takibi": the vehicles by plate, each with the deadlines of its
// inspection, traffic insurance and, when it has one, kasko; edited and deleted from the row's menu.
class VehicleListScreen : public QWidget {
    Q_OBJECT
public:
    explicit VehicleListScreen(QWidget* parent = nullptr);

    void reload();
    EntityListScaffold<Vehicle>* list() const { return list_; }
    // Opens the form for that vehicle, or for a new one.
    void openForm(const std::optional<Vehicle>& vehicle);

private:
    QWidget* buildRow(QWidget* parent, const Vehicle& vehicle, EntityRowActions* actions);

    VehicleRepository repository_;
    EntityListScaffold<Vehicle>* list_;
};

}  // namespace davo
