#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "murv/backend/storage_backend_vm.h"
#include "murv/box/keystore.h"

namespace murv {

class MurvImpl;

// Whether to compact a box file, from its number of entries and of stale frames.
using CompactionStrategy = std::function<bool(int entries, int deletedEntries)>;

// More than 60 stale frames and more than 15 % of the entries.
bool defaultCompactionStrategy(int entries, int deletedEntries);

// Refuses a key the box file cannot hold (integers outside 0..4294967295, texts over 255
// UTF-8 bytes or not UTF-8 at all), before anything changes.
void checkKey(const Key& key);

// What normal and lazy boxes share: the name, the file, the index and writing.
class BoxBaseImpl : public std::enable_shared_from_this<BoxBaseImpl> {
public:
    BoxBaseImpl(MurvImpl& engine, std::string name, CompactionStrategy strategy,
                std::unique_ptr<StorageBackendVm> backend, bool lazy);
    virtual ~BoxBaseImpl();
    BoxBaseImpl(const BoxBaseImpl&) = delete;
    BoxBaseImpl& operator=(const BoxBaseImpl&) = delete;

    const std::string& name() const { return name_; }
    bool lazy() const { return lazy_; }
    bool isOpen() const { return open_; }
    const std::string& path() const { return backend_->path(); }

    std::vector<Key> keys() const;
    int length() const;
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return length() > 0; }
    bool containsKey(const Key& key) const;

    void put(const Key& key, const Value& value);
    void putAll(const std::vector<std::pair<Key, Value>>& entries);
    void deleteKey(const Key& key);
    void deleteAll(const std::vector<Key>& keys);
    int clear();
    void compact();
    void flush();
    void close();
    void deleteFromDisk();
    ChangeNotifier& watch();

    // Loads the box file; called once by the engine's open.
    void initialize();
    void performCompactionIfNeeded();

    // The key's frame with its value in memory, a sealed value read from the file first; null
    // when the key has no entry.
    const Frame* frameWithValue(const Key& key) const;
    // Reads the sealed values of these keys into memory, several at once: ahead of reading them
    // one by one. Walks over all values need no such call; the index reads them in itself.
    void unseal(const std::vector<Key>& keys) const;
    // The value of each of these keys that has an entry, in their order, those still sealed read
    // from the file on several threads at once and left sealed: a walk that converts each value
    // once leaves nothing behind in memory.
    void readThrough(const std::vector<Key>& keys, const std::function<void(const Value&)>& visit) const;

    Keystore& keystore() { return keystore_; }
    const Keystore& keystore() const { return keystore_; }
    StorageBackendVm& backend() { return *backend_; }

protected:
    void checkOpen() const;
    // Reads every sealed value into memory.
    void unsealAll() const;
    // Reads these sealed frames' values from the file into them, several at once.
    void readSealed(const std::vector<Frame*>& sealed) const;
    // Events carry the values a write replaces or removes: those must be in memory first.
    void unsealForListeners() const {
        if (keystore_.hasListeners()) unsealAll();
    }
    virtual void writeFrames(std::vector<Frame> frames) = 0;
    // Writes a putAll's keys and values without making frames of them first where the box can;
    // false when it cannot and the frames are needed.
    virtual bool writeEntries(const std::vector<std::pair<Key, Value>>&) { return false; }

    MurvImpl& engine_;
    std::string name_;
    CompactionStrategy strategy_;
    std::unique_ptr<StorageBackendVm> backend_;
    Keystore keystore_;
    bool open_ = true;
    bool lazy_;
};

// A box whose values are all decoded at open and kept in memory.
class BoxImpl : public BoxBaseImpl {
public:
    BoxImpl(MurvImpl& engine, std::string name, CompactionStrategy strategy,
            std::unique_ptr<StorageBackendVm> backend)
        : BoxBaseImpl(engine, std::move(name), std::move(strategy), std::move(backend), false) {}

    // The stored value, or `defaultValue` when the key has no entry (a stored null is a value).
    Value get(const Key& key, const Value& defaultValue = Value()) const;
    std::vector<Value> values() const;
    // Key and value of every entry in key order; works on a closed box too, unless a value was
    // still sealed (never read while it was open): that fails with "Box has already been closed.".
    std::vector<std::pair<Key, Value>> toMap() const;

protected:
    void writeFrames(std::vector<Frame> frames) override;
    bool writeEntries(const std::vector<std::pair<Key, Value>>& entries) override;
};

// A box that keeps only where each frame lies and reads a value from the file when asked.
class LazyBoxImpl : public BoxBaseImpl {
public:
    LazyBoxImpl(MurvImpl& engine, std::string name, CompactionStrategy strategy,
                std::unique_ptr<StorageBackendVm> backend)
        : BoxBaseImpl(engine, std::move(name), std::move(strategy), std::move(backend), true) {}

    // None when the key has no entry.
    std::optional<Value> get(const Key& key) const;

protected:
    void writeFrames(std::vector<Frame> frames) override;
};

using Box = BoxImpl;
using LazyBox = LazyBoxImpl;

}  // namespace murv
