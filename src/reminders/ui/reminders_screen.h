#pragma once

#include <QList>
#include <QWidget>

#include "reminders/reminder_service.h"

class QVBoxLayout;

namespace davo {

// "Hatırlatmalar": every current reminder, hidden ones included, in sections by urgency. A tap
// opens the module the reminder belongs to; the list is read again once that closes. Each
// opening starts a resync of the desktop notifications.
class RemindersScreen : public QWidget {
    Q_OBJECT
public:
    explicit RemindersScreen(QWidget* parent = nullptr);

    // The register screen a reminder id opens (the screen of its catalogue row's title); nullptr
    // for the modules whose reminders open nothing (insurance, official documents, the tax
    // calendar).
    static QWidget* moduleScreenFor(const QString& reminderId);
    // Pushes the module's screen of `entry`, if any, and reloads when it closes.
    void openModule(const ReminderEntry& entry);
    void reload();

    const QList<ReminderEntry>& entries() const { return entries_; }

private:
    void rebuild();
    QWidget* card(const ReminderEntry& entry);

    ReminderService service_;
    QList<ReminderEntry> entries_;
    QString error_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace davo
