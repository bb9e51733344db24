/*
 * Keeps lists of code entries per menu node, each stored as one flat text list of alternating id
 * and title, and presents them as ContentItem notes. The store's handle decides where reads go: to
 * the open box, or to the groups that release() loads into memory. A combined list and an index
 * from entry to node are built on demand on top of either source. Each change to the groups must
 * therefore be followed by groupsChanged(), which also drops the content repository's lists.
 */
#include "kb/code_list_store.h"

#include <QHash>
#include <QStringList>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/store_box_handle.h"
#include "kb/content_repository.h"
#include "kb/content_revision.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

struct State {
    // Groups by node id; order is the box's key order at the last load, new nodes at the end.
    QStringList order;
    // Holds the same node ids as order; loadGroups and writeGroup change the two together.
    QHash<QString, QList<ContentItem>> groups;
    // No value means not built yet; an empty list is a valid cached result. entryNode is filled
    // and cleared along with it.
    std::optional<QList<ContentItem>> all;
    QHash<QString, QString> entryNode;
    StoreBoxHandle handle{QString::fromLatin1(CodeListStore::kBoxName), defaultCompactionStrategy};
};

// Created on first use, so callers do not depend on the order in which static objects are
// initialised.
State& state() {
    static State s;
    return s;
}

QString boxName() {
    return QString::fromLatin1(CodeListStore::kBoxName);
}

bool servesFromMemory() {
    return state().handle.servesFromMemory();
}

// The open box while the store reads it directly (before release or inside a section).
DataBox* directBox() {
    if (servesFromMemory() || !BoxStore::isBoxOpen(boxName())) return nullptr;
    return &BoxStore::box(boxName());
}

// Accepts a string list or a variant list made up of texts only. One element of another kind
// rejects the whole record, because a dropped element would shift ids and titles against each
// other.
QStringList textElements(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        throw RecordFormatError(QStringLiteral("Kod listesi kaydı okunamadı: değer bir liste değil."));
    QStringList out;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            throw RecordFormatError(QStringLiteral("Kod listesi kaydı okunamadı: öğeler metin olmalı."));
        out << element.toString();
    }
    return out;
}

// Reads pairs: "a", "X", "b", "Y" gives item a titled X at sort order 0 and b titled Y at 1. The
// loop needs both halves of a pair, so an unpaired last element is ignored. Records carry no date,
// hence the fixed creation time.
QList<ContentItem> itemsOfRecord(const QString& nodeId, const QStringList& flat) {
    QList<ContentItem> items;
    for (qsizetype k = 0; 2 * k + 1 < flat.size(); ++k) {
        ContentItem c;
        c.id = flat[2 * k];
        c.menuNodeId = nodeId;
        c.type = ContentType::note;
        c.title = flat[2 * k + 1];
        c.sortOrder = static_cast<int>(k);
        c.createdAt = CodeListStore::syntheticCreatedAt();
        items << c;
    }
    return items;
}

// Every readable record of the box in key order; records of the wrong shape are skipped and
// counted so that one of them cannot hide the others or stop start-up.
QList<std::pair<QString, QList<ContentItem>>> readGroups(DataBox& box) {
    QList<std::pair<QString, QList<ContentItem>>> out;
    int skipped = 0;
    for (const QVariant& key : box.keys()) {
        try {
            // A key that is not text counts as a damaged record as well and goes through the same
            // catch.
            if (key.typeId() != QMetaType::QString)
                throw RecordFormatError(QStringLiteral("Kod listesi anahtarı metin değil."));
            out.append({key.toString(), itemsOfRecord(key.toString(), textElements(box.get(key)))});
        } catch (const std::exception&) {
            ++skipped;
        }
    }
    CorruptRecords::report(boxName(), skipped);
    return out;
}

// Replaces the groups completely, so nodes that are no longer in the box disappear from memory
// too.
void loadGroups(DataBox& box) {
    auto& s = state();
    s.order.clear();
    s.groups.clear();
    for (auto& [node, items] : readGroups(box)) {
        s.order << node;
        s.groups.insert(node, items);
    }
}

// Lists built over the entries (here and in the content repository) are stale now.
void groupsChanged() {
    CodeListStore::dropCaches();
    ContentRepository::dropListCaches();
}

// Writes the box first and then, while memory serves reads, the same change into the groups. An
// empty list removes the record instead of storing an empty one. The caller still has to call
// groupsChanged().
void writeGroup(const QString& nodeId, const QStringList& flat) {
    // Asked before target() fetches the box, and this earlier answer decides whether the groups
    // are updated.
    const bool inMemory = servesFromMemory();
    DataBox& box = state().handle.target();
    if (flat.isEmpty())
        box.remove(nodeId);
    else
        box.put(nodeId, flat);
    ContentRevision::bump();
    if (inMemory) {
        auto& s = state();
        if (flat.isEmpty()) {
            s.groups.remove(nodeId);
            s.order.removeAll(nodeId);
        } else {
            // Only a new node is appended; a rewritten one keeps its place in the order.
            if (!s.groups.contains(nodeId)) s.order << nodeId;
            s.groups.insert(nodeId, itemsOfRecord(nodeId, flat));
        }
    }
}

}  // namespace

