/*
 * Lets a form's date be typed into a line edit or picked from a calendar, and reports the result
 * through one callback. Typed text passes through readTyped, which checks it against the range,
 * and the button goes through pick; both end in commit, which stores the date, refreshes the text
 * and calls onChange_. The line edit shows the short form while it has the focus and the long form
 * otherwise, switched by the event filter and paint.
 */
#include "ui/kit/date_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    text_ = new QLineEdit(this);
    text_->setObjectName("date-field-text");
    text_->setAccessibleName(label);
    text_->setPlaceholderText(QStringLiteral("Seçiniz"));
    text_->installEventFilter(this);
    field_ = new QPushButton(this);
    field_->setObjectName("date-field-value");
    field_->setAccessibleName(label + QStringLiteral(" — takvim"));
    field_->setToolTip(QStringLiteral("Takvimden seç"));
    field_->setCursor(Qt::PointingHandCursor);
    row->addWidget(text_, 1);
    row->addWidget(field_);
    error_ = new QLabel(this);
    error_->setObjectName("date-field-error");
    error_->setWordWrap(true);
    setRole(error_, "errorText");
    error_->hide();
    col->addWidget(caption);
    col->addLayout(row);
    col->addWidget(error_);
    connect(field_, &QPushButton::clicked, this, &DateField::pick);
    connect(text_, &QLineEdit::returnPressed, this, &DateField::readTyped);
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

// Sets the date without calling onChange_, so a form can load a value without hearing its own
// change back. An earlier typing error no longer applies and is hidden.
void DateField::setValue(const std::optional<QDate>& value) {
    value_ = value;
    error_->hide();
    paint();
}

QString DateField::shownText() const {
    return value_ ? formatDateLong(QDateTime(*value_, QTime(0, 0))) : QStringLiteral("Seçiniz");
}

QString DateField::typingError() const {
    // isHidden() reports the label's own state, so the message can be read even when the
    // surrounding form is not on screen.
    return error_->isHidden() ? QString() : error_->text();
}

void DateField::paint() {
    const ColorScheme& c = currentTheme().scheme;
    field_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), c.onSurfaceVariant, 20));
    // While the user types, the field keeps what is typed; otherwise it shows the date written out.
    if (!text_->hasFocus()) text_->setText(value_ ? shownText() : QString());
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_) {
        if (event->type() == QEvent::FocusIn) {
            // The short form is the one readTyped can parse, so the user edits text that is valid
            // from the start.
            if (value_) text_->setText(formatDateShort(*value_));
            text_->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
        } else if (event->type() == QEvent::FocusOut) {
            // The typed text must be read before paint() can replace it. After an error paint() is
            // skipped, so the wrong text stays beside its message for correction.
            readTyped();
            text_->setPlaceholderText(QStringLiteral("Seçiniz"));
            if (error_->isHidden()) paint();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateField::readTyped() {
    const QString typed = text_->text().trimmed();
    // An emptied field keeps the date: a date field offers no way to empty its value.
    if (typed.isEmpty() || (value_ && (typed == shownText() || typed == formatDateShort(*value_)))) {
        // Unchanged text in either form ends here without a callback. After Enter commits
        // 05.03.2025, leaving the field finds the same short text, so onChange_ does not run a
        // second time.
        error_->hide();
        return;
    }
    const TypedDate read = readTypedDate(typed, first_, last_);
    if (!read.date) {
        error_->setText(read.error);
        error_->show();
        return;
    }
    error_->hide();
    commit(*read.date);
}

void DateField::commit(const QDate& date) {
    setValue(date);
    // paint() leaves a focused field alone, so the accepted date is written here in its short
    // form. The callback comes last and finds value() already updated.
    if (text_->hasFocus()) text_->setText(formatDateShort(date));
    if (onChange_) onChange_(date);
}

void DateField::pick() {
    // A stored date outside the usual range widens it: confirming must never move the date.
    const QDate first = value_ && *value_ < first_ ? *value_ : first_;
    const QDate last = value_ && *value_ > last_ ? *value_ : last_;
    // With first_ at 1 January 2010 and a stored date in 2005, the calendar starts its range at
    // the stored date. Cancelling returns no date and leaves the field as it was.
    const auto picked =
        pickDate(this, value_.value_or(Clock::today()), first, last, label_, QStringLiteral("Seç"));
    if (!picked) return;
    commit(*picked);
}

}  // namespace davo
