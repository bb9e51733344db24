#pragma once

#include <QList>
#include <QWidget>
#include <functional>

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

    // The register screen a reminder id opens; nullptr for the modules without one (insurance,
    // official documents, the tax calendar).
    static QWidget* moduleScreenFor(const QString& reminderId);
    // The areas that own the registers say which screen their reminders open, by the start of
    // the id or by the whole id, when they register; a second one for the same key replaces it.
    using ModuleScreenBuilder = std::function<QWidget*()>;
    static void addModuleScreen(const QString& idPrefix, ModuleScreenBuilder build);
    static void addModuleScreenForId(const QString& reminderId, ModuleScreenBuilder build);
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
