/*
 * Shows the age between a birth date and a measurement date, recomputed whenever either one
 * changes. The picker buttons and the today button end in setBirth or setMeasurement, which store
 * the date and call refresh. That method rewrites the button labels and fills the result area with
 * one of three things: an error box, a hint, or the tiles for clinical age, months and days. The
 * age arithmetic and the error text come from ageScreenState; this code only displays them.
 */
#include "calculators/ui/yas_hesaplama_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculators/age_calculator.h"
#include "calculators/tool_titles.h"
#include "calculators/ui/calc_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The key serves three purposes: object name of the tile, selector in its style sheet, and prefix
// for the value and note labels. With "age-tile-days" the labels become "age-tile-days-value" and
// "age-tile-days-note", so keys must be unique on the page and valid as a style sheet id.
QWidget* resultTile(const QString& key, const QString& icon, const QString& title, const QString& value,
                    const QString& note, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    auto* tile = new QFrame(parent);
    tile->setObjectName(key);
    // The id selector keeps the border on the tile itself. QLabel derives from QFrame, so a bare
    // QFrame rule would also frame each label inside.
    tile->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
            .arg(key, calcCss(s.surfaceContainerLow), calcCss(s.outlineVariant)));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* badge = calcIcon(icon, s.primary, 24, tile);
    // A copy of the colour, so the 14% alpha tints only the disc and leaves the theme's primary
    // colour alone.
    QColor round = s.primary;
    round.setAlphaF(0.14f);
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 44 pixel side, which makes the badge a circle; change both
    // together.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px;").arg(calcCss(round)));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(calcLine(title, tile, 14, QFont::DemiBold));
    text->addWidget(calcLine(value, tile, 24, QFont::ExtraBold, key + "-value"));
    auto* noteLabel = calcLine(note, tile, 12.5, -1, key + "-note");
    kit::setTextColor(noteLabel, s.outline);
    text->addWidget(noteLabel);
    row->addLayout(text, 1);
    return tile;
}

}  // namespace

YasHesaplamaScreen::YasHesaplamaScreen(QWidget* parent)
    : ScreenPage(QString(tool_titles::kAgeCalculation), parent) {
    setObjectName("yas-hesaplama-screen");
    // Has to be set before the refresh at the end of the constructor, which formats this date and
    // computes with it.
    measurement_ = Clock::today();
    column()->setSpacing(12);
    auto* dates = new QWidget(body());
    auto* row = new QHBoxLayout(dates);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    birthPick_ = new QPushButton(dates);
    measurePick_ = new QPushButton(dates);
    birthPick_->setObjectName("age-birth-pick");
    measurePick_->setObjectName("age-measure-pick");
    for (QPushButton* b : {birthPick_, measurePick_}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        row->addWidget(b, 1);
    }
    connect(birthPick_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(measurePick_, &QPushButton::clicked, this, [this] { pick(false); });
    column()->addWidget(dates);

    auto* today = new QPushButton(QStringLiteral("Ölçüm tarihini bugüne ayarla"), body());
    today->setObjectName("age-today");
    today->setFlat(true);
    today->setAutoDefault(false);
    // The clock is read at the click, so a page left open past midnight still gets the current
    // day.
    connect(today, &QPushButton::clicked, this, [this] { setMeasurement(Clock::today()); });
    column()->addWidget(today, 0, Qt::AlignRight);

    result_ = new QWidget(body());
    result_->setObjectName("age-result");
    auto* area = new QVBoxLayout(result_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(12);
    column()->addWidget(result_);
    column()->addStretch(1);
    // Runs last because it writes to both buttons and to the layout of the result area, which must
    // exist by then.
    refresh();
    // Icon and text colours are fixed when the widgets are built, so a theme change needs a full
    // rebuild.
    whenThemeChanges(this, [this] { refresh(); });
}

void YasHesaplamaScreen::setBirth(const QDate& date) {
    birth_ = date;
    refresh();
}

void YasHesaplamaScreen::setMeasurement(const QDate& date) {
    measurement_ = date;
    refresh();
}

// A birth date can be picked from 1900 up to today, a measurement date up to the end of the tenth
// year ahead: in 2025 that is 31 December 2035. These limits bind the dialogs only; the setters
// take a date as given.
void YasHesaplamaScreen::pick(bool birth) {
    const QDate today = Clock::today();
    const QDate first(1900, 1, 1);
    const std::optional<QDate> picked =
        birth ? pickDate(this, birth_.value_or(today), first, today, QStringLiteral("Doğum tarihi"))
              : pickDate(this, measurement_, first, QDate(today.year() + 10, 12, 31),
                         QStringLiteral("Ölçüm / değerlendirme tarihi"));
    // A dismissed dialog leaves the stored dates and the shown result as they were.
    if (!picked) return;
    birth ? setBirth(*picked) : setMeasurement(*picked);
}

void YasHesaplamaScreen::refresh() {
    const ColorScheme& s = currentTheme().scheme;
    birthPick_->setIcon(MaterialIcons::icon(QStringLiteral("cake"), s.primary, 18));
    measurePick_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), s.primary, 18));
    birthPick_->setText(birth_ ? QStringLiteral("Doğum: ") + formatDateShort(birth_->startOfDay())
                               : QStringLiteral("Doğum tarihi seç"));
    measurePick_->setText(QStringLiteral("Ölçüm: ") + formatDateShort(measurement_.startOfDay()));

    QVBoxLayout* area = emptiedColumn(result_);
    const AgeScreenState state = ageScreenState(birth_, measurement_, Clock::today());
    // An error takes precedence over the hint and the tiles, and ends the refresh with the box
    // alone.
    if (!state.error.isEmpty()) {
        auto* box = new QWidget(result_);
        box->setObjectName("age-error");
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CalcErrorBox(state.error, true, box));
        area->addWidget(box);
        return;
    }
    // Without an age there is only the hint; this return is also what makes the dereference below
    // valid.
    if (!state.age) {
        auto* hint = calcLine(
            QStringLiteral("Sonuç için doğum tarihini seçin. Ölçüm tarihi varsayılan olarak bugündür."),
            result_, 14, -1, QStringLiteral("age-hint"));
        kit::setTextColor(hint, s.outline);
        area->addWidget(hint);
        return;
    }
    const ClinicalAge& age = *state.age;
    area->addWidget(resultTile(
        QStringLiteral("age-tile-clinical"), QStringLiteral("cake"), QStringLiteral("Klinik yaş"), age.text(),
        QStringLiteral("Yıl, ay ve gün; artık yıl ve ay uzunlukları dahil."), result_));
    area->addWidget(resultTile(QStringLiteral("age-tile-months"), QStringLiteral("timeline"),
                               QStringLiteral("Pediatrik büyüme (LMS) için toplam ay"),
                               QString::number(age.totalMonths) + QStringLiteral(" Ay"),
                               QStringLiteral("Tamamlanmış ay. DSÖ Z-skoru hesaplarında kullanılır."),
                               result_));
    area->addWidget(resultTile(
        QStringLiteral("age-tile-days"), QStringLiteral("today"), QStringLiteral("Bebekler için toplam gün"),
        QStringLiteral("Toplam ") + QString::number(age.totalDays) + QStringLiteral(" gün"),
        infantDaysNote(age.totalDays), result_));
    // Compares completed months, so 228 shows no note and 229 is the first value that does.
    if (age.totalMonths > 228) {
        auto* note = calcNote(
            QStringLiteral("Not: DSÖ büyüme standartları/referansları 19 yaşa (228 ay) kadardır."), result_);
        note->setObjectName("age-note-228");
        area->addWidget(note);
    }
}

}  // namespace davo
