// The record store for the rest of the program: the murv engine seen with Qt values. Every
// conversion goes through murv_values; every rule about boxes and files is the engine's.
#include "core/box_store.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <algorithm>
#include <map>
#include <vector>

#include "core/box_elements.h"
#include "core/murv_values.h"
#include "core/stored_entries.h"
#include "murv/adapters/toolkit_adapters.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "utils/parallel_ranges.h"
#include "utils/test_resets.h"

namespace davo {

bool defaultCompactionStrategy(int entries, int deletedEntries) {
    return murv::defaultCompactionStrategy(entries, deletedEntries);
}

namespace {

// The engine takes UTF-8 paths on every platform.
std::string nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

QString qtPath(const std::string& path) {
    return QDir::fromNativeSeparators(QString::fromStdString(path));
}

// Registry::open is keyed by the engine's box name, so each name from outside is lower-cased here
// before it reaches the registry or the engine; otherwise "Notes" and "notes" would be looked up
// as two boxes.
std::string boxName(const QString& name) {
    return murv::lowerCaseName(name.toStdString());
}

// The typed list kinds each have their own accessor, and the default branch takes what is left as
// a general list. Callers must check isList() first, since a text or a map would end in asValues()
// too.
std::size_t listLength(const murv::Value& v) {
    switch (v.kind()) {
        case murv::ValueKind::ByteList:
            return v.asBytes().size();
        case murv::ValueKind::IntList:
            return v.asInts().size();
        case murv::ValueKind::DoubleList:
            return v.asDoubles().size();
        case murv::ValueKind::BoolList:
            return v.asBools().size();
        case murv::ValueKind::StringList:
            return v.asStrings().size();
        case murv::ValueKind::MurvList:
            return v.asMurvList().keys.size();
        default:
            return v.asValues().size();
    }
}

// getMembers of a sealed record from the front of its frame, where that holds every member and
// list length asked for (a dataset's fields before its long list of rows); none otherwise.
std::optional<QVariantMap> membersInFront(murv::BoxBaseImpl& box, const murv::Frame& frame,
                                          const QStringList& members, const QStringList& lengthsOf) {
    std::vector<std::string> names, lengthNames;
    for (const QString& name : members) names.push_back(name.toStdString());
    for (const QString& name : lengthsOf) lengthNames.push_back(name.toStdString());
    const std::optional<murv::FrontMembers> front = box.backend().readFrontMembers(frame, names, lengthNames);
    if (!front) return std::nullopt;
    QVariantMap out;
    for (const auto& [name, value] : front->members) {
        const QString member = QString::fromStdString(name);
        out.insert(member, fromMurvValue(value));
        // A member asked for in both lists ends up as its length, because this insert replaces the
        // converted list: a list of 5 elements leaves the integer 5 under that name.
        if (lengthsOf.contains(member) && value.isList())
            out.insert(member, QVariant::fromValue(qint64(listLength(value))));
    }
    for (const auto& [name, length] : front->lengths)
        out.insert(QString::fromStdString(name), QVariant::fromValue(qint64(length)));
    return out;
}

void checkOpen(bool open) {
    if (!open) throw murv::MurvError("Box has already been closed.");
}

// A handle that shares ownership of one engine box and converts keys and values at its edge. Reads
// go through open() and writes through writable(), which throw before anything is touched. box_ is
// null once the handle has been closed or its file deleted, and reopen() fills it again. The
// writing methods call BoxWrites::notify only after the engine call has returned, so a write that
// throws is not announced.
class MurvDataBox : public DataBox {
public:
    MurvDataBox(std::shared_ptr<murv::BoxBaseImpl> box, QString readOnlyMessage, murv::OpenBoxOptions options)
        : box_(std::move(box)),
          name_(QString::fromStdString(box_->name())),
          path_(qtPath(box_->path())),
          readOnly_(std::move(readOnlyMessage)),
          options_(std::move(options)) {}

