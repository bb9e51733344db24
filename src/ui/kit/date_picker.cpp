#include "ui/kit/date_picker.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QVBoxLayout>

#include "ui/kit/dialog_seam.h"

namespace davo {

std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first, const QDate& last,
                              const QString& title, const QString& cancelText, const QString& confirmText) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("date-picker");
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName("date-picker-calendar");
    calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    if (first.isValid()) calendar->setMinimumDate(first);
    if (last.isValid()) calendar->setMaximumDate(last);
    // The calendar clamps a start outside the limits into them.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    dialog.content()->addWidget(calendar);
    dialog.addCancelButton(cancelText);
    dialog.addFilledButton(confirmText);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

}  // namespace davo
