/*
 * Maps a deadline level to a theme colour and shows a deadline as a coloured pill. The status is
 * worked out once, at construction; a theme change only repaints it.
 */
#include "ui/kit/deadline_chip.h"

#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

QColor deadlineLevelColor(DeadlineLevel level) {
    const StatusColors& c = currentTheme().status;
    switch (level) {
        case DeadlineLevel::red:
            return c.danger;
        case DeadlineLevel::orange:
            return c.warn;
        case DeadlineLevel::green:
            // Green leaves the switch for the final return, which also gives any value outside the
            // enum a colour.
            break;
    }
    return c.ok;
}

DeadlineChip::DeadlineChip(const QDateTime& date, int warnDays, int dangerDays, QWidget* parent)
    : QLabel(parent), status_(deadlineStatus(date, dangerDays, warnDays)) {
    setObjectName("deadline-chip");
    setText(status_.text);
    setAlignment(Qt::AlignCenter);
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

void DeadlineChip::paint() {
    const QColor c = deadlineLevelColor(status_.level);
    // The alpha of 38 out of 255 is about 0.15.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 38); border-radius: 10px;"
                                 " padding: 3px 8px; font-size: 12pt; font-weight: bold; }")
                      .arg(c.name())
                      .arg(c.red())
                      .arg(c.green())
                      .arg(c.blue()));
}

}  // namespace davo