    // Null after release(), so a closed handle cannot be taken for the handle of a live engine box
    // when Registry compares the two.
    const murv::BoxBaseImpl* engineBox() const { return box_.get(); }

    QString name() const override { return name_; }
    QString path() const override { return path_; }
    bool isOpen() const override { return box_ && box_->isOpen(); }
    bool isLazy() const override { return box_ ? box_->lazy() : lazyAfterClose_; }

    int length() const override { return open().length(); }
    bool containsKey(const QVariant& key) const override {
        auto& box = open();
        // A key that cannot be converted cannot be in the file either, so the answer is false and
        // not an exception.
        const auto k = lookupKey(key);
        return k && box.containsKey(*k);
    }
    QVariantList keys() const override {
        QVariantList out;
        const auto keys = open().keys();
        out.reserve(static_cast<qsizetype>(keys.size()));
        for (const murv::Key& k : keys) out.append(fromMurvKey(k));
        return out;
    }
    QVariant get(const QVariant& key, const QVariant& defaultValue) const override {
        auto& box = open();
        const auto k = lookupKey(key);
        if (!k) return defaultValue;
        if (box.lazy()) {
            // The cast rests on lazy() alone: a box that reports itself lazy must be a
            // LazyBoxImpl.
            const auto value = static_cast<murv::LazyBoxImpl&>(box).get(*k);
            return value ? fromMurvValue(*value) : defaultValue;
        }
        // Null means that the key has no entry. An entry that holds a null value still has a
        // frame, so the caller gets the converted null and not defaultValue.
        const murv::Frame* frame = box.frameWithValue(*k);
        return frame ? fromMurvValue(frame->value) : defaultValue;
    }
    std::optional<QVariantMap> getMembers(const QVariant& key, const QStringList& members,
                                          const QStringList& lengthsOf) const override {
        auto& box = open();
        // The base version fetches the whole record through get() and picks the members from its
        // Qt form.
        if (box.lazy()) return DataBox::getMembers(key, members, lengthsOf);
        const auto k = lookupKey(key);
        if (!k) return std::nullopt;
        // Looks at the frame as it stands, to learn whether its value is still sealed. If so, the
        // front of the record is tried first; when that lacks anything asked for, the code below
        // goes on with the complete value.
        const murv::Frame* sealed = box.keystore().peek(*k);
        if (sealed && sealed->sealed)
            if (auto front = membersInFront(box, *sealed, members, lengthsOf)) return front;
        const murv::Frame* frame = box.frameWithValue(*k);
        if (!frame || !frame->value.isMap()) return std::nullopt;
        const murv::ValueMap& map = frame->value.asMap();
        QVariantMap out;
        for (const QString& name : members) {
            if (const murv::Value* v = map.find(murv::Value(name.toStdString())))
                out.insert(name, fromMurvValue(*v));
        }
        // Runs after the members loop so that a length wins over a converted list of the same
        // name. With members {"title"} and lengthsOf {"rows"}, a record of 3000 rows gives its
        // title and the integer 3000. A member that is missing or no list is left out.
        for (const QString& name : lengthsOf) {
            const murv::Value* v = map.find(murv::Value(name.toStdString()));
            if (v && v->isList()) out.insert(name, QVariant::fromValue(qint64(listLength(*v))));
        }
        return out;
    }
    // The list elements of a record, converted on several threads; none when the box cannot
    // (a lazy box, a list of another kind), so the caller reads them the plain way.
    std::optional<qsizetype> elementsInRuns(
        const QVariant& key, const QString& member, int runs,
        const std::function<void(qsizetype, const QVariant&)>& visit) const {
        auto& box = open();
        if (box.lazy()) return std::nullopt;
        const auto k = lookupKey(key);
        const murv::Frame* frame = k ? box.frameWithValue(*k) : nullptr;
        if (!frame || !frame->value.isMap()) return std::nullopt;
        const murv::Value* list = frame->value.asMap().find(murv::Value(member.toStdString()));
        if (!list || !list->isList()) return std::nullopt;
        // Only the general kind keeps its elements as engine values that can be handed out by
        // reference. The typed kinds give none here, and forEachListElement then reads them
        // through getMembers.
        if (list->kind() != murv::ValueKind::List) return std::nullopt;
        // As forEachValueInRuns: the box is used on this thread only, which waits for every run.
        const std::vector<murv::Value>& items = list->asValues();
        // The index passed on is the position in the whole list, not in the run: a run from 5 to
        // 10 reports 5 to 9.
        forEachRange(0, static_cast<int>(items.size()), runs, [&](int, int from, int to) {
            for (int at = from; at < to; ++at) visit(at, fromMurvValue(items[static_cast<std::size_t>(at)]));
        });
        return static_cast<qsizetype>(items.size());
    }
    // False for a lazy box, which the caller reads the plain way.
    bool valuesThrough(const QVariantList& keys, std::vector<std::optional<murv::Value>>& out) const {
        auto& box = open();
        // Must come before `out` is touched: on false, storedValuesThrough appends to the same
        // vector and relies on it being empty still.
        if (box.lazy()) return false;
        // Slot i belongs to keys[i]. Every slot starts as none, and a key that has no entry or
        // cannot be converted leaves it so, which keeps the result as long as `keys`.
        out.assign(static_cast<std::size_t>(keys.size()), std::nullopt);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const auto k = lookupKey(keys[i]);
            if (!k || !box.containsKey(*k)) continue;
            // One key per call, so that the callback knows which slot its value goes to; the
            // callback is given only the value, not the key.
            box.readThrough({*k},
                            [&](const murv::Value& value) { out[static_cast<std::size_t>(i)] = value; });
        }
        return true;
    }
    // False for a lazy box, which the caller reads the plain way.
    bool readThrough(const QVariantList& keys, const std::function<void(const QVariant&)>& visit) const {
        auto& box = open();
        if (box.lazy()) return false;
        std::vector<murv::Key> converted;
        // Keys that cannot be converted are dropped, just as keys without an entry are not
        // visited.
        for (const QVariant& key : keys)
            if (const auto k = lookupKey(key)) converted.push_back(*k);
        box.readThrough(converted, [&](const murv::Value& value) { visit(fromMurvValue(value)); });
        return true;
    }
    void readAhead(const QVariantList& keys) const {
        auto& box = open();
        if (box.lazy()) return;
        std::vector<murv::Key> converted;
        for (const QVariant& key : keys)
            if (const auto k = lookupKey(key)) converted.push_back(*k);
        // Reads the sealed values of these keys into the box, so that a later get() finds them in
        // memory. readThrough, in contrast, leaves them in the file.
        box.unseal(converted);
    }
    std::optional<std::pair<std::uint64_t, std::uint64_t>> contentStamp() const override {
        const auto& box = open();
        if (box.lazy()) return std::nullopt;
        // Both halves must match for decoded values to be used again: the identity tells one
        // keystore from another, the count tells its states apart.
        return std::pair(box.keystore().identity(), box.keystore().changes());
    }
    QVariantList values() const override {
        auto& box = open();
        if (box.lazy()) throw murv::MurvError("Only non-lazy boxes have values.");
        QVariantList out;
        out.reserve(box.keystore().length());
        // node.value is the frame and the value inside it the record. Sealed values are read in by
        // the walk itself, so no separate readAhead is needed.
        for (auto& node : box.keystore()) out.append(fromMurvValue(node.value.value));
        return out;
    }
    void forEachValue(const std::function<void(const QVariant& value)>& visit) const override {
        auto& box = open();
        if (box.lazy()) throw murv::MurvError("Only non-lazy boxes have values.");
        for (auto& node : box.keystore()) visit(fromMurvValue(node.value.value));
    }
    // Gives copies of the engine values in key order with no detour through QVariant, so the
    // caller may keep them after the box has changed.
    std::vector<murv::Value> storedValues() const {
        auto& box = open();
        if (box.lazy()) throw murv::MurvError("Only non-lazy boxes have values.");
        std::vector<murv::Value> out;
        out.reserve(static_cast<std::size_t>(box.keystore().length()));
        for (auto& node : box.keystore()) out.push_back(node.value.value);
        return out;
    }
    void forEachValueInRuns(int runs,
                            const std::function<void(int run, const QVariant& value)>& visit) const override {
        auto& box = open();
        if (box.lazy()) throw murv::MurvError("Only non-lazy boxes have values.");
        // The walk below reads every sealed value in first. The stored values then stay unchanged
        // while the runs read them: the box is used on this thread only, and it waits here until
        // every run is done.
        std::vector<const murv::Value*> stored;
        stored.reserve(static_cast<std::size_t>(box.keystore().length()));
        for (auto& node : box.keystore()) stored.push_back(&node.value.value);
        forEachRange(0, static_cast<int>(stored.size()), runs, [&](int run, int from, int to) {
            for (int at = from; at < to; ++at)
                visit(run, fromMurvValue(*stored[static_cast<std::size_t>(at)]));
        });
    }

