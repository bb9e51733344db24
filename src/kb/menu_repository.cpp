/*
 * Serves the menu tree from two layers of process-wide state. The lower one is the memory copy,
 * filled by reloadFrom() and applyWrite(); the upper one holds the full list, the children by
 * parent and the id map, built on demand from the memory copy or, when the menu store does not
 * serve from memory, from the menu box. Changes send the node through MenuStore::write and then
 * call invalidateCache(), so the next read rebuilds the upper layer.
 */
#include "kb/menu_repository.h"

#include <QHash>
#include <QUuid>
#include <algorithm>
#include <map>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "kb/content_revision.h"
#include "kb/menu_store.h"
#include "utils/sort_order.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

struct State {
    // The memory copy: nodes by id, in load order (the box's key order), new nodes at the end.
    QStringList storeOrder;
    // Its keys and storeOrder must hold the same ids: ensureCache() walks storeOrder and would get
    // a default node for an id that is absent here.
    QHash<QString, MenuNode> store;

    MenuRepository::NodeList all;
    // The key is the parent id; the empty optional is the key of the roots.
    std::optional<std::map<std::optional<QString>, QList<MenuNode>>> children;
    std::optional<MenuNodeMap> byId;
};

State& state() {
    static State s;
    return s;
}

const QString kBoxName = QString::fromLatin1(MenuStore::kBoxName);

bool bySortOrder(const MenuNode& a, const MenuNode& b) {
    // The strict "less than" is what std::sort requires: a node never sorts before itself.
    return compareSortOrder(a.sortOrder, a.title, a.id, b.sortOrder, b.title, b.id) < 0;
}

void ensureCache() {
    auto& s = state();
    // all and children are set together at the end, so a filled all also vouches for children, and
    // an exception while decoding leaves both empty for the next call to try again.
    if (s.all) return;
    QList<MenuNode> nodes;
    if (MenuStore::servesFromMemory()) {
        nodes.reserve(s.storeOrder.size());
        for (const QString& id : s.storeOrder) nodes << s.store.value(id);
    } else {
        nodes = decodeAll<MenuNode>(MainBoxes::menu(), &MenuNode::fromMap, kBoxName);
    }
    std::map<std::optional<QString>, QList<MenuNode>> groups;
    for (const auto& n : nodes) groups[n.parentId].append(n);
    for (auto& [parent, list] : groups) std::sort(list.begin(), list.end(), bySortOrder);
    s.all = std::make_shared<const QList<MenuNode>>(std::move(nodes));
    s.children = std::move(groups);
}

void write(const MenuNode& node) {
    MenuStore::write(node.id, node.toMap());
}

}  // namespace

MenuRepository::NodeList MenuRepository::all() {
    ensureCache();
    return state().all;
}

QList<MenuNode> MenuRepository::childrenOf(const std::optional<QString>& parentId) {
    ensureCache();
    const auto& groups = *state().children;
    const auto it = groups.find(parentId);
    return it == groups.end() ? QList<MenuNode>{} : it->second;
}

MenuNodeMap MenuRepository::byId() {
    ensureCache();
    auto& s = state();
    // Built apart from the other two caches, on the first call after a change, since ensureCache()
    // does not fill it.
    if (!s.byId) {
        MenuNodeMap map;
        for (const auto& n : *s.all) map.insert(n.id, n);
        s.byId = std::move(map);
    }
    return *s.byId;
}

std::optional<MenuNode> MenuRepository::findById(const QString& id) {
    const QVariant value = MainBoxes::menu().get(id);
    if (!value.isValid() || value.isNull()) return std::nullopt;
    // An absent record gives none, but a value that is not a map throws, so damage is not mistaken
    // for a missing node.
    if (!isRecordMap(value))
        throw RecordFormatError(QStringLiteral("Menü kaydı okunamadı: kayıt bir eşlem değil."));
    return MenuNode::fromMap(recordMap(value));
}

MenuNode MenuRepository::addNode(const std::optional<QString>& parentId, const QString& title) {
    QList<int> orders;
    for (const auto& sibling : childrenOf(parentId)) orders << sibling.sortOrder;
    MenuNode node;
    node.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    node.title = title;
    node.parentId = parentId;
    node.sortOrder = nextSortOrder(orders);
    write(node);
    invalidateCache();
    return node;
}

void MenuRepository::reorder(const QStringList& ids) {
    for (int i = 0; i < ids.size(); ++i) {
        auto node = findById(ids[i]);
        if (!node) continue;
        // The index in the list is stored, not a running count: for A, an unknown id and B, A gets
        // 0 and B gets 2.
        node->sortOrder = i;
        write(*node);
    }
    invalidateCache();
}

void MenuRepository::setPublished(const QString& id, bool published) {
    auto node = findById(id);
    if (!node) return;
    node->isPublished = published;
    write(*node);
    invalidateCache();
}

void MenuRepository::invalidateCache() {
    // The revision moves on with each invalidation, including those from reloadFrom() and
    // applyWrite(). Lists already handed out by all() stay valid, as their holders share
    // ownership.
    ContentRevision::bump();
    auto& s = state();
    s.all.reset();
    s.children.reset();
    s.byId.reset();
}

void MenuRepository::reloadFrom(DataBox& box) {
    auto& s = state();
    s.storeOrder.clear();
    s.store.clear();
    for (const auto& n : decodeAll<MenuNode>(box, &MenuNode::fromMap, kBoxName)) {
        // For a repeated id the later record replaces the earlier one but keeps its place, so
        // storeOrder names each id once.
        if (!s.store.contains(n.id)) s.storeOrder << n.id;
        s.store.insert(n.id, n);
    }
    invalidateCache();
}

void MenuRepository::applyWrite(const QString& id, const QVariantMap& map) {
    // Decoded before the state is touched: a map that does not read back throws and leaves the
    // memory copy as it was.
    const MenuNode node = MenuNode::fromMap(map);
    auto& s = state();
    if (!s.store.contains(id)) s.storeOrder << id;
    s.store.insert(id, node);
    invalidateCache();
}

std::optional<QVariantMap> MenuRepository::storedRecord(const QString& id) {
    const auto it = state().store.constFind(id);
    if (it == state().store.constEnd()) return std::nullopt;
    // The map is made anew from the node, not kept from the write that brought it.
    return it->toMap();
}

QStringList MenuRepository::storedIds() {
    return state().storeOrder;
}

int MenuRepository::storedCount() {
    return static_cast<int>(state().store.size());
}

void MenuRepository::resetForTests() {
    auto& s = state();
    s.storeOrder.clear();
    s.store.clear();
    invalidateCache();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { MenuRepository::resetForTests(); });
}  // namespace

}  // namespace davo
