#pragma once

#include <QColor>
#include <QDateTime>
#include <QLabel>

#include "utils/deadline_status.h"

namespace davo {

// The colour of a deadline level: red, orange or green, a shade lighter in the dark theme.
QColor deadlineLevelColor(DeadlineLevel level);

// A pill with the deadline's text (deadlineStatus) in bold 12 points in the level's colour, filled
// with the same colour at 15 % opacity. Key "deadline-chip".
class DeadlineChip : public QLabel {
    Q_OBJECT
public:
    DeadlineChip(const QDateTime& date, int warnDays, int dangerDays, QWidget* parent = nullptr);

    DeadlineStatus status() const { return status_; }

private:
    void paint();
    DeadlineStatus status_;
};

}  // namespace davo