    void put(const QVariant& key, const QVariant& value) override { putAll({{key, value}}); }
    void putAll(const QList<std::pair<QVariant, QVariant>>& entries) override {
        // The closed and read-only checks come before the conversion, so a read-only box answers
        // with ReadOnlyBoxError even when a key or value is bad as well.
        auto& box = writable();
        // Everything is converted first, so a bad key or value changes nothing.
        std::vector<std::pair<murv::Key, murv::Value>> converted;
        converted.reserve(static_cast<std::size_t>(entries.size()));
        for (const auto& [k, v] : entries) converted.emplace_back(toMurvKey(k), toMurvValue(v));
        box.putAll(converted);
        BoxWrites::notify(name_);
    }
    // For entries already converted by toStoredEntry. They skip the conversion but pass the same
    // checks and tell the same watchers as putAll.
    void putConverted(const std::vector<StoredEntry>& entries) {
        writable().putAll(entries);
        BoxWrites::notify(name_);
    }
    void remove(const QVariant& key) override { removeAll({key}); }
    void removeAll(const QVariantList& keys) override {
        auto& box = writable();
        std::vector<murv::Key> converted;
        for (const QVariant& key : keys) {
            // A key the file cannot hold has no entry to remove.
            if (const auto k = lookupKey(key)) converted.push_back(*k);
        }
        box.deleteAll(converted);
        // Watchers are told as soon as one key could be converted, even if none of the keys had an
        // entry. They must take the call as a hint that the box may have changed, not as proof.
        if (!converted.empty()) BoxWrites::notify(name_);
    }
    int clear() override {
        const int cleared = writable().clear();
        BoxWrites::notify(name_);
        return cleared;
    }
    void compact() override { open().compact(); }
    void flush() override {
        // On a closed handle this does nothing, whereas compact() throws through open().
        if (box_) box_->flush();
    }
    void close() override {
        // Closing twice is allowed; the second call finds no box and returns.
        if (!box_) return;
        box_->close();
        release();
    }
    // Closes the box, runs `whileClosed` and opens the file again the way it was first opened; this
    // handle then serves the new box.
    void reopen(const std::function<void(const QString&)>& whileClosed) {
        auto& box = open();
        const bool lazy = box.lazy();
        // Name and laziness are taken from the engine box now, because release() drops it before
        // the file is opened again.
        const std::string name = box.name();
        box.close();
        release();
        // The box is closed at this point, so the callback may replace the file. If it or the
        // opening below throws, box_ stays null and the handle remains closed; BoxStore::reopenBox
        // then takes it out of the open boxes.
        whileClosed(path_);
        if (lazy)
            box_ = murv::Murv().openLazyBox(name, options_.compactionStrategy);
        else
            box_ = murv::Murv().openBox(name, options_);
    }
    void deleteFromDisk() override {
        if (!box_) {
            // A handle of a closed box must not take the file from a box opened again since.
            if (!murv::Murv().isBoxOpen(name_.toStdString())) QFile::remove(path_);
            return;
        }
        // The engine closes the box and deletes its files; release() follows only on success, so
        // after a failure the handle still holds its box.
        box_->deleteFromDisk();
        release();
    }

private:
    // Turns a key that cannot be converted into none, so that reads and removals treat it as
    // absent. putAll calls toMurvKey directly instead, because a bad key in a write has to be
    // reported. Exceptions other than MurvError pass through.
    static std::optional<murv::Key> lookupKey(const QVariant& key) {
        try {
            return toMurvKey(key);
        } catch (const murv::MurvError&) {
            return std::nullopt;
        }
    }
    murv::BoxBaseImpl& open() const {
        // Two cases count as closed: this handle has let go of its box, or the engine has closed
        // the box while the handle still holds it.
        checkOpen(box_ != nullptr && box_->isOpen());
        return *box_;
    }
    murv::BoxBaseImpl& writable() const {
        auto& box = open();
        if (!readOnly_.isEmpty()) throw ReadOnlyBoxError(readOnly_.toStdString());
        return box;
    }
    // A closed box keeps nothing in memory; its handle only answers name, path and isOpen.
    void release() {
        // Must be read before the reset, as isLazy() has no box to ask afterwards.
        lazyAfterClose_ = box_->lazy();
        box_.reset();
    }

