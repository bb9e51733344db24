#pragma once

#include <QWidget>

namespace davo {

// The list of the register "Terazi Kalibrasyon Takibi". The register is not built yet: the screen says so.
class ScaleCalibrationListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ScaleCalibrationListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
