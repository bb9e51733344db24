#include "core/app_settings.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "core/box_store.h"
#include "core/stored_number.h"

namespace davo {

namespace {
const QString kSettingsBox = QStringLiteral("be_settings");
const QString kThemeKey = QStringLiteral("app_theme_mode");
const QString kTextScaleKey = QStringLiteral("app_text_scale");
const QString kBannerKey = QStringLiteral("app_life_day_banner");

}  // namespace

DataBox* settingsBox() {
    return BoxStore::isBoxOpen(kSettingsBox) ? &BoxStore::box(kSettingsBox) : nullptr;
}

AppSettings& AppSettings::instance() {
    static AppSettings* settings = new AppSettings;
    return *settings;
}

void AppSettings::resetForTests() {
    auto& s = instance();
    s.themeMode_ = ThemeMode::System;
    s.textScale_ = 1.0;
    s.showLifeDayBanner_ = true;
}

double AppSettings::clampTextScale(double scale) {
    // A non-finite number has no place on the scale; treat it as the default.
    if (!std::isfinite(scale)) return 1.0;
    return std::clamp(scale, kMinTextScale, kMaxTextScale);
}

QString AppSettings::themeModeName(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Light:
            return QStringLiteral("light");
        case ThemeMode::Dark:
            return QStringLiteral("dark");
        case ThemeMode::System:
            break;
    }
    return QStringLiteral("system");
}

void AppSettings::load() {
    DataBox* box = settingsBox();
    if (!box) return;

    const QVariant theme = box->get(kThemeKey);
    ThemeMode mode = ThemeMode::System;
    if (theme.typeId() == QMetaType::QString) {
        if (theme.toString() == QLatin1String("light")) mode = ThemeMode::Light;
        if (theme.toString() == QLatin1String("dark")) mode = ThemeMode::Dark;
    }

    const QVariant scale = box->get(kTextScaleKey);
    const double textScale = isStoredNumber(scale) ? clampTextScale(scale.toDouble()) : 1.0;

    const QVariant banner = box->get(kBannerKey);
    const bool showBanner = !(banner.typeId() == QMetaType::Bool && !banner.toBool());

    if (mode != themeMode_) {
        themeMode_ = mode;
        Q_EMIT themeModeChanged(mode);
    }
    if (textScale != textScale_) {
        textScale_ = textScale;
        Q_EMIT textScaleChanged(textScale);
    }
    if (showBanner != showLifeDayBanner_) {
        showLifeDayBanner_ = showBanner;
        Q_EMIT showLifeDayBannerChanged(showBanner);
    }
}

void AppSettings::store(const QString& key, const QVariant& value) {
    if (DataBox* box = settingsBox()) box->put(key, value);
}

void AppSettings::setThemeMode(ThemeMode mode) {
    if (mode != themeMode_) {
        themeMode_ = mode;
        Q_EMIT themeModeChanged(mode);
    }
    store(kThemeKey, themeModeName(mode));
}

void AppSettings::setTextScale(double scale) {
    const double clamped = clampTextScale(scale);
    if (clamped != textScale_) {
        textScale_ = clamped;
        Q_EMIT textScaleChanged(clamped);
    }
    store(kTextScaleKey, clamped);
}

void AppSettings::setShowLifeDayBanner(bool show) {
    if (show != showLifeDayBanner_) {
        showLifeDayBanner_ = show;
        Q_EMIT showLifeDayBannerChanged(show);
    }
    store(kBannerKey, show);
}

}  // namespace davo
