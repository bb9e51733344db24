/*
 * Decides whether the app looks dark right now and offers a button that flips it. The look comes
 * from the stored mode, and from the platform only in system mode. A click writes the new mode and
 * leaves the button alone; the icon follows through themeModeChanged, so a change made elsewhere
 * updates it too.
 */
#include "app/ui/shell/theme_mode_button.h"

#include <QHBoxLayout>

#include "core/app_settings.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/header_icon_box.h"
#include "ui/kit/save_error.h"

namespace davo {

namespace {
// The static is built at first use, and the returned reference lets the setter replace it. An
// empty probe means the platform is asked.
std::function<bool()>& darkProbe() {
    static std::function<bool()> probe;
    return probe;
}
}  // namespace

bool platformIsDark() {
    if (darkProbe()) return darkProbe()();
    // Qt 6.4 has no colour-scheme query; the platform's own window colour tells, the same that
    // decides the look of the system mode.
    return platformPaletteIsDark();
}

void setPlatformIsDarkForTests(std::function<bool()> probe) {
    darkProbe() = std::move(probe);
}

ThemeModeButton::ThemeModeButton(QWidget* parent) : QWidget(parent) {
    setObjectName("theme-toggle-box");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    box_ = new HeaderIconBox("dark_mode", currentTheme().headerInk, QString(), std::nullopt, this);
    box_->setObjectName("theme-toggle");
    row->addWidget(box_);
    connect(box_, &QToolButton::clicked, this, [this] {
        // The choice starts from what is seen, not from the stored mode: system mode on a dark
        // platform goes to Light.
        const auto next = showsDark() ? AppSettings::ThemeMode::Light : AppSettings::ThemeMode::Dark;
        guardedWrite(
            this, [next] { AppSettings::instance().setThemeMode(next); },
            QStringLiteral("Ayar kaydedilemedi"));
    });
    connect(&AppSettings::instance(), &AppSettings::themeModeChanged, this, &ThemeModeButton::refresh);
    // Fills the tooltip, empty until now, and corrects the icon when the start is dark.
    refresh();
}

bool ThemeModeButton::showsDark() const {
    const auto mode = AppSettings::instance().themeMode();
    return mode == AppSettings::ThemeMode::Dark ||
           (mode == AppSettings::ThemeMode::System && platformIsDark());
}

void ThemeModeButton::refresh() {
    const bool dark = showsDark();
    box_->setIconName(dark ? "light_mode" : "dark_mode", currentTheme().headerInk);
    box_->setToolTip(dark ? QStringLiteral("Gündüz moduna geç") : QStringLiteral("Gece moduna geç"));
}

}  // namespace davo
