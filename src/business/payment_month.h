#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "business/financial_document.h"

// What the payment registers (cheques and notes, insurance payments) share: the month's sums
// and the due-state line of an unpaid record.
namespace davo::payment_month {

// Whether `at` falls in the calendar month of `now` (local time).
inline bool inMonthOf(const QDateTime& at, const QDateTime& now) {
    const QDate day = at.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    return day.year() == today.year() && day.month() == today.month();
}

// The month of `now`: a paid record counts by the month of its payment time (not at all without
// one), an unpaid one by the month of its due date; records without amount count nowhere.
template <typename T>
MonthlySummary summaryOf(const QList<T>& records, const QDateTime& now) {
    MonthlySummary s;
    for (const T& r : records) {
        if (!r.amount) continue;
        if (r.isPaid) {
            if (r.paidAt && inMonthOf(*r.paidAt, now)) {
                s.paid += *r.amount;
                s.total += *r.amount;
            }
        } else if (inMonthOf(r.dueDate, now)) {
            s.total += *r.amount;
        }
    }
    s.remaining = s.total - s.paid;
    return s;
}

// "Vadesi geçti", "Ödeme günü bugün" or "Ödemeye n gün kaldı", counted from today.
QString dueStateText(const QDateTime& dueDate);

}  // namespace davo::payment_month
