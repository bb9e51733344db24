/*
 * Keeps two lists of references in a box, recent visits and favorites, both newest first and cut
 * to a maximum length. The lists hold references only; resolve() looks up the current title and
 * menu path of each when they are shown. It drops references whose target is gone and, unless told
 * otherwise, those under an unpublished menu node.
 */
#include "data/nav_history.h"

#include "data/box_store.h"

namespace davo {

namespace {
const QString kRecents = QStringLiteral("nav_recents");
const QString kFavorites = QStringLiteral("nav_favorites");

// The parts of a stored menu node that resolving needs.
struct NodeInfo {
    QString title;
    QString parentId;  // empty for a root
    bool published = true;
};

// An empty id, a missing node or a value that is not a map gives nothing, which ends the upward
// walks. A node counts as published unless isPublished is a stored false.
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

// Walks from the node up to its root, putting each title in front: "B" under root "A" gives "A ›
// B". An empty id gives an empty path.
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
}  // namespace

// One hook for the whole process, returned by reference so that it can be assigned. While it is
// empty, visits are only recorded.
std::function<void(const QString&)>& NavHistory::onVisit() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Accepts both list types a box may hold; a missing key or any other type reads as an empty list.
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
    // Called before the early return below, so a repeated visit is reported even though the list
    // is not written again.
    if (onVisit()) onVisit()(ref);
    QStringList list = recents();
    if (!list.isEmpty() && list.first() == ref) return;
    // Removing first keeps each reference unique: visiting c with a, b, c stored gives c, a, b.
    list.removeAll(ref);
    list.prepend(ref);
    box_.put(kRecents, list.mid(0, kMaxRecents));
}

bool NavHistory::toggleFavorite(const QString& ref) {
    QStringList list = favorites();
    // The number removed tells whether it was a favorite. If not, it goes to the front, and a full
    // list loses its last entry.
    if (list.removeAll(ref) > 0) {
        box_.put(kFavorites, list);
        return false;
    }
    list.prepend(ref);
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
        // Counts the entries produced, not the references read, so skipped ones do not use up the
        // limit. A negative limit means no limit.
        if (limit >= 0 && out.size() >= limit) break;
        const QString id = NavRef::idOf(ref);
        if (NavRef::isItem(ref)) {
            // Without a lookup function every item reference is skipped.
            const auto item = findItem ? findItem(id) : std::nullopt;
            if (!item) continue;
            const QString menuId = item->value(QStringLiteral("menuNodeId")).toString();
            if (!includeUnpublished && hiddenFrom(menuBox, menuId)) continue;
            out.append({ref, item->value(QStringLiteral("title")).toString(), pathFrom(menuBox, menuId), item,
                        std::nullopt});
        } else if (NavRef::isMenu(ref)) {
            const QVariant stored = menuBox.get(id);
            if (stored.typeId() != QMetaType::QVariantMap) continue;
            if (!includeUnpublished && hiddenFrom(menuBox, id)) continue;
            const QVariantMap node = stored.toMap();
            // The path starts at the parent because the entry carries its own title separately.
            out.append({ref, node.value(QStringLiteral("title")).toString(),
                        pathFrom(menuBox, node.value(QStringLiteral("parentId")).toString()), std::nullopt,
                        node});
        }
    }
    return out;
}

// Throws when "be_settings" is not open or is open as a lazy box.
NavHistory appNavHistory() {
    return NavHistory(BoxStore::box(QStringLiteral("be_settings")));
}

}  // namespace davo
