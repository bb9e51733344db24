#pragma once

#include <QList>
#include <QStringList>

#include "finance/net_worth_history.h"

namespace davo {

// One snapshot of the net worth per month, all of them one list under "net_worth_snapshots" in
// "be_net_worth": maps of "month" (the month key), "assets" and "debts", in ascending month order.
// Every call reads the box; a closed box is the store's error.
class NetWorthHistoryRepository {
public:
    static inline const QString kBox = QStringLiteral("be_net_worth");

    // In ascending month order. An entry that is not such a map is skipped and counted for the
    // data-health report.
    QList<NetWorthSnapshot> all() const;
    // Puts the current month's figures in place of any earlier ones of that month and writes the
    // list; answers the new list. Entries that could not be read stay stored as they were.
    QList<NetWorthSnapshot> record(double assets, double debts) const;

    // Moves "net_worth_snapshots" out of "be_settings" into "be_net_worth", unless the latter is
    // a stand-by box (in `failedBoxes`), is not open, or already has its own snapshots.
    static void migrateFromSettings(const QStringList& failedBoxes);
};

}  // namespace davo
