#include "ui/kit/date_field.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

DateField::DateField(const QString& label, const std::optional<QDate>& value, OnChange onChange,
                     QWidget* parent, const QDate& first, const QDate& last)
    : QWidget(parent),
      label_(label),
      value_(value),
      onChange_(std::move(onChange)),
      first_(first.isValid() ? first : QDate(Clock::today().year() - 15, 1, 1)),
      last_(last.isValid() ? last : QDate(Clock::today().year() + 20, 1, 1)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setObjectName("date-field-label");
    setRole(caption, "muted");
    field_ = new QPushButton(this);
    field_->setObjectName("date-field-value");
    field_->setAccessibleName(label);
    field_->setCursor(Qt::PointingHandCursor);
    field_->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
    col->addWidget(caption);
    col->addWidget(field_);
    connect(field_, &QPushButton::clicked, this, &DateField::pick);
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

void DateField::setValue(const std::optional<QDate>& value) {
    value_ = value;
    paint();
}

QString DateField::shownText() const {
    return value_ ? formatDateLong(QDateTime(*value_, QTime(0, 0))) : QStringLiteral("Seçiniz");
}

void DateField::paint() {
    const ColorScheme& c = currentTheme().scheme;
    field_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), c.onSurfaceVariant, 20));
    field_->setText(shownText());
    field_->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px; color: %1;")
                              .arg((value_ ? c.onSurface : c.outline).name()));
}

void DateField::pick() {
    // A stored date outside the usual range widens it: confirming must never move the date.
    const QDate first = value_ && *value_ < first_ ? *value_ : first_;
    const QDate last = value_ && *value_ > last_ ? *value_ : last_;
    const auto picked = pickDate(this, value_.value_or(Clock::today()), first, last, label_,
                                 QStringLiteral("Vazgeç"), QStringLiteral("Seç"));
    if (!picked) return;
    setValue(*picked);
    if (onChange_) onChange_(*picked);
}

}  // namespace davo
