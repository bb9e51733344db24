#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// One node of the knowledge-base tree, stored in "menu_nodes" under its id.
struct MenuNode {
    QString id;
    QString title;
    std::optional<QString> parentId;  // none for a root
    int sortOrder = 0;
    std::optional<QString> colorHex;  // "RRGGBB" without "#"
    bool isPublished = true;

    // Always all six keys, in stored order; absent fields as null.
    QVariantMap toMap() const;
    // Throws RecordFormatError when a key holds the wrong kind of value.
    static MenuNode fromMap(const QVariantMap& map);

    bool operator==(const MenuNode&) const = default;
};

using MenuNodeMap = QHash<QString, MenuNode>;

// The chain from the topmost reachable ancestor down to the node itself, at most 64 nodes; a
// cycle of parents ends the walk at the first node met again.
QList<MenuNode> menuAncestors(const std::optional<QString>& nodeId, const MenuNodeMap& nodes);
// The titles of that chain joined by " › ".
QString menuPathLabel(const std::optional<QString>& nodeId, const MenuNodeMap& nodes);

}  // namespace davo
