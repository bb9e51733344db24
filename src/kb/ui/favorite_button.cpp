/*
 * A star button that shows a cached flag, read from the navigation history at construction and
 * changed only after a toggle has been written. The icon and tooltip are derived from that flag,
 * so paint() follows each change of it.
 */
#include "kb/ui/favorite_button.h"

#include "core/app_settings.h"
#include "kb/nav_history.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

FavoriteButton::FavoriteButton(const QString& ref, QWidget* parent) : QToolButton(parent), ref_(ref) {
    setObjectName("favori-dugmesi");
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    try {
        favorite_ = settingsBox() && appNavHistory().isFavorite(ref_);
    } catch (const std::exception&) {
        favorite_ = false;  // without the settings box nothing is a favourite
    }
    paint();
    whenThemeChanges(this, [this] { paint(); });
    connect(this, &QToolButton::clicked, this, &FavoriteButton::toggle);
}

// Also runs on a theme change, because the colour is baked into the icon. The tooltip names what
// the next press will do, not the present state.
void FavoriteButton::paint() {
    if (favorite_) {
        setIcon(MaterialIcons::icon(QStringLiteral("star"), currentTheme().favourite, 22));
        setToolTip(QStringLiteral("Favorilerden çıkar"));
    } else {
        setIcon(MaterialIcons::icon(QStringLiteral("star_border"), currentTheme().appBarForeground, 22));
        setToolTip(QStringLiteral("Favorilere ekle"));
    }
}

void FavoriteButton::toggle() {
    // The new state waits in `now`; when the write fails, the flag and the star stay as they were.
    bool now = favorite_;
    if (!guardedWrite(
            this, [&] { now = appNavHistory().toggleFavorite(ref_); },
            QStringLiteral("Favori kaydedilemedi")))
        return;
    favorite_ = now;
    paint();
    if (SnackBarHost* host = SnackBarHost::of(this)) {
        host->hideCurrent();
        host->show(
            favorite_ ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"),
            2000);
    }
}

}  // namespace davo
