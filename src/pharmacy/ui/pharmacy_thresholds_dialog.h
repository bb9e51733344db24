#pragma once

#include <optional>

#include "pharmacy/pharmacy_settings.h"

class QWidget;

namespace davo {

// "Uyarı eşikleri": one field per threshold, starting from `current`. The new thresholds after
// "Kaydet" (texts that are no number, or out of range, give the defaults); none when the dialog
// is dismissed or "Vazgeç" is pressed.
std::optional<PharmacySettings> askPharmacyThresholds(QWidget* parent, const PharmacySettings& current);

}  // namespace davo
