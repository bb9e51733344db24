/*
 * Flattens a menu branch into display rows by a depth-first walk over the menu and content
 * repositories, adding the root's own items last.
 */
#include "kb/menu_tree_rows.h"

#include "kb/content_repository.h"
#include "kb/menu_repository.h"

namespace davo {

namespace {

void walk(const QString& nodeId, int depth, const QSet<QString>& expanded, QList<MenuTreeRow>& rows) {
    if (depth >= 64) return;
    for (const MenuNode& child : MenuRepository::childrenOf(nodeId)) {
        if (!child.isPublished) continue;
        // Unpublished children count here but get no row, so an expanded node can have hasContent
        // set and still show nothing below it.
        const bool hasContent = menuHasContent(child.id);
        rows.append({depth, child, hasContent, std::nullopt});
        // Skipping a collapsed node also skips its items, which are added after the recursion so
        // that they follow the child menus.
        if (!hasContent || !expanded.contains(child.id)) continue;
        walk(child.id, depth + 1, expanded, rows);
        for (const ContentItem& item : ContentRepository::itemsOf(child.id))
            rows.append({depth + 1, std::nullopt, false, item});
    }
}

}  // namespace

bool menuHasContent(const QString& nodeId) {
    return !MenuRepository::childrenOf(nodeId).isEmpty() || !ContentRepository::itemsOf(nodeId).isEmpty();
}

QList<MenuTreeRow> buildMenuTreeRows(const QString& rootId, const QSet<QString>& expanded) {
    QList<MenuTreeRow> rows;
    walk(rootId, 0, expanded, rows);
    for (const ContentItem& item : ContentRepository::itemsOf(rootId))
        rows.append({0, std::nullopt, false, item});
    return rows;
}

}  // namespace davo