QDateTime CodeListStore::syntheticCreatedAt() {
    return QDateTime(QDate(2026, 9, 1), QTime(0, 0), Qt::UTC);
}

bool CodeListStore::isReleased() {
    return state().handle.isReleased();
}

void CodeListStore::release() {
    // The groups are loaded before the caches are dropped, so lists built from the box give way to
    // ones built from memory.
    state().handle.release([](DataBox& box) {
        loadGroups(box);
        groupsChanged();
    });
}

namespace {
void reloadGroups(DataBox& box) {
    // Unlike the load on release, a reload raises the content revision.
    ContentRevision::bump();
    loadGroups(box);
    groupsChanged();
}
}  // namespace

void CodeListStore::withFullBox(const std::function<void()>& job) {
    state().handle.section(job, &reloadGroups, &groupsChanged);
}

bool CodeListStore::enterFullBox() {
    return state().handle.enterSection(&groupsChanged);
}

// Must be given the result of the matching enterFullBox(). The job's error is passed on to the
// handle together with the reload step.
void CodeListStore::leaveFullBox(bool entered, std::exception_ptr jobError) {
    state().handle.leaveSection(entered, &reloadGroups, jobError);
}

// Builds the combined list and the entry index in one pass and keeps both until dropCaches().
// Should an id occur in two nodes, the index points to the later one. With neither memory nor an
// open box to read, the result is empty.
QList<ContentItem> CodeListStore::allItems() {
    auto& s = state();
    if (s.all) return *s.all;
    QList<ContentItem> all;
    QHash<QString, QString> entryNode;
    auto note = [&](const QString& node, const QList<ContentItem>& items) {
        for (const auto& item : items) entryNode.insert(item.id, node);
        all << items;
    };
    if (servesFromMemory()) {
        for (const QString& node : s.order) note(node, s.groups.value(node));
    } else if (DataBox* box = directBox()) {
        for (const auto& [node, items] : readGroups(*box)) note(node, items);
    }
    s.all = all;
    s.entryNode = entryNode;
    return all;
}

std::optional<ContentItem> CodeListStore::byId(const QString& entryId) {
    // Called for its side effect: it fills entryNode, which the lookup below reads.
    allItems();
    const auto node = state().entryNode.constFind(entryId);
    if (node == state().entryNode.constEnd()) return std::nullopt;
    for (const auto& item : itemsFor(*node))
        if (item.id == entryId) return item;
    return std::nullopt;
}

QList<ContentItem> CodeListStore::itemsFor(const QString& menuNodeId) {
    if (servesFromMemory()) return state().groups.value(menuNodeId);
    DataBox* box = directBox();
    if (!box) return {};
    try {
        return itemsOfRecord(menuNodeId, textElements(box->get(menuNodeId)));
    } catch (const RecordFormatError&) {
        // A value that is not a proper text list reads as a node without entries, not as an error.
        return {};
    }
}

int CodeListStore::totalEntries() {
    return static_cast<int>(allItems().size());
}

QMap<QString, int> CodeListStore::rawLengths() {
    QMap<QString, int> out;
    // Counts list elements, not entries: a node with 3 entries gives 6. It looks at the groups in
    // memory only, never at the box.
    for (const QString& node : state().order)
        out.insert(node, 2 * static_cast<int>(state().groups.value(node).size()));
    return out;
}

bool CodeListStore::removeItem(const QString& entryId) {
    const auto entry = byId(entryId);
    if (!entry) return false;
    // Rebuilds the node's flat list without the entry. Later entries move up, so their sort order
    // drops by one on the next read; removing the last entry leaves an empty list, and writeGroup
    // then deletes the record.
    QStringList remaining;
    for (const auto& item : itemsFor(entry->menuNodeId)) {
        if (item.id == entryId) continue;
        remaining << item.id << item.title;
    }
    writeGroup(entry->menuNodeId, remaining);
    // Without this, allItems() and byId() would go on serving the removed entry from the cache.
    groupsChanged();
    return true;
}

void CodeListStore::dropCaches() {
    state().all.reset();
    state().entryNode.clear();
}

// Clears groups, caches and handle together, so that no test sees the lists or the release state
// of the one before.
void CodeListStore::resetForTests() {
    auto& s = state();
    s.order.clear();
    s.groups.clear();
    dropCaches();
    s.handle.reset();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { CodeListStore::resetForTests(); });
}  // namespace

}  // namespace davo