    std::shared_ptr<murv::BoxBaseImpl> box_;
    QString name_, path_, readOnly_;
    murv::OpenBoxOptions options_;  // how the box was opened, for reopen()
    bool lazyAfterClose_ = false;
};

}  // namespace

void DataBox::forEachValue(const std::function<void(const QVariant& value)>& visit) const {
    // Builds the complete list of values first. MurvDataBox overrides this with a walk that
    // converts one value at a time.
    for (const QVariant& value : values()) visit(value);
}

void DataBox::forEachValueInRuns(int runs,
                                 const std::function<void(int run, const QVariant& value)>& visit) const {
    // The runs as forEachRange cuts them: run r starts at the r-th of `runs` equal parts.
    const long long n = length();
    // At least one run, and no more runs than values: 8 runs over 3 values become 3, and an empty
    // box gets 1 run and no visit.
    runs = static_cast<int>(std::clamp<long long>(runs, 1, std::max(1LL, n)));
    long long at = 0;
    int run = 0;
    forEachValue([&](const QVariant& value) {
        while (run + 1 < runs && at >= n * (run + 1) / runs) ++run;
        visit(run, value);
        ++at;
    });
}

std::optional<QVariantMap> DataBox::getMembers(const QVariant& key, const QStringList& members,
                                               const QStringList& lengthsOf) const {
    const QVariant value = get(key);
    // A key without an entry gives an invalid QVariant, whose type is no map either, so both cases
    // end here.
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    QVariantMap out;
    for (const QString& name : members) {
        if (map.contains(name)) out.insert(name, map.value(name));
    }
    for (const QString& name : lengthsOf) {
        const QVariant v = map.value(name);
        // A byte array is counted by its bytes, since toList() would not split it into elements: 5
        // bytes give 5. Lengths are inserted after the members and so replace a list of the same
        // name.
        if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList ||
            v.typeId() == QMetaType::QByteArray)
            out.insert(name,
                       QVariant::fromValue(qint64(v.typeId() == QMetaType::QByteArray ? v.toByteArray().size()
                                                                                      : v.toList().size())));
    }
    return out;
}

