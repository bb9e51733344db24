#pragma once

#include <QFuture>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "kb/content_item.h"

namespace davo {

class DataBox;

// How the program reads and changes the items of the knowledge base: the records of
// "content_items" together with the code-list entries. Stateless over process-wide caches; the
// list from all() stays the same object until the next change.
class ContentRepository {
public:
    using ItemList = std::shared_ptr<const QList<ContentItem>>;

    // Box items in id order, then every code-list entry.
    static ItemList all();
    // Builds what all() gives in a worker when it is not built yet, so the screen's thread does
    // not wait for it; finishes on that thread once the list is in place (at once when it is).
    // A change meanwhile leaves the built list unused, and all() builds it again as always. Never
    // fails: a store that cannot be read is left for all() to report.
    static QFuture<void> prepareAll();
    static QList<ContentItem> boxItems();
    static int boxItemCount();
    // The node's box items and code-list entries together, in sort order.
    static QList<ContentItem> itemsOf(const QString& menuNodeId);

    static ContentItem addNote(const QString& menuNodeId, const QString& title, const QString& noteText);
    static ContentItem addLink(const QString& menuNodeId, const QString& title, const QString& linkUrl);
    static ContentItem addDocument(const QString& menuNodeId, const QString& title, const QString& fileId,
                                   const QString& fileName);
    // Writes a changed item back; a code-list entry becomes an ordinary record. The earlier note
    // text is kept as a version when "content_versions" is open.
    static void update(const ContentItem& item);
    static ContentItem moveTo(const ContentItem& item, const QString& menuNodeId);
    static void reorder(const QStringList& ids);

    static void invalidateCache();
    // Drops only the lists built over the items (all and by node).
    static void dropListCaches();

    // The memory copy, used by the content store.
    static void reloadFrom(DataBox& box);
    // The same with the box's items already decoded (by id).
    static void adopt(QMap<QString, ContentItem> items);
    static void applyWrite(const QString& id, const QVariantMap& map);
    static int storedCount();

    static void resetForTests();
};

}  // namespace davo
