/*
 * Builds the appearance page and keeps its controls in step with AppSettings. A user's action goes
 * from a control through the guarded lambda to a setter of AppSettings; the changed signals of
 * AppSettings lead back to refresh(), which reads the stored values into the controls. A change
 * made elsewhere therefore shows here too. refresh() must not cause another write, so the buttons
 * and the check box listen to clicked, and the slider is silenced while it is set.
 */
#include "app/ui/shell/appearance_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "app/ui/shell/app_update_band.h"
#include "app/ui/shell/home_notice_panel.h"
#include "app/ui/shell/home_quick_row.h"
#include "app/ui/shell/home_stats_panel.h"
#include "app/ui/shell/updates_panel.h"
#include "app/ui/shell/version_footer.h"
#include "core/app_settings.h"
#include "reminders/ui/reminders_info_panel.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {

constexpr double kStep = 0.05;
// Thirteen steps of 0.05 cover 0.65, the way from %85 to %150; the count has to change together
// with those limits.
constexpr int kSteps = 13;

// Clamping first keeps the position inside the slider's range. Rounding is needed because a
// quotient of binary fractions may land just below a whole number, where int() alone would lose a
// step. From a minimum of 0.85, a scale of 1.0 gives 0.15 / 0.05 = 3, and 1.02 gives 3.4, so 3 as
// well.
int stepOf(double scale) {
    return int(std::lround((AppSettings::clampTextScale(scale) - AppSettings::kMinTextScale) / kStep));
}

}  // namespace

// Rounds to a whole percent and puts the sign in front, as Turkish writes it: 0.85 becomes "%85".
QString AppearanceScreen::percentText(double scale) {
    return QStringLiteral("%") + QString::number(std::lround(scale * 100));
}

