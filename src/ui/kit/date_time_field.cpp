/*
 * Shows a date and time on a button and asks for a new one in two dialogs, the day first and then
 * the time. The value and the callback are touched only after both are confirmed, so cancelling
 * either step changes nothing. paint redraws the button from value_ and the current theme, and
 * runs after each change of either. pickTime is a separate function that needs no field.
 */
#include "ui/kit/date_time_field.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

DateTimeField::DateTimeField(const std::optional<QDateTime>& value, OnChange onChange, const QString& label,
                             QWidget* parent)
    : QWidget(parent), label_(label), value_(value), onChange_(std::move(onChange)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setObjectName("date-time-field-label");
    setRole(caption, "muted");
    field_ = new QPushButton(this);
    field_->setObjectName("date-time-field-value");
    field_->setAccessibleName(label);
    field_->setCursor(Qt::PointingHandCursor);
    col->addWidget(caption);
    col->addWidget(field_);
    connect(field_, &QPushButton::clicked, this, &DateTimeField::pick);
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

// Does not call onChange_; only a choice made through pick is reported.
void DateTimeField::setValue(const std::optional<QDateTime>& value) {
    value_ = value;
    paint();
}

QString DateTimeField::shownText() const {
    return value_ ? formatDateTimeLong(*value_) : QStringLiteral("Seçiniz");
}

QDate DateTimeField::firstDate() const {
    // The bounds follow the current year: in 2025 they are 1 January 2020 and, in lastDate, 1
    // January 2035.
    return QDate(Clock::today().year() - 5, 1, 1);
}

QDate DateTimeField::lastDate() const {
    return QDate(Clock::today().year() + 10, 1, 1);
}

void DateTimeField::paint() {
    const ColorScheme& c = currentTheme().scheme;
    field_->setIcon(MaterialIcons::icon(QStringLiteral("event"), c.onSurfaceVariant, 20));
    field_->setText(shownText());
    // The style sheet carries a fixed colour, so it is rebuilt each time: normal text colour for a
    // value, the paler outline colour for the placeholder.
    field_->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px; color: %1;")
                              .arg((value_ ? c.onSurface : c.outline).name()));
}

void DateTimeField::pick() {
    // The clock is read once, so the suggested day and time come from the same moment even if
    // midnight passes while the first dialog is open.
    const QDateTime now = Clock::now();
    // Each dialog runs its own event loop, during which this field may be destroyed. The pointer
    // then becomes null, and it is tested after each dialog before any member is used.
    QPointer<DateTimeField> self(this);
    const auto day = pickDate(this, value_ ? value_->date() : now.date(), firstDate(), lastDate(), label_,
                              QStringLiteral("İleri"));
    if (!day || !self) return;
    const QTime start = value_ ? value_->time() : now.time();
    // Seconds are dropped, so a start of 14:30:45 is offered as 14:30.
    const auto time = pickTime(this, QTime(start.hour(), start.minute()), label_);
    if (!time || !self) return;
    const QDateTime picked(*day, QTime(time->hour(), time->minute()));
    // The value is stored before the callback runs, so a handler that asks for value() gets the
    // new moment.
    setValue(picked);
    if (onChange_) onChange_(picked);
}

std::optional<QTime> pickTime(QWidget* context, const QTime& initial, const QString& title) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("time-picker");
    auto* edit = new QTimeEdit(&dialog);
    edit->setObjectName("time-picker-edit");
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // An invalid starting time falls back to 09:00.
    edit->setTime(initial.isValid() ? initial : QTime(9, 0));
    edit->setAlignment(Qt::AlignCenter);
    QFont big = edit->font();
    // pointSizeF() is -1 for a font sized in pixels; scaling that would give an invalid size, so
    // such a font stays as it is.
    if (big.pointSizeF() > 0) {
        big.setPointSizeF(big.pointSizeF() * 1.8);
        edit->setFont(big);
    }
    dialog.content()->addWidget(edit);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(QStringLiteral("Tamam"));
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return edit->time();
}

}  // namespace davo
