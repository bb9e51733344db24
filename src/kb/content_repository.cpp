#include "kb/content_repository.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QPromise>
#include <QUuid>
#include <QtDebug>
#include <algorithm>

#include "core/box_store.h"
#include "core/murv_values.h"
#include "core/safe_decode.h"
#include "core/stored_entries.h"
#include "kb/code_list_store.h"
#include "kb/content_revision.h"
#include "kb/content_store.h"
#include "kb/note_versions.h"
#include "utils/clock.h"
#include "utils/sort_order.h"
#include "utils/test_resets.h"
#include "utils/work_lanes.h"

namespace davo {

namespace {

struct State {
    // Items of "content_items" by id. The memory copy while the store serves from memory;
    // otherwise a decoded copy of the open box, dropped at every invalidation. While `all` is
    // built the items are held there alone (its first `boxCount`, in id order) and the map is
    // made again from them when it is needed: for a write, or when the lists are dropped.
    std::optional<QMap<QString, ContentItem>> store;
    ContentRepository::ItemList all;
    qsizetype boxCount = 0;
    // Each node's items as places in `all`, in sort order: the items themselves are held once.
    std::optional<QHash<QString, QList<int>>> byNode;
    // Counts every drop of the lists: a list built in a worker over an older store is not used.
    quint64 listGeneration = 0;
    // The worker build under way, for the lists of that generation.
    std::optional<QFuture<void>> preparing;
    quint64 preparingGeneration = 0;
};

State& state() {
    static State s;
    return s;
}

const QString kBoxName = QString::fromLatin1(ContentStore::kBoxName);
const QString kVersionsBox = QString::fromLatin1(NoteVersions::kBoxName);

QMap<QString, ContentItem> decodeBox(DataBox& box) {
    QMap<QString, ContentItem> out;
    // The box gives its items in key order, their ids: each one goes in at the end without a
    // search (the hint is only a hint; an id out of that order still lands in its place).
    for (const QList<ContentItem>& run : decodeBoxInRuns<ContentItem>(box, &ContentItem::fromMap, kBoxName))
        for (const ContentItem& item : run) out.insert(out.cend(), item.id, item);
    return out;
}

QMap<QString, ContentItem> mapOf(const QList<ContentItem>& items, qsizetype count) {
    QMap<QString, ContentItem> out;
    for (qsizetype i = 0; i < count; ++i) out.insert(out.cend(), items[i].id, items[i]);
    return out;
}

// Whether the box's items are held only in the list of all items.
bool heldInList() {
    const auto& s = state();
    return !s.store && s.all;
}

// The items of the box by id, without the lists by menu node built on them.
QMap<QString, ContentItem>& ensureStore() {
    auto& s = state();
    if (!s.store) s.store = s.all ? mapOf(*s.all, s.boxCount) : decodeBox(BoxStore::box(kBoxName));
    return *s.store;
}

// Puts built lists in place; from then on they are the only copy of the box's items.
void installLists(ContentRepository::ItemList all, QHash<QString, QList<int>> byNode, qsizetype boxCount) {
    auto& s = state();
    s.all = std::move(all);
    s.byNode = std::move(byNode);
    s.boxCount = boxCount;
    s.store.reset();
}

// Drops the lists. With `keepItems` the box's items stay held: a map is made again from the list
// when that was their only copy.
void dropLists(bool keepItems) {
    auto& s = state();
    if (keepItems && heldInList()) ensureStore();
    ++s.listGeneration;
    s.all.reset();
    s.byNode.reset();
    s.boxCount = 0;
}

struct Lists {
    ContentRepository::ItemList all;
    QHash<QString, QList<int>> byNode;
    qsizetype boxCount = 0;
    int skipped = -1;  // stored values that did not decode, when the box was decoded for the lists
};

// Below this many stored items the lists are built at once: a worker would only add a turn of
// the event loop.
constexpr qsizetype kBuildInPlaceBelow = 2000;

// The box's items by id from its values, as decodeBox gives them. Reads only its arguments, so it
// may run in a worker.
QMap<QString, ContentItem> decodeValues(const std::vector<murv::Value>& values, int& skipped) {
    QList<ContentItem> decoded;
    decoded.reserve(static_cast<qsizetype>(values.size()));
    const std::function<ContentItem(const QVariantMap&)> decode = &ContentItem::fromMap;
    for (const murv::Value& value : values)
        detail::decodeOneInto(fromMurvValue(value), decode, decoded, skipped);
    QMap<QString, ContentItem> out;
    for (const ContentItem& item : decoded) out.insert(out.cend(), item.id, item);
    return out;
}

// The lists over the box's items and the code-list entries. Reads only its arguments, so it may
// run in a worker.
Lists buildLists(const QMap<QString, ContentItem>& store, const QList<ContentItem>& codeListItems) {
    // Sized once: growing past the box's items would hold two copies of them for a moment.
    QList<ContentItem> items;
    items.reserve(store.size() + codeListItems.size());
    for (const ContentItem& item : store) items << item;
    items << codeListItems;
    Lists lists;
    for (int i = 0; i < items.size(); ++i) lists.byNode[items[i].menuNodeId].append(i);
    for (auto& list : lists.byNode)
        std::sort(list.begin(), list.end(), [&items](int i, int j) {
            const ContentItem& a = items[i];
            const ContentItem& b = items[j];
            return compareSortOrder(a.sortOrder, a.title, a.id, b.sortOrder, b.title, b.id) < 0;
        });
    lists.all = std::make_shared<const QList<ContentItem>>(std::move(items));
    return lists;
}

void ensureCache() {
    auto& s = state();
    if (s.all) return;
    const qsizetype boxCount = ensureStore().size();
    Lists lists = buildLists(*s.store, CodeListStore::allItems());
    installLists(std::move(lists.all), std::move(lists.byNode), boxCount);
}

int nextOrder(const QString& menuNodeId) {
    QList<int> orders;
    for (const auto& item : ContentRepository::itemsOf(menuNodeId)) orders << item.sortOrder;
    return nextSortOrder(orders);
}

ContentItem newItem(const QString& menuNodeId, const QString& title, ContentType type) {
    ContentItem item;
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.menuNodeId = menuNodeId;
    item.type = type;
    item.title = title;
    item.sortOrder = nextOrder(menuNodeId);
    item.createdAt = Clock::now();
    return item;
}

ContentItem add(const ContentItem& item) {
    ContentStore::write(item.id, item.toMap());
    ContentRepository::invalidateCache();
    return item;
}

// Saves the item, then takes it out of its code list when it was an entry there; in this order a
// failed save leaves the entry where it was.
void writeLeavingCodeList(const ContentItem& item) {
    ContentStore::write(item.id, item.toMap());
    try {
        CodeListStore::removeItem(item.id);
    } catch (...) {
        ContentRepository::invalidateCache();
        throw;
    }
}

std::optional<QString> storedNoteText(const QString& id) {
    const auto stored = ContentStore::read(id);
    if (!stored) return std::nullopt;
    const QVariant text = stored->value(QStringLiteral("noteText"));
    if (!text.isValid() || text.isNull()) return std::nullopt;
    if (text.typeId() != QMetaType::QString)
        throw RecordFormatError(QStringLiteral("İçerik kaydı okunamadı: \"noteText\" alanı metin olmalı."));
    return text.toString();
}

}  // namespace

ContentRepository::ItemList ContentRepository::all() {
    ensureCache();
    return state().all;
}

QFuture<void> ContentRepository::prepareAll() {
    auto& s = state();
    if (s.all) return QtFuture::makeReadyFuture();
    if (s.preparing && s.preparingGeneration == s.listGeneration) return *s.preparing;
    // Decoding the box here would do at once, on this thread, what the release under way does a
    // little at a time: the lists are built over what it leaves in memory.
    if (std::optional<QFuture<void>> releasing = ContentStore::releaseUnderWay()) {
        auto prepared = std::make_shared<QPromise<void>>();
        prepared->start();
        releasing->then(QCoreApplication::instance(), [prepared] {
            prepareAll().then(QCoreApplication::instance(), [prepared] { prepared->finish(); });
        });
        return prepared->future();
    }
    // The store is copied, not its items: a write meanwhile detaches the live map from this one.
    // A store not in memory yet is decoded on the worker from the box's values, never here.
    QMap<QString, ContentItem> store;
    std::vector<murv::Value> values;
    QList<ContentItem> codeListItems;
    try {
        if (s.store) {
            store = *s.store;
        } else {
            DataBox& box = BoxStore::box(kBoxName);
            if (box.length() < kBuildInPlaceBelow) {
                ensureCache();
                return QtFuture::makeReadyFuture();
            }
            values = storedValues(box);
        }
        codeListItems = CodeListStore::allItems();
    } catch (const std::exception&) {
        return QtFuture::makeReadyFuture();  // all() says what cannot be read
    }
    const quint64 generation = s.listGeneration;
    QFuture<void> done =
        runInBackground([store = std::move(store), values = std::move(values),
                         codeListItems = std::move(codeListItems)]() mutable {
            int skipped = -1;
            if (!values.empty()) {
                skipped = 0;
                store = decodeValues(values, skipped);
                values = {};
            }
            Lists lists = buildLists(store, codeListItems);
            lists.boxCount = store.size();
            lists.skipped = skipped;
            // The items are in the list now: this copy of the map is let go here, not later
            // when the task is deleted.
            store = {};
            codeListItems = {};
            return lists;
        })
            .then(QCoreApplication::instance(),
                  [generation](Lists lists) {
                      auto& now = state();
                      if (now.preparingGeneration == generation) now.preparing.reset();
                      if (now.all || now.listGeneration != generation) return;
                      if (lists.skipped >= 0) CorruptRecords::report(kBoxName, lists.skipped);
                      installLists(std::move(lists.all), std::move(lists.byNode), lists.boxCount);
                  })
            .onFailed(QCoreApplication::instance(), [generation] {
                auto& now = state();
                if (now.preparingGeneration == generation) now.preparing.reset();
            });
    s.preparing = done;
    s.preparingGeneration = generation;
    return done;
}

QList<ContentItem> ContentRepository::boxItems() {
    if (heldInList()) return state().all->first(state().boxCount);
    return ensureStore().values();
}

int ContentRepository::boxItemCount() {
    if (heldInList()) return static_cast<int>(state().boxCount);
    return static_cast<int>(ensureStore().size());
}

QList<ContentItem> ContentRepository::itemsOf(const QString& menuNodeId) {
    ensureCache();
    const auto& s = state();
    QList<ContentItem> items;
    const auto places = s.byNode->constFind(menuNodeId);
    if (places == s.byNode->constEnd()) return items;
    items.reserve(places->size());
    for (const int i : *places) items << s.all->at(i);
    return items;
}

ContentItem ContentRepository::addNote(const QString& menuNodeId, const QString& title,
                                       const QString& noteText) {
    ContentItem item = newItem(menuNodeId, title, ContentType::note);
    item.noteText = noteText;
    return add(item);
}

ContentItem ContentRepository::addLink(const QString& menuNodeId, const QString& title,
                                       const QString& linkUrl) {
    ContentItem item = newItem(menuNodeId, title, ContentType::link);
    item.linkUrl = linkUrl;
    return add(item);
}

ContentItem ContentRepository::addDocument(const QString& menuNodeId, const QString& title,
                                           const QString& fileId, const QString& fileName) {
    ContentItem item = newItem(menuNodeId, title, ContentType::document);
    item.fileId = fileId;
    item.fileName = fileName;
    return add(item);
}

void ContentRepository::update(const ContentItem& item) {
    const auto oldText = storedNoteText(item.id);
    writeLeavingCodeList(item);
    if (BoxStore::isBoxOpen(kVersionsBox)) {
        // The save itself has succeeded; a version that cannot be kept must not undo that.
        try {
            NoteVersions::recordIfChanged(BoxStore::box(kVersionsBox), item.id, item.noteText, oldText);
        } catch (const std::exception& e) {
            qWarning("Not sürümü kaydedilemedi: %s", e.what());
        }
    }
    invalidateCache();
}

ContentItem ContentRepository::moveTo(const ContentItem& item, const QString& menuNodeId) {
    QVariantMap map = item.toMap();
    map.insert(QStringLiteral("menuNodeId"), menuNodeId);
    map.insert(QStringLiteral("sortOrder"), nextOrder(menuNodeId));
    const ContentItem moved = ContentItem::fromMap(map);
    writeLeavingCodeList(moved);
    invalidateCache();
    return moved;
}

void ContentRepository::reorder(const QStringList& ids) {
    for (int i = 0; i < ids.size(); ++i) {
        const auto stored = ContentStore::read(ids[i]);
        if (!stored) continue;
        ContentItem item = ContentItem::fromMap(*stored);
        item.sortOrder = i;
        ContentStore::write(item.id, item.toMap());
    }
    invalidateCache();
}

void ContentRepository::invalidateCache() {
    ContentRevision::bump();
    // The memory copy is kept; a decoded copy of an open box is read again.
    const bool keepItems = ContentStore::servesFromMemory();
    if (!keepItems) state().store.reset();
    dropLists(keepItems);
    CodeListStore::dropCaches();
}

void ContentRepository::dropListCaches() {
    dropLists(true);
}

void ContentRepository::reloadFrom(DataBox& box) {
    adopt(decodeBox(box));
}

void ContentRepository::adopt(QMap<QString, ContentItem> items) {
    dropLists(false);
    state().store = std::move(items);
    CodeListStore::dropCaches();
}

void ContentRepository::applyWrite(const QString& id, const QVariantMap& map) {
    auto& s = state();
    if (!s.store && !s.all) return;  // nothing read yet: the next read decodes the box
    QMap<QString, ContentItem>& store = ensureStore();
    try {
        store.insert(id, ContentItem::fromMap(map));
    } catch (const RecordFormatError&) {
        store.remove(id);
    }
    dropLists(true);
}

int ContentRepository::storedCount() {
    return boxItemCount();
}

void ContentRepository::resetForTests() {
    state().store.reset();
    dropLists(false);
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { ContentRepository::resetForTests(); });
}  // namespace

}  // namespace davo
