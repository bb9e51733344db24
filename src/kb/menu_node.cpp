/*
 * Converts a menu node to and from its stored record, and follows parent ids upward to build the
 * path to a node. Writing and reading name the same six keys, so a field added to one side must be
 * added to the other. The path label is made from the ancestor chain's titles.
 */
#include "kb/menu_node.h"

#include <QSet>

#include "core/record_fields.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Menü");
constexpr int kMaxDepth = 64;
}  // namespace

QVariantMap MenuNode::toMap() const {
    using record_fields::nullable;
    return {{"id", id},
            {"title", title},
            {"parentId", nullable(parentId)},
            {"sortOrder", sortOrder},
            {"colorHex", nullable(colorHex)},
            {"isPublished", isPublished}};
}

MenuNode MenuNode::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    MenuNode n;
    n.id = requiredText(map, "id", kKind);
    n.title = requiredText(map, "title", kKind);
    n.parentId = optionalText(map, "parentId", kKind);
    n.sortOrder = optionalInt(map, "sortOrder", 0, kKind);
    n.colorHex = optionalText(map, "colorHex", kKind);
    n.isPublished = optionalBool(map, "isPublished", true, kKind);
    return n;
}

QList<MenuNode> menuAncestors(const std::optional<QString>& nodeId, const MenuNodeMap& nodes) {
    QList<MenuNode> chain;
    if (!nodeId) return chain;
    auto current = nodes.constFind(*nodeId);
    QSet<QString> seen;
    while (current != nodes.constEnd() && chain.size() < kMaxDepth) {
        // Checked before adding, so if A and B are each other's parent, the chain holds each once
        // instead of growing to the limit.
        if (seen.contains(current->id)) break;
        seen.insert(current->id);
        chain.prepend(*current);
        // A parent id missing from the map ends the walk just as a root does.
        current = current->parentId ? nodes.constFind(*current->parentId) : nodes.constEnd();
    }
    return chain;
}

QString menuPathLabel(const std::optional<QString>& nodeId, const MenuNodeMap& nodes) {
    QStringList titles;
    for (const auto& n : menuAncestors(nodeId, nodes)) titles << n.title;
    return titles.join(QStringLiteral(" › "));
}

}  // namespace davo
