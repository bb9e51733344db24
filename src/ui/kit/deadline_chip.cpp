#include "ui/kit/deadline_chip.h"

#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

QColor deadlineLevelColor(DeadlineLevel level) {
    const bool dark = currentTheme().brightness == Brightness::Dark;
    switch (level) {
        case DeadlineLevel::red:
            return dark ? QColor(0xEF, 0x53, 0x50) : QColor(0xC6, 0x28, 0x28);
        case DeadlineLevel::orange:
            return dark ? QColor(0xFF, 0xA7, 0x26) : QColor(0xE6, 0x51, 0x00);
        case DeadlineLevel::green:
            break;
    }
    return dark ? QColor(0x66, 0xBB, 0x6A) : QColor(0x2E, 0x7D, 0x32);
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
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 38); border-radius: 10px;"
                                 " padding: 3px 8px; font-size: 12pt; font-weight: bold; }")
                      .arg(c.name())
                      .arg(c.red())
                      .arg(c.green())
                      .arg(c.blue()));
}

}  // namespace davo
