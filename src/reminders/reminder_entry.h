#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace davo {

// Ordered as the reminder lists show them: overdue first, then today's, then the coming ones.
enum class ReminderUrgency { overdue, today, soon };

// "overdue", "today", "soon".
QString reminderUrgencyName(ReminderUrgency urgency);

// One reminder raised by a dated record. Nothing stores it: each reader computes it anew.
struct ReminderEntry {
    QString id;        // the record kind's prefix and the record id ("cek_senet_<id>")
    QString title;     // the module ("Çek/Senet Takibi")
    QString icon;      // Material icon name
    QColor color;      // the module's colour, opaque
    QString subtitle;  // the record's name line
    QString message;   // the sentence shown to the user
    QDateTime date;    // the moment the reminder is about (due day, return day, appointment)
    ReminderUrgency urgency = ReminderUrgency::soon;
    bool showOnDashboard = true;  // false when the id is hidden from the home panel
};

}  // namespace davo
