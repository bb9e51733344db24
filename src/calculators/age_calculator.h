#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace davo {

// A person's age between two calendar dates, counted on the calendar (month lengths and leap
// years as they fall).
struct ClinicalAge {
    int years = 0;
    int months = 0;  // 0-11 after the whole years
    int days = 0;    // after the last whole month
    int totalMonths = 0;
    qint64 totalDays = 0;

    // "2 Yıl, 3 Ay, 14 Gün"
    QString text() const;
};

// Days of the month (1-12) by the Gregorian rule.
int daysInMonth(int year, int month);
// The date n months later on the same day, or the last day of a shorter month.
QDate addMonthsClamped(const QDate& date, int months);
// Throws std::invalid_argument "Ölçüm tarihi doğum tarihinden önce olamaz." when the measurement
// lies before the birth.
ClinicalAge calculateClinicalAge(const QDate& birth, const QDate& measurement);

// The age calculator screen's verdict for its two dates: an error text, or none when the age can
// be shown (with no birth date chosen there is neither).
struct AgeScreenState {
    QString error;
    std::optional<ClinicalAge> age;
};
AgeScreenState ageScreenState(const std::optional<QDate>& birth, const QDate& measurement,
                              const QDate& today);

// The note of the total-days tile: weeks and days up to 190 days, else the calendar-day note.
QString infantDaysNote(qint64 totalDays);

}  // namespace davo
