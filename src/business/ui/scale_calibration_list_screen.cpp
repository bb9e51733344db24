#include "business/ui/scale_calibration_list_screen.h"

#include "business/ui/register_stand_in.h"

namespace davo {

ScaleCalibrationListScreen::ScaleCalibrationListScreen(QWidget* parent) : QWidget(parent) {
    fillWithRegisterStandIn(this, QStringLiteral("Terazi Kalibrasyon Takibi"));
}

}  // namespace davo
