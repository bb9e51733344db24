#pragma once

#include <QDateTime>
#include <QString>

namespace davo {

enum class DeadlineLevel { red, orange, green };

// How near a deadline is: its level and the text a chip shows.
struct DeadlineStatus {
    DeadlineLevel level = DeadlineLevel::green;
    QString text;
    bool operator==(const DeadlineStatus&) const = default;
};

// With d the calendar days from today to `date`: past → red "Süresi geçti (n gün önce)", today →
// red "Bugün", up to dangerDays → red, up to warnDays → orange, later → green, each "d gün kaldı".
DeadlineStatus deadlineStatus(const QDateTime& date, int dangerDays, int warnDays);

}  // namespace davo
