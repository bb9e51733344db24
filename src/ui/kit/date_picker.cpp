/*
 * Reads typed dates against a range and runs a dialog that joins a text field with a month
 * calendar. The two are kept in step: typing a valid date moves the calendar, and selecting a day
 * rewrites the text. Confirming by button, Enter or calendar activation goes through tryAccept,
 * which validates the text and stores the date on the dialog, where pickDate collects it after the
 * dialog closes.
 */
#include "ui/kit/date_picker.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

TypedDate readTypedDate(const QString& text, const QDate& first, const QDate& last) {
    // The format is checked before the range, so a text that cannot be read gets the format
    // message whatever the bounds are.
    const std::optional<QDate> date = parseDateShort(text);
    if (!date) return {std::nullopt, QStringLiteral("Tarihi gg.aa.yyyy biçiminde girin (ör. 05.03.2025).")};
    const auto shortText = [](const QDate& d) { return formatDateShort(d); };
    // Both bounds are inclusive: with a last date of 01.01.2045 that day passes and 02.01.2045 is
    // refused.
    if ((first.isValid() && *date < first) || (last.isValid() && *date > last)) {
        if (first.isValid() && last.isValid())
            return {
                std::nullopt,
                QStringLiteral("Tarih %1 ile %2 arasında olmalı.").arg(shortText(first), shortText(last))};
        if (first.isValid())
            return {std::nullopt, QStringLiteral("Tarih %1 veya sonrası olmalı.").arg(shortText(first))};
        // Reaching this line means last is the only valid bound, since the outer test needs at
        // least one and the branches above took the other cases.
        return {std::nullopt, QStringLiteral("Tarih %1 veya öncesi olmalı.").arg(shortText(last))};
    }
    return {date, QString()};
}

std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first, const QDate& last,
                              const QString& title, const QString& confirmText) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("date-picker");
    auto* typed = new QLineEdit(&dialog);
    typed->setObjectName("date-picker-text");
    typed->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    typed->setAccessibleName(title);
    auto* error = new QLabel(&dialog);
    error->setObjectName("date-picker-error");
    error->setWordWrap(true);
    setRole(error, "errorText");
    error->hide();
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName("date-picker-calendar");
    calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    // The calendar's own typing pop-up reads digits against the locale's pattern badly; typing
    // goes to the field above instead.
    calendar->setDateEditEnabled(false);
    // The limits go in before the start date, so that the selection below is already held within
    // them.
    if (first.isValid()) calendar->setMinimumDate(first);
    if (last.isValid()) calendar->setMaximumDate(last);
    // The calendar clamps a start outside the limits into them.
    calendar->setSelectedDate(initial.isValid() ? initial : Clock::today());
    const auto showSelected = [typed, calendar] {
        // setText does not emit textEdited, so filling the field from the calendar does not run
        // the typing handler below.
        typed->setText(formatDateShort(calendar->selectedDate()));
    };
    // The selectionChanged handler is not connected yet, so the starting date is copied into the
    // field by hand.
    showSelected();
    dialog.content()->addWidget(typed);
    dialog.content()->addWidget(error);
    dialog.content()->addWidget(calendar);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* confirm = dialog.addFilledButton(confirmText, false);
    confirm->setDefault(true);

    // A typed date moves the calendar as soon as it reads whole; the message waits for confirming.
    QObject::connect(typed, &QLineEdit::textEdited, &dialog, [=](const QString& text) {
        const TypedDate read = readTypedDate(text, first, last);
        if (read.date) {
            // Without the blocker selectionChanged would rewrite the field during typing and move
            // the cursor.
            const QSignalBlocker quiet(calendar);
            calendar->setSelectedDate(*read.date);
            error->hide();
        }
    });
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog, [=] {
        showSelected();
        error->hide();
    });
    const auto tryAccept = [&dialog, typed, error, first, last] {
        // The text decides, not the calendar: an unreadable or out-of-range text is refused even
        // though the calendar still has a valid day selected.
        const TypedDate read = readTypedDate(typed->text(), first, last);
        if (!read.date) {
            error->setText(read.error);
            error->show();
            typed->setFocus();
            typed->selectAll();
            return;
        }
        // The checked date travels on the dialog as a property, because exec returns only a result
        // code.
        dialog.setProperty("picked", *read.date);
        dialog.accept();
    };
    QObject::connect(confirm, &QPushButton::clicked, &dialog, tryAccept);
    QObject::connect(typed, &QLineEdit::returnPressed, &dialog, tryAccept);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [=] {
        // The activated day is copied into the field first, since tryAccept reads only the text.
        showSelected();
        tryAccept();
    });
    typed->setFocus();
    typed->selectAll();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    const QDate picked = dialog.property("picked").toDate();
    // The property is missing if the dialog was accepted without tryAccept, as an answerer could
    // do by calling accept() itself; the calendar's selection is used then.
    return picked.isValid() ? std::optional<QDate>(picked) : std::optional<QDate>(calendar->selectedDate());
}

}  // namespace davo
