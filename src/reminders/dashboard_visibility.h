#pragma once

#include <QString>
#include <QStringList>

namespace davo {

// Which reminders stay off the home screen's reminders panel: the box
// "be_dashboard_hidden_reminders" holds true under each hidden reminder id. Only the presence of
// the key counts. Keys of deleted records stay; no entry carries their id any more.
class DashboardVisibilityRepository {
public:
    static inline const QString kBox = QStringLiteral("be_dashboard_hidden_reminders");

    bool isHidden(const QString& reminderId) const;
    // Hiding stores true under the id; showing deletes the key.
    void setHidden(const QString& reminderId, bool hidden) const;
    // Each id in order, each write done before the next.
    void setHiddenForIds(const QStringList& reminderIds, bool hidden) const;
    // True when none of the ids is hidden (true for no ids): the starting value of a form's switch.
    bool allShown(const QStringList& reminderIds) const;
};

// What a record form does after saving: every reminder id of the saved record shown (true) or
// hidden from the home panel.
void applyDashboardVisibility(const QStringList& reminderIds, bool show);

}  // namespace davo
