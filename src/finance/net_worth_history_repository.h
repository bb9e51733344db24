#pragma once

#include <QStringList>

namespace davo {

class NetWorthHistoryRepository {
public:
    // Moves "net_worth_snapshots" out of "be_settings" into "be_net_worth", unless the latter is
    // a stand-by box (in `failedBoxes`), is not open, or already has its own snapshots.
    static void migrateFromSettings(const QStringList& failedBoxes);
};

}  // namespace davo
