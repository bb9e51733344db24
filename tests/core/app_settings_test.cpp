/*
 * Checks how the app settings are read from their box, limited, announced and written back. The
 * settings are one object for the whole process, and load() copies values from the be_settings box
 * into it while the setters write them back. The box has to be open for either direction, so each
 * test decides when to open it.
 */
#include "core/app_settings.h"

#include <QSignalSpy>

#include "support/temp_documents.h"

using namespace davo;
using ThemeMode = AppSettings::ThemeMode;

namespace {
struct AppSettingsTest : TempDocumentsTest {
    void SetUp() override {
        // The documents folder is set up first and removed last, with the settings reset inside
        // that span. Without the resets, values of one test would be seen by the next.
        TempDocumentsTest::SetUp();
        AppSettings::resetForTests();
    }
    void TearDown() override {
        AppSettings::resetForTests();
        TempDocumentsTest::TearDown();
    }
    // Bound once per test, so resetForTests() has to restore this same object and not replace it.
    AppSettings& settings = AppSettings::instance();
};

struct StoredCase {
    // An invalid QVariant means that the key is not stored at all.
    QVariant theme, scale, banner;
    ThemeMode wantTheme;
    double wantScale;
    bool wantBanner;
};
}  // namespace

TEST_F(AppSettingsTest, LoadClampsAndFallsBackForStoredValuesOfAnyShape) {
    // The scale is held between 0.85 and 1.5, so 2 becomes 1.5 and 0.5 becomes 0.85. Text, a
    // boolean or NaN gives 1.0 instead. Theme names must match exactly, so "Dark" falls back to
    // the system theme, and a banner value that is not a boolean counts as true.
    const StoredCase cases[] = {
        {{}, {}, {}, ThemeMode::System, 1.0, true},
        {"light", 2, false, ThemeMode::Light, 1.5, false},
        {"dark", 0.5, true, ThemeMode::Dark, 0.85, true},
        {"Dark", "1.2", "false", ThemeMode::System, 1.0, true},
        {"system", 1.2, 0, ThemeMode::System, 1.2, true},
        {42, true, QVariant(), ThemeMode::System, 1.0, true},
        {"light", qlonglong(1), QVariant(), ThemeMode::Light, 1.0, true},
        {"light", std::nan(""), QVariant(), ThemeMode::Light, 1.0, true},
    };
    auto& box = BoxStore::openBox("be_settings");
    for (const auto& c : cases) {
        // Memory and box are both emptied; otherwise a case that stores no key would see the value
        // of the case before.
        AppSettings::resetForTests();
        box.clear();
        if (c.theme.isValid()) box.put("app_theme_mode", c.theme);
        if (c.scale.isValid()) box.put("app_text_scale", c.scale);
        if (c.banner.isValid()) box.put("app_life_day_banner", c.banner);
        settings.load();
        SCOPED_TRACE(
            (c.theme.toString() + " " + c.scale.toString() + " " + c.banner.toString()).toStdString());
        EXPECT_EQ(settings.themeMode(), c.wantTheme);
        EXPECT_DOUBLE_EQ(settings.textScale(), c.wantScale);
        EXPECT_EQ(settings.showLifeDayBanner(), c.wantBanner);
    }
}

TEST_F(AppSettingsTest, SettersNotifyOnChangeAndStoreTheStoredForm) {
    auto& box = BoxStore::openBox("be_settings");
    QSignalSpy scaleSpy(&settings, &AppSettings::textScaleChanged);
    QSignalSpy themeSpy(&settings, &AppSettings::themeModeChanged);

    // The limit is applied before the value is kept and stored. From the initial 1.0 the scale
    // goes to 1.5 and then to 0.85, which makes the two notifications counted below.
    settings.setTextScale(3.0);
    EXPECT_DOUBLE_EQ(settings.textScale(), 1.5);
    EXPECT_EQ(box.get("app_text_scale").toDouble(), 1.5);
    settings.setTextScale(0.1);
    EXPECT_EQ(box.get("app_text_scale").toDouble(), 0.85);
    settings.setTextScale(0.85);  // same value: no second notification
    EXPECT_EQ(scaleSpy.count(), 2);

    settings.setThemeMode(ThemeMode::Dark);
    EXPECT_EQ(box.get("app_theme_mode").toString(), "dark");
    settings.setShowLifeDayBanner(false);
    EXPECT_EQ(box.get("app_life_day_banner"), QVariant(false));
    EXPECT_EQ(themeSpy.count(), 1);

    // What was stored is what the next start reads.
    AppSettings::resetForTests();
    // The reset cleared the memory, so the values below can only come from the box.
    settings.load();
    EXPECT_EQ(settings.themeMode(), ThemeMode::Dark);
    EXPECT_DOUBLE_EQ(settings.textScale(), 0.85);
    EXPECT_FALSE(settings.showLifeDayBanner());
}

TEST_F(AppSettingsTest, WithoutTheSettingsBoxOnlyMemoryChanges) {
    settings.setTextScale(1.3);
    settings.setThemeMode(ThemeMode::Light);
    EXPECT_DOUBLE_EQ(settings.textScale(), 1.3);
    settings.load();  // nothing to read: the values stay
    EXPECT_EQ(settings.themeMode(), ThemeMode::Light);
    // Opened only after the setters ran, so an entry in it would show that they had written to a
    // closed box.
    auto& box = BoxStore::openBox("be_settings");
    EXPECT_TRUE(box.isEmpty());
}
