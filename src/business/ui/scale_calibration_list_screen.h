#pragma once

#include <QWidget>
#include <optional>

#include "business/scale_calibration_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Terazi Kalibrasyon Takibi": the scales, the one whose stamp runs out first on top, each with
// its serial number, last stamp and a chip for the next legal deadline (red from 7 days, orange
// from 30). A tap or "Düzenle" opens the form; the list reads the box again after a save.
class ScaleCalibrationListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ScaleCalibrationListScreen(QWidget* parent = nullptr);

    EntityListScaffold<ScaleCalibration>* list() const { return list_; }
    void reload();

private:
    void openForm(const std::optional<ScaleCalibration>& scale);
    QWidget* buildRow(QWidget* parent, const ScaleCalibration& scale, EntityRowActions* actions);

    ScaleCalibrationRepository repository_;
    EntityListScaffold<ScaleCalibration>* list_;
};

}  // namespace davo