namespace {

// Maps each engine box to the one handle that callers share. Boxes can also be closed through
// their handle or by the engine, so lookups run sweep() first to weed out entries that no longer
// match. Retired handles move to `closed` instead of being destroyed, because callers hold plain
// references to them.
struct Registry {
    std::map<std::string, std::unique_ptr<MurvDataBox>> open;
    // Handles of closed boxes stay valid for whoever still holds them.
    std::vector<std::unique_ptr<MurvDataBox>> closed;

    // The engine's open-box set as of the last sweep; nothing to drop while it is unchanged.
    std::optional<std::uint64_t> sweptAt;

    // Drops handles whose engine box is no longer the open box of that name.
    void sweep() {
        const std::uint64_t version = murv::Murv().openBoxesVersion();
        if (sweptAt == version) return;
        // Noted before the loop. Should closing a handle below move the version on, the next call
        // simply sweeps once more.
        sweptAt = version;
        for (auto it = open.begin(); it != open.end();) {
            auto current = murv::Murv().getBoxWithoutCheckInternal(it->first);
            // Covers a box that is gone and one that was closed and opened again under the same
            // name: in the second case the engine has a new object, and the old handle must not
            // serve it.
            if (current.get() != it->second->engineBox()) {
                it->second->close();
                closed.push_back(std::move(it->second));
                it = open.erase(it);
            } else {
                ++it;
            }
        }
    }

