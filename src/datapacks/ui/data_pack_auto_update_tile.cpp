/*
 * Shows one settings row whose switch mirrors the automatic update service. A click on the switch
 * or on the row goes to change, which asks the service to store the new value, and the service's
 * changed signal brings the switch into line. The service holds the true state, and the widget
 * keeps no copy besides the switch.
 */
#include "datapacks/ui/data_pack_auto_update_tile.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

#include "datapacks/data_pack_auto_update.h"
#include "ui/kit/save_error.h"
#include "ui/kit/settings_rows.h"

namespace davo {

DataPackAutoUpdateTile::DataPackAutoUpdateTile(QWidget* snackHost, QWidget* parent)
    : QWidget(parent), snackHost_(snackHost) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tile = new SettingsTile(
        QStringLiteral("data-pack-auto-update"), QStringLiteral("autorenew"),
        QStringLiteral("Veri paketini kendiliğinden güncelle"),
        QStringLiteral("Wi-Fi'de sormadan indirir; mobil veride 2 MB'tan büyükse önce sorar"), this);
    switch_ = new QCheckBox(tile);
    switch_->setObjectName("data-pack-auto-update-switch");
    tile->setTrailing(switch_);
    layout->addWidget(tile);
    DataPackAutoUpdate& updates = DataPackAutoUpdate::instance();
    switch_->setChecked(updates.enabled());
    connect(&updates, &DataPackAutoUpdate::changed, this,
            [this] { switch_->setChecked(DataPackAutoUpdate::instance().enabled()); });
    // clicked, unlike toggled, is not emitted by setChecked, so following the service above does
    // not start another write.
    connect(switch_, &QCheckBox::clicked, this, &DataPackAutoUpdateTile::change);
    connect(tile, &SettingsTile::clicked, this, [this] { change(!switch_->isChecked()); });
}

void DataPackAutoUpdateTile::change(bool on) {
    // The lambda captures nothing and takes its values as parameters, which the coroutine frame
    // keeps. Captures would vanish with the temporary lambda at the first suspension. The QPointer
    // turns null if the tile is deleted meanwhile.
    [](QPointer<DataPackAutoUpdateTile> self, QWidget* host, bool on) -> QCoro::Task<void> {
        const std::function<QCoro::Task<void>()> write = [on] {
            return DataPackAutoUpdate::instance().setEnabled(on);
        };
        QCoro::Task<bool> guarded = guardedWriteAsync(host, write, QStringLiteral("Ayar kaydedilemedi"));
        const bool ok = co_await std::move(guarded);
        // A failed write leaves the switch as it was.
        if (self && !ok) self->switch_->setChecked(DataPackAutoUpdate::instance().enabled());
    }(QPointer<DataPackAutoUpdateTile>(this), snackHost_ ? snackHost_ : this, on);
}

}  // namespace davo
