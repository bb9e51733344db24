#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "kb/menu_node.h"

namespace davo {

class DataBox;

// How the program reads and changes the menu tree. Stateless: every call works on process-wide
// caches that are rebuilt after each change, so a list from all() stays the same object until the
// next write and a new one means the tree changed.
class MenuRepository {
public:
    using NodeList = std::shared_ptr<const QList<MenuNode>>;

    // Every node once, unsorted: memory order when released, key order otherwise.
    static NodeList all();
    // Children in sort order, published or not; none gives the roots.
    static QList<MenuNode> childrenOf(const std::optional<QString>& parentId);
    static MenuNodeMap byId();
    // Read afresh from the menu box, independent of the caches; a stored record that does not
    // read back throws RecordFormatError.
    static std::optional<MenuNode> findById(const QString& id);

    static MenuNode addNode(const std::optional<QString>& parentId, const QString& title);
    // Gives the nodes of the ids the order of the list; unknown ids keep their position empty.
    static void reorder(const QStringList& ids);
    static void setPublished(const QString& id, bool published);

    static void invalidateCache();

    // The memory copy, used by the menu store.
    static void reloadFrom(DataBox& box);
    static void applyWrite(const QString& id, const QVariantMap& map);
    static std::optional<QVariantMap> storedRecord(const QString& id);
    static QStringList storedIds();
    static int storedCount();

    static void resetForTests();
};

}  // namespace davo