    DataBox& handleFor(const std::shared_ptr<murv::BoxBaseImpl>& box, const QString& readOnly,
                       const murv::OpenBoxOptions& options = {}) {
        // Has to run before the assignment to open[...] below: a stale handle left under that name
        // would be destroyed there while callers may still refer to it.
        sweep();
        auto it = open.find(box->name());
        // The existing handle is returned as it is. A read-only text or options given with a later
        // opening are not applied to it.
        if (it != open.end() && it->second->engineBox() == box.get()) return *it->second;
        auto handle = std::make_unique<MurvDataBox>(box, readOnly, options);
        auto& ref = *handle;
        open[box->name()] = std::move(handle);
        return ref;
    }
};

Registry& registry() {
    // Built on first use, so it does not depend on the order in which static objects of different
    // source files are set up.
    static Registry r;
    return r;
}

}  // namespace

void BoxStore::init(const QString& homeDirectory) {
    auto& engine = murv::Murv();
    engine.init(nativePath(homeDirectory));
    murv::registerToolkitAdapters(engine);
}

QString BoxStore::homeDirectory() {
    const auto& home = murv::Murv().homeDirectory();
    return home ? qtPath(*home) : QString();
}

DataBox& BoxStore::openBox(const QString& name, const BoxOpenOptions& options) {
    murv::OpenBoxOptions o;
    // Without a key no cipher is set, and the box is opened as a plain one.
    if (!options.encryptionKey.isEmpty()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(options.encryptionKey.constData());
        o.encryptionCipher = std::make_shared<murv::MurvAesCipher>(
            std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(options.encryptionKey.size())));
    }
    // Covers a caller who passed an empty function: the engine is given a callable strategy in
    // either case.
    o.compactionStrategy = options.compactionStrategy
                               ? options.compactionStrategy
                               : murv::CompactionStrategy(murv::defaultCompactionStrategy);
    o.crashRecovery = options.crashRecovery;
    o.sealValues = options.sealValues;
    if (!options.path.isEmpty()) o.path = nativePath(options.path);
    auto box = murv::Murv().openBox(boxName(name), o);
    // The options go into the handle too, cipher and path included, because reopen() needs them to
    // open the same file the same way.
    return registry().handleFor(box, options.readOnlyMessage, o);
}

DataBox& BoxStore::openLazyBox(const QString& name, const CompactionStrategy& strategy) {
    // Only the strategy is handed to the engine. The struct is filled so that the handle can keep
    // the strategy for reopen().
    murv::OpenBoxOptions o;
    o.compactionStrategy = strategy ? strategy : murv::CompactionStrategy(murv::defaultCompactionStrategy);
    auto box = murv::Murv().openLazyBox(boxName(name), o.compactionStrategy);
    return registry().handleFor(box, {}, o);
}

