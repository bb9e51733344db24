/*
 * Turns saved navigation references into home-screen entries, picks an icon name for each, and
 * tells whether the favourites or recents have anything to show.
 */
#include "kb/quick_entries.h"

#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "kb/menu_visuals.h"

namespace davo {

QList<QuickEntry> resolveQuickEntries(const QStringList& refs, std::optional<int> limit) {
    // A missing limit is passed on as -1, which stands for no limit.
    return NavHistory::resolve(refs, false, limit.value_or(-1), MainBoxes::menu());
}

QString quickEntryIcon(const QuickEntry& entry) {
    if (entry.node) return visualForMenuTitle(entry.node->title).ikon;
    if (!entry.item) return QStringLiteral("description");
    switch (entry.item->type) {
        case ContentType::link:
            return QStringLiteral("link");
        case ContentType::note:
            return QStringLiteral("notes");
        case ContentType::document:
            break;
    }
    // Documents leave the switch by break and share this icon with entries that have neither node
    // nor item.
    return QStringLiteral("description");
}

bool hasQuickEntries() {
    if (!settingsBox()) return false;
    try {
        const NavHistory history = appNavHistory();
        // One resolved entry settles the answer, and recents are resolved only when no favourite
        // does.
        return !resolveQuickEntries(history.favorites(), 1).isEmpty() ||
               !resolveQuickEntries(history.recents(), 1).isEmpty();
    } catch (const std::exception&) {
        // Without the menu box nothing resolves.
        return false;
    }
}

}  // namespace davo