AppearanceScreen::AppearanceScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("appearance-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(QStringLiteral("Görünüm"), this);
    outer->addWidget(page);
    QWidget* body = page->body();
    QVBoxLayout* col = page->column();
    AppSettings& settings = AppSettings::instance();
    // The handlers below copy this lambda, because they outlive the constructor in which it is a
    // local.
    auto guarded = [this](std::function<void()> write) {
        guardedWrite(this, write, QStringLiteral("Ayar kaydedilemedi"));
    };

    col->addWidget(kit::heading(QStringLiteral("Tema"), body, 1.1, {}, QFont::ExtraBold));
    col->addSpacing(8);
    auto* segments = new QHBoxLayout();
    segments->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto segment = [&](const QString& key, const QString& icon, const QString& text,
                       AppSettings::ThemeMode mode, const char* position) {
        auto* b = new QPushButton(text, body);
        b->setObjectName(key);
        b->setCheckable(true);
        b->setProperty("segment", position);
        setRole(b, "segment");
        setThemedIcon(b, icon, Ink::Primary, 18);
        group->addButton(b);
        segments->addWidget(b, 1);
        // clicked is not emitted by setChecked(), so refresh() can move the selection without
        // writing the mode back. The mode is captured by value since the parameters of segment()
        // are gone when the handler runs.
        connect(b, &QPushButton::clicked, this,
                [guarded, mode] { guarded([mode] { AppSettings::instance().setThemeMode(mode); }); });
        return b;
    };
    system_ = segment("theme-system", "brightness_auto", QStringLiteral("Sistem"),
                      AppSettings::ThemeMode::System, "first");
    light_ =
        segment("theme-light", "light_mode", QStringLiteral("Açık"), AppSettings::ThemeMode::Light, "middle");
    dark_ = segment("theme-dark", "dark_mode", QStringLiteral("Koyu"), AppSettings::ThemeMode::Dark, "last");
    col->addLayout(segments);

    col->addSpacing(24);
    col->addWidget(kit::heading(QStringLiteral("Yazı boyutu"), body, 1.1, {}, QFont::ExtraBold));
    auto* sliderRow = new QHBoxLayout();
    slider_ = new QSlider(Qt::Horizontal, body);
    slider_->setObjectName("text-scale-slider");
    slider_->setRange(0, kSteps);
    // Qt's default page step of 10 would cross most of the 13 steps at once.
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    sliderLabel_ = new QLabel(body);
    sliderLabel_->setObjectName("text-scale-slider-label");
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(sliderLabel_);
    col->addLayout(sliderRow);
    // Step 3 stores 0.85 + 3 * 0.05 = 1.0. valueChanged fires for values set in code too, which is
    // why refresh() blocks it.
    connect(slider_, &QSlider::valueChanged, this, [guarded](int step) {
        guarded([step] { AppSettings::instance().setTextScale(AppSettings::kMinTextScale + step * kStep); });
    });
    auto* valueRow = new QHBoxLayout();
    value_ = new QLabel(body);
    value_->setObjectName("text-scale-value");
    setRole(value_, "muted");
    auto* reset = new QPushButton(QStringLiteral("Varsayılan"), body);
    reset->setObjectName("text-scale-default");
    setRole(reset, "textButton");
    connect(reset, &QPushButton::clicked, this,
            [guarded] { guarded([] { AppSettings::instance().setTextScale(1.0); }); });
    valueRow->addWidget(value_);
    valueRow->addStretch(1);
    valueRow->addWidget(reset);
    col->addLayout(valueRow);

    col->addSpacing(8);
    auto* lifeRow = new QHBoxLayout();
    lifeRow->setContentsMargins(0, 0, 0, 0);
    auto* lifeTexts = new QVBoxLayout();
    lifeTexts->addWidget(new QLabel(QStringLiteral("Ana sayfada yaşam günü bandı"), body));
    auto* lifeSub =
        bodyText(QStringLiteral("Doğum ve mezuniyet tarihinizden \"hayatınızın/mesleğinizin N. günü\"; "
                                "doğum günü ve mezuniyet yıl dönümünde kutlama."),
                 body);
    setRole(lifeSub, "muted");
    lifeTexts->addWidget(lifeSub);
    lifeDay_ = new QCheckBox(body);
    lifeDay_->setObjectName("life-day-switch");
    lifeRow->addLayout(lifeTexts, 1);
    lifeRow->addWidget(lifeDay_);
    col->addLayout(lifeRow);
    connect(lifeDay_, &QCheckBox::clicked, this,
            [guarded](bool on) { guarded([on] { AppSettings::instance().setShowLifeDayBanner(on); }); });

    col->addSpacing(8);
    QFrame* card = homeCard(body, "appearance-sample");
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 14, 14, 14);
    auto* sample =
        bodyText(QStringLiteral("Örnek metin: Varfarin ile NSAİİ birlikte kullanıldığında kanama riski "
                                "artar; INR yakından izlenmelidir."),
                 card, 0, 1.4);
    sample->setObjectName("appearance-sample-text");
    cardCol->addWidget(sample);
    col->addWidget(card);
    col->addStretch(1);

    connect(&settings, &AppSettings::themeModeChanged, this, &AppearanceScreen::refresh);
    connect(&settings, &AppSettings::textScaleChanged, this, &AppearanceScreen::refresh);
    connect(&settings, &AppSettings::showLifeDayBannerChanged, this, &AppearanceScreen::refresh);
    // The signals report later changes only, so the first values are read here, after all the
    // controls that refresh() touches exist.
    refresh();
}

void AppearanceScreen::refresh() {
    const AppSettings& s = AppSettings::instance();
    // In an exclusive group the checked button ignores setChecked(false) and is released when
    // another one is checked, so the order of these three calls does not matter.
    system_->setChecked(s.themeMode() == AppSettings::ThemeMode::System);
    light_->setChecked(s.themeMode() == AppSettings::ThemeMode::Light);
    dark_->setChecked(s.themeMode() == AppSettings::ThemeMode::Dark);
    {
        // Without the block, showing a scale between two steps would change it: 1.02 sits at step
        // 3, and the handler would store 1.0.
        const QSignalBlocker block(slider_);
        slider_->setValue(stepOf(s.textScale()));
    }
    sliderLabel_->setText(percentText(s.textScale()));
    value_->setText(percentText(s.textScale()));
    const QSignalBlocker block(lifeDay_);
    lifeDay_->setChecked(s.showLifeDayBanner());
}

}  // namespace davo