DataBox& BoxStore::box(const QString& name) {
    auto box = murv::Murv().box(boxName(name));
    // The empty text counts only if a handle has to be made now; a box opened read-only earlier
    // keeps its handle and goes on refusing writes.
    return registry().handleFor(box, {});
}

DataBox& BoxStore::lazyBox(const QString& name) {
    auto box = murv::Murv().lazyBox(boxName(name));
    return registry().handleFor(box, {});
}

bool BoxStore::isBoxOpen(const QString& name) {
    return murv::Murv().isBoxOpen(boxName(name));
}

void BoxStore::deleteBoxFromDisk(const QString& name) {
    const std::string n = boxName(name);
    auto& r = registry();
    // After the sweep, an entry found under this name belongs to the box the engine has open, so
    // the deletion cannot go to a stale handle.
    r.sweep();
    if (auto it = r.open.find(n); it != r.open.end()) {
        // Goes through the handle, so that it lets go of the engine box and reports itself closed.
        // It is then kept in `closed` for those who still refer to it. If the deletion throws, the
        // entry stays among the open ones.
        it->second->deleteFromDisk();
        r.closed.push_back(std::move(it->second));
        r.open.erase(it);
        return;
    }
    murv::Murv().deleteBoxFromDisk(n);
}

DataBox& BoxStore::reopenBox(const QString& name, const std::function<void(const QString&)>& whileClosed) {
    auto& r = registry();
    r.sweep();
    auto it = r.open.find(boxName(name));
    if (it == r.open.end()) throw murv::MurvError("Box not found. Did you forget to call Murv.openBox()?");
    MurvDataBox& handle = *it->second;
    try {
        // The handle stays at its address and in its map entry and only swaps the engine box
        // inside. As it then holds the box the engine has open, the next sweep keeps it.
        handle.reopen(whileClosed);
    } catch (...) {
        // Reached when closing, the callback or the new opening failed. The handle is retired, not
        // destroyed, and the caller gets the original exception.
        r.closed.push_back(std::move(it->second));
        r.open.erase(it);
        throw;
    }
    // The file may hold other records now, so watchers are told as after a write.
    BoxWrites::notify(handle.name());
    return handle;
}

namespace {

// The mutex guards both the counter and the map. Numbers only count up, so the number of a removed
// watcher is not handed out again and a late unwatch cannot hit someone else's.
struct Watchers {
    QMutex mutex;
    int nextId = 1;
    std::map<int, BoxWrites::Watcher> byId;
};

Watchers& watchers() {
    static Watchers w;
    return w;
}

}  // namespace

int BoxWrites::watch(Watcher watcher) {
    Watchers& w = watchers();
    const QMutexLocker lock(&w.mutex);
    const int id = w.nextId++;
    w.byId.emplace(id, std::move(watcher));
    return id;
}

void BoxWrites::unwatch(int id) {
    Watchers& w = watchers();
    // Waits for a notify that is under way on another thread, so whatever the watcher refers to
    // may be destroyed once this call has returned.
    const QMutexLocker lock(&w.mutex);
    w.byId.erase(id);
}

// Runs the watchers on the calling thread in the order they were added, since the map is sorted by
// number. QMutex is not recursive, so a watcher must not call watch, unwatch or notify, nor write
// to a box, which would end up here again.
void BoxWrites::notify(const QString& boxName) {
    Watchers& w = watchers();
    // Called under the lock, so no watcher runs after its unwatch returned.
    const QMutexLocker lock(&w.mutex);
    for (const auto& [id, watcher] : w.byId) watcher(boxName);
}

