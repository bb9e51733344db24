#pragma once

#include <QWidget>

namespace davo {

// The list of the register "Araç Muayene ve Sigorta Takibi". The register is not built yet: the screen says
// so.
class VehicleListScreen : public QWidget {
    Q_OBJECT
public:
    explicit VehicleListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
