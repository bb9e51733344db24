#include "finance/net_worth_history_repository.h"

#include "core/box_store.h"
#include "core/settings_keys.h"

namespace davo {

void NetWorthHistoryRepository::migrateFromSettings(const QStringList& failedBoxes) {
    const QString target = QStringLiteral("be_net_worth");
    const QString settings = QStringLiteral("be_settings");
    const QString key = QString::fromLatin1(settings_keys::kNetWorthSnapshots);
    if (failedBoxes.contains(target) || !BoxStore::isBoxOpen(target) || !BoxStore::isBoxOpen(settings))
        return;
    DataBox& own = BoxStore::box(target);
    DataBox& old = BoxStore::box(settings);
    if (own.containsKey(key) || !old.containsKey(key)) return;
    own.put(key, old.get(key));
    old.remove(key);
}

}  // namespace davo
