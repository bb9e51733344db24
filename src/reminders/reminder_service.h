#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

namespace davo {

enum class ReminderUrgency { overdue, today, soon };

// One reminder on the home screen.
struct ReminderEntry {
    QString id;
    QString title;
    QString icon;  // Material icon name
    QColor color;
    QString subtitle;
    QString message;
    QDate date;
    ReminderUrgency urgency = ReminderUrgency::soon;
    bool showOnDashboard = true;
};

// The reminders due soon. The reminders module brings the dated records that raise them; until
// then there is no record and so no reminder.
class ReminderService {
public:
    QList<ReminderEntry> collectForDashboard() const { return {}; }
};

}  // namespace davo
