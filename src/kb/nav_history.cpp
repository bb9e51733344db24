/*
 * Keeps recent places and favourites as lists of references in the settings box, and turns such
 * references into entries for display. Changes read the whole list, edit it and write it back,
 * with the newest reference first. Resolving looks up the item or node, drops what is gone or
 * hidden by an unpublished ancestor, and builds the path by climbing parent ids in the menu box.
 * The content index and the visit hook are static, so all NavHistory objects share them.
 */
#include "kb/nav_history.h"

#include <QHash>

#include "core/box_store.h"
#include "core/settings_keys.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const QString kRecents = QString::fromLatin1(settings_keys::kNavRecents);
const QString kFavorites = QString::fromLatin1(settings_keys::kNavFavorites);

// The parts of a stored menu node that resolving needs.
struct NodeInfo {
    QString title;
    QString parentId;  // empty for a root
    bool published = true;
};

// Reads the raw map, so a record that would not decode as a full node can still take part in the
// parent walk. A missing or non-boolean "isPublished" counts as published.
std::optional<NodeInfo> nodeAt(const DataBox& menuBox, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    const QVariant v = menuBox.get(id);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap m = v.toMap();
    const QVariant published = m.value(QStringLiteral("isPublished"));
    return NodeInfo{m.value(QStringLiteral("title")).toString(),
                    m.value(QStringLiteral("parentId")).toString(),
                    published.typeId() == QMetaType::Bool ? published.toBool() : true};
}

// Whether any node from `startId` upwards is unpublished; the walk ends at a missing node or
// after the step limit, so a looping chain cannot hang it.
bool hiddenFrom(const DataBox& menuBox, QString id) {
    for (int step = 0; step < NavHistory::kMaxParentSteps; ++step) {
        const auto node = nodeAt(menuBox, id);
        if (!node) return false;
        if (!node->published) return true;
        id = node->parentId;
    }
    return false;
}

// Climbs from the given node to the root, prepending titles, so the root comes first: a node "B"
// below "A" gives "A › B". An empty or unknown id gives an empty path.
QString pathFrom(const DataBox& menuBox, QString id) {
    QStringList titles;
    for (int step = 0; step < NavHistory::kMaxParentSteps; ++step) {
        const auto node = nodeAt(menuBox, id);
        if (!node) break;
        titles.prepend(node->title);
        id = node->parentId;
    }
    return titles.join(QStringLiteral(" › "));
}

std::optional<MenuNode> decodeNode(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QVariantMap) return std::nullopt;
    try {
        return MenuNode::fromMap(stored.toMap());
    } catch (const std::exception&) {
        return std::nullopt;  // not a node: skipped like a missing one
    }
}
}  // namespace

std::optional<ContentItem> NavHistory::findContentItem(const QString& itemId) {
    // The list stays the same object until the next change, so its index can be kept with it.
    static ContentRepository::ItemList indexed;
    static QHash<QString, qsizetype> index;
    const ContentRepository::ItemList all = ContentRepository::all();
    if (all != indexed) {
        // The index holds positions in one particular list, so it is rebuilt whenever the list
        // changes. For a repeated id the last position wins.
        index.clear();
        for (qsizetype i = 0; i < all->size(); ++i) index.insert(all->at(i).id, i);
        indexed = all;
    }
    if (auto it = index.constFind(itemId); it != index.constEnd()) return all->at(*it);
    return CodeListStore::byId(itemId);
}

std::function<void(const QString&)>& NavHistory::onVisit() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Accepts both a string list and a general list, whose elements are converted to strings. A
// missing value or one of another type gives an empty list.
QStringList NavHistory::readList(const QString& key) const {
    const QVariant v = box_.get(key);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    QStringList out;
    if (v.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : v.toList()) out << e.toString();
    return out;
}

QStringList NavHistory::recents() const {
    return readList(kRecents);
}
QStringList NavHistory::favorites() const {
    return readList(kFavorites);
}
bool NavHistory::isFavorite(const QString& ref) const {
    return favorites().contains(ref);
}

void NavHistory::recordVisit(const QString& ref) {
    // The hook runs before the early return, so a repeated visit to the front entry is still
    // reported although nothing is written.
    if (onVisit()) onVisit()(ref);
    QStringList list = recents();
    if (!list.isEmpty() && list.first() == ref) return;
    // Removing the old place first keeps the reference unique: visiting c in a, b, c gives c, a,
    // b. The cut to kMaxRecents then drops the oldest.
    list.removeAll(ref);
    list.prepend(ref);
    box_.put(kRecents, list.mid(0, kMaxRecents));
}

bool NavHistory::toggleFavorite(const QString& ref) {
    QStringList list = favorites();
    if (list.removeAll(ref) > 0) {
        box_.put(kFavorites, list);
        return false;
    }
    list.prepend(ref);
    // At the limit the oldest favourite is dropped without notice to make room for the new one.
    box_.put(kFavorites, list.mid(0, kMaxFavorites));
    return true;
}

void NavHistory::clearRecents() {
    box_.remove(kRecents);
}

QList<QuickEntry> NavHistory::resolve(const QStringList& refs, bool includeUnpublished, int limit,
                                      const DataBox& menuBox, const ContentLookup& findItem) {
    QList<QuickEntry> out;
    for (const QString& ref : refs) {
        // The limit counts entries produced, not references read, so skipped references do not use
        // it up. A limit of 0 gives an empty list.
        if (limit >= 0 && out.size() >= limit) break;
        const QString id = NavRef::idOf(ref);
        if (NavRef::isItem(ref)) {
            const auto item = findItem ? findItem(id) : findContentItem(id);
            if (!item) continue;
            if (!includeUnpublished && hiddenFrom(menuBox, item->menuNodeId)) continue;
            out.append({ref, item->title, pathFrom(menuBox, item->menuNodeId), item, std::nullopt});
        } else if (NavRef::isMenu(ref)) {
            const auto node = decodeNode(menuBox.get(id));
            if (!node) continue;
            // The check starts at the node itself, while the path below starts at its parent and
            // is empty for a root.
            if (!includeUnpublished && hiddenFrom(menuBox, id)) continue;
            out.append({ref, node->title, pathFrom(menuBox, node->parentId.value_or(QString())), std::nullopt,
                        node});
        }
    }
    return out;
}

// The result holds a reference to the box, so it must not be used after the box object is gone.
NavHistory appNavHistory() {
    return NavHistory(BoxStore::box(QStringLiteral("be_settings")));
}

namespace {
// The hook is static and would otherwise carry over from one test to the next.
const TestResets::On kTestReset(ResetStage::State, [] { NavHistory::onVisit() = {}; });
}  // namespace

}  // namespace davo
