/*
 * Keeps the severance ceiling and its entry time in the settings box; a closed box reads as no
 * ceiling but makes a write throw.
 */
#include "calculators/severance_ceiling_store.h"

#include <QString>
#include <stdexcept>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"
#include "utils/clock.h"

namespace davo {

std::optional<double> SeveranceCeilingStore::read() const {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(QString::fromLatin1(settings_keys::kSeveranceCeiling));
    if (!isStoredNumber(v)) return std::nullopt;
    const double ceiling = v.toDouble();
    // Checked again on reading, so a stored zero, negative or NaN never reaches a caller as a
    // ceiling.
    if (!(ceiling > 0)) return std::nullopt;
    return ceiling;
}

void SeveranceCeilingStore::write(double ceiling, std::optional<QDateTime> moment) const {
    // Comes before the box check, so an unusable ceiling returns quietly even when the box is
    // closed.
    if (!(ceiling > 0)) return;
    DataBox* box = settingsBox();
    if (!box) throw std::runtime_error("Ayarlar kutusu açık değil; değişiklik kaydedilmedi.");
    const QString when = moment.value_or(Clock::now()).toString(Qt::ISODate);
    box->putAll({{QString::fromLatin1(settings_keys::kSeveranceCeiling), ceiling},
                 {QString::fromLatin1(settings_keys::kSeveranceCeilingDate), when}});
}

}  // namespace davo
