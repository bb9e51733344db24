#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/nav_history.h"

namespace davo {

// The favourites and recent places of the home screen, resolved over the menu box: references
// whose menu or item is gone, or sits under an unpublished menu, are left out; at most `limit`
// of them when one is given.
QList<QuickEntry> resolveQuickEntries(const QStringList& refs, std::optional<int> limit = std::nullopt);

// The Material icon of a quick entry: the menu visual's icon for a node, else by the item's kind.
QString quickEntryIcon(const QuickEntry& entry);

// Whether the favourites or the recents hold at least one entry that still resolves; false
// without the settings or the menu box.
bool hasQuickEntries();

}  // namespace davo