QByteArray BoxStore::generateSecureKey() {
    const auto key = murv::Murv().generateSecureKey();
    return QByteArray(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
}

void BoxStore::closeAll() {
    auto& r = registry();
    for (auto& [name, handle] : r.open) {
        try {
            // A box that fails to close must not keep the others open, so the error is dropped and
            // the handle is retired all the same.
            handle->close();
        } catch (...) {
        }
        r.closed.push_back(std::move(handle));
    }
    r.open.clear();
    // Closes the boxes the engine still has open without a handle here.
    murv::Murv().closeAll();
}

StoredEntry toStoredEntry(const QVariant& key, const QVariant& value) {
    return {toMurvKey(key), toMurvValue(value)};
}

void putStoredEntries(DataBox& box, const std::vector<StoredEntry>& entries) {
    // Only handles of the record store take engine values directly; any other DataBox gets them
    // converted back and written through its own putAll.
    if (auto* murvBox = dynamic_cast<MurvDataBox*>(&box)) {
        murvBox->putConverted(entries);
        return;
    }
    // Views and test boxes take Qt values.
    QList<std::pair<QVariant, QVariant>> plain;
    plain.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto& [k, v] : entries) plain.append({fromMurvKey(k), fromMurvValue(v)});
    box.putAll(plain);
}

std::vector<murv::Value> storedValues(const DataBox& box) {
    if (const auto* murvBox = dynamic_cast<const MurvDataBox*>(&box)) return murvBox->storedValues();
    // Views and test boxes: their Qt values, converted.
    std::vector<murv::Value> out;
    out.reserve(static_cast<std::size_t>(box.length()));
    box.forEachValue([&out](const QVariant& value) { out.push_back(toMurvValue(value)); });
    return out;
}

std::vector<std::optional<murv::Value>> storedValuesThrough(const DataBox& box, const QVariantList& keys) {
    std::vector<std::optional<murv::Value>> out;
    if (const auto* murvBox = dynamic_cast<const MurvDataBox*>(&box);
        murvBox && murvBox->valuesThrough(keys, out))
        return out;
    // Views, test boxes and lazy boxes: their Qt values, converted.
    out.reserve(static_cast<std::size_t>(keys.size()));
    for (const QVariant& key : keys)
        out.push_back(box.containsKey(key) ? std::optional(toMurvValue(box.get(key))) : std::nullopt);
    return out;
}

std::optional<qsizetype> forEachListElement(
    const DataBox& box, const QVariant& key, const QString& member, int threads,
    const std::function<void(qsizetype index, const QVariant& element)>& visit) {
    if (const auto* murvBox = dynamic_cast<const MurvDataBox*>(&box))
        if (const auto n = murvBox->elementsInRuns(key, member, threads, visit)) return n;
    // Views, test boxes, lazy boxes and lists of one kind of value: on this thread.
    const std::optional<QVariantMap> m = box.getMembers(key, {member});
    if (!m || !m->contains(member)) return std::nullopt;
    const QVariant v = m->value(member);
    // A byte array gives none here, although getMembers does report a length for it.
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList) return std::nullopt;
    const QVariantList items = v.toList();
    for (qsizetype at = 0; at < items.size(); ++at) visit(at, items[at]);
    return items.size();
}

void readValuesAhead(const DataBox& box, const QVariantList& keys) {
    if (const auto* murvBox = dynamic_cast<const MurvDataBox*>(&box)) murvBox->readAhead(keys);
}

void readValuesThrough(const DataBox& box, const QVariantList& keys,
                       const std::function<void(const QVariant& value)>& visit) {
    if (const auto* murvBox = dynamic_cast<const MurvDataBox*>(&box);
        murvBox && murvBox->readThrough(keys, visit))
        return;
    for (const QVariant& key : keys)
        if (box.containsKey(key)) visit(box.get(key));
}

namespace {
// Constructing this object at program start registers closeAll for the Boxes stage of a test
// reset, so a test does not find boxes left open by the one before.
const TestResets::On kTestReset(ResetStage::Boxes, [] { BoxStore::closeAll(); });
}  // namespace

}  // namespace davo
