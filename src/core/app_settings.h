#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace davo {

class DataBox;

// The settings box "be_settings" when it is open, else nullptr. Every reader of the settings in
// the core goes through this: without the box it falls back to its defaults.
DataBox* settingsBox();

// Stored settings read with a default: the default without the box, without the key or when the
// stored value is of another kind (a number is any stored number, see isStoredNumber). Keys come
// from core/settings_keys.h.
bool settingBool(const char* key, bool fallback);
double settingNumber(const char* key, double fallback);
std::optional<qint64> settingInteger(const char* key);
QString settingText(const char* key, const QString& fallback = {});
// Writes a setting when the box is open; a failed write is thrown.
void storeSetting(const char* key, const QVariant& value);

// The appearance settings (theme, text scale, life-day banner), kept in memory as observable
// values and stored in "be_settings".
class AppSettings : public QObject {
    Q_OBJECT
public:
    enum class ThemeMode { Light, Dark, System };

    static constexpr double kMinTextScale = 0.85;
    static constexpr double kMaxTextScale = 1.5;

    static AppSettings& instance();
    // Tests: back to the defaults without notifying.
    static void resetForTests();

    ThemeMode themeMode() const { return themeMode_; }
    double textScale() const { return textScale_; }
    bool showLifeDayBanner() const { return showLifeDayBanner_; }

    // Reads the stored values; without the settings box the defaults stay.
    void load();

    // Each setter changes the value (listeners run at once), then writes it when the settings
    // box is open. A failed write is thrown after the value has already changed.
    void setThemeMode(ThemeMode mode);
    void setTextScale(double scale);
    void setShowLifeDayBanner(bool show);

    static double clampTextScale(double scale);
    static QString themeModeName(ThemeMode mode);

Q_SIGNALS:
    void themeModeChanged(davo::AppSettings::ThemeMode mode);
    void textScaleChanged(double scale);
    void showLifeDayBannerChanged(bool show);

private:
    AppSettings() = default;
    void store(const QString& key, const QVariant& value);

    ThemeMode themeMode_ = ThemeMode::System;
    double textScale_ = 1.0;
    bool showLifeDayBanner_ = true;
};

}  // namespace davo
