#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// One row of the tree view of a branch: a menu (with whether it has anything below it, published
// or not) or a content item, at a depth counted from 0 right under the branch root.
struct MenuTreeRow {
    int depth = 0;
    std::optional<MenuNode> node;
    bool hasContent = false;
    std::optional<ContentItem> item;
};

// The rows of the branch under `rootId` with the given nodes expanded: at every level the
// published child menus (each followed by its expanded subtree and then its own items) come
// before the level's own items. Only expanded branches are walked; a parent chain that loops is
// walked at most 64 levels deep.
QList<MenuTreeRow> buildMenuTreeRows(const QString& rootId, const QSet<QString>& expanded);

// Whether the node has a child (published or not) or an item, code-list entries included.
bool menuHasContent(const QString& nodeId);

}  // namespace davo
