/*
 * Reads and writes single settings in the settings box and keeps the appearance settings in
 * memory, with a signal for a changed value. The free functions look the box up at each call, so
 * they work before it is open, with defaults for reads and no effect for writes.
 * AppSettings::load() copies the stored values into memory once the box is there; after that the
 * setters change memory first and the box second.
 */
#include "core/app_settings.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

#include "core/box_store.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const QString kSettingsBox = QStringLiteral("be_settings");
const QString kThemeKey = QString::fromLatin1(settings_keys::kThemeMode);
const QString kTextScaleKey = QString::fromLatin1(settings_keys::kTextScale);
const QString kBannerKey = QString::fromLatin1(settings_keys::kLifeDayBanner);

QVariant storedSetting(const char* key) {
    DataBox* box = settingsBox();
    return box ? box->get(QString::fromLatin1(key)) : QVariant();
}

}  // namespace

DataBox* settingsBox() {
    return BoxStore::isBoxOpen(kSettingsBox) ? &BoxStore::box(kSettingsBox) : nullptr;
}

// The type must match exactly: a stored text "true" or number 1 gives the fallback and is not
// converted.
bool settingBool(const char* key, bool fallback) {
    const QVariant v = storedSetting(key);
    return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

double settingNumber(const char* key, double fallback) {
    const QVariant v = storedSetting(key);
    return isStoredNumber(v) ? v.toDouble() : fallback;
}

// There is no fallback parameter; a missing box or key shows as an empty result, which the caller
// must handle.
std::optional<qint64> settingInteger(const char* key) {
    return storedInteger(storedSetting(key));
}

QString settingText(const char* key, const QString& fallback) {
    const QVariant v = storedSetting(key);
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

// Without an open box the value is dropped silently.
void storeSetting(const char* key, const QVariant& value) {
    if (DataBox* box = settingsBox()) box->put(QString::fromLatin1(key), value);
}

// The object is never deleted, so it stays valid for code that still runs while other statics are
// destroyed at exit.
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

// 2.0 becomes 1.5 and 0.5 becomes 0.85, but infinity becomes 1.0 and not the maximum. A NaN would
// pass through std::clamp and, being unequal even to itself, would make each comparison with the
// old scale report a change.
double AppSettings::clampTextScale(double scale) {
    // A non-finite number has no place on the scale; treat it as the default.
    if (!std::isfinite(scale)) return 1.0;
    return std::clamp(scale, kMinTextScale, kMaxTextScale);
}

// These names are the stored form. load() compares with the same "light" and "dark", so a change
// to either must be made in both places.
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

    const QString theme = settingText(settings_keys::kThemeMode);
    // A missing or unknown name leaves System, so "system" itself needs no test.
    ThemeMode mode = ThemeMode::System;
    if (theme == QLatin1String("light")) mode = ThemeMode::Light;
    if (theme == QLatin1String("dark")) mode = ThemeMode::Dark;

    const double textScale = clampTextScale(settingNumber(settings_keys::kTextScale, 1.0));
    const bool showBanner = settingBool(settings_keys::kLifeDayBanner, true);

    // The values are taken over one after the other, each with its signal. A listener to
    // themeModeChanged that asks for textScale() here still gets the scale from before the load.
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
    // The write happens even when the value did not change. After load() has read an unknown theme
    // name as System, choosing System sends no signal but still replaces the stored name.
    store(kThemeKey, themeModeName(mode));
}

void AppSettings::setTextScale(double scale) {
    const double clamped = clampTextScale(scale);
    if (clamped != textScale_) {
        textScale_ = clamped;
        Q_EMIT textScaleChanged(clamped);
    }
    // The clamped scale is stored, not the one passed in, so the box and memory agree.
    store(kTextScaleKey, clamped);
}

void AppSettings::setShowLifeDayBanner(bool show) {
    if (show != showLifeDayBanner_) {
        showLifeDayBanner_ = show;
        Q_EMIT showLifeDayBannerChanged(show);
    }
    store(kBannerKey, show);
}

namespace {
// Constructing this static object registers the reset, so no other code has to call it by name.
const TestResets::On kTestReset(ResetStage::State, [] { AppSettings::resetForTests(); });
}  // namespace

}  // namespace davo
