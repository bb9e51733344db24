/*
 * Keeps hidden reminders as keys of one box; checks ask the box itself, so nothing is cached here.
 */
#include "reminders/dashboard_visibility.h"

#include "core/box_store.h"

namespace davo {

bool DashboardVisibilityRepository::isHidden(const QString& reminderId) const {
    return BoxStore::box(kBox).containsKey(reminderId);
}

void DashboardVisibilityRepository::setHidden(const QString& reminderId, bool hidden) const {
    DataBox& box = BoxStore::box(kBox);
    if (hidden)
        box.put(reminderId, true);
    else
        box.remove(reminderId);
}

void DashboardVisibilityRepository::setHiddenForIds(const QStringList& reminderIds, bool hidden) const {
    // If a write throws, the ids before it keep their new state and the later ones stay as they
    // were.
    for (const QString& id : reminderIds) setHidden(id, hidden);
}

bool DashboardVisibilityRepository::allShown(const QStringList& reminderIds) const {
    for (const QString& id : reminderIds)
        if (isHidden(id)) return false;
    return true;
}

void applyDashboardVisibility(const QStringList& reminderIds, bool show) {
    // The form's flag means shown while the box records hidden, hence the negation.
    DashboardVisibilityRepository().setHiddenForIds(reminderIds, !show);
}

}  // namespace davo
