#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "murv/binary/frame.h"
#include "murv/box/change_notifier.h"
#include "murv/box/indexable_skip_list.h"
#include "murv/box/key_comparator.h"

namespace murv {

// One normal-box write applied in memory and not yet confirmed by the file, so that a failed
// append can be undone.
struct KeyTransaction {
    std::vector<Key> addedKeys;                    // keys of the write's value frames, in order
    std::map<Key, Frame, KeyLess> replacedFrames;  // entries as they were before the write

    bool hasAdded(const Key& key) const;
};

// The in-memory index of one box: each key's current frame, in key order. Normal boxes keep
// decoded values in their frames, lazy boxes only where each frame lies in the file. Counts the
// frames of the file that are no longer current, for the compaction decision.
struct FrameKey {
    const Key& operator()(const Frame& frame) const { return frame.key; }
};

// A normal box may keep a value sealed: left in its file until it is first read. The index reads
// such values in by itself wherever values are walked or handed out (iteration, getValues, get),
// so no reader can take a sealed value for an empty one; only peek shows a frame as indexed.
class Keystore {
public:
    using List = IndexableSkipList<Key, Frame, KeyComparator, FrameKey>;
    // Reads the values of these sealed frames from the box file into them, each frame then
    // unsealed; throws when one cannot be read, the others read in and kept.
    using SealedReader = std::function<void(const std::vector<Frame*>& sealed)>;

    // The box's file, while it is open; without one a sealed value cannot be read and asking for
    // it fails with "Box has already been closed.".
    void readSealedWith(SealedReader reader) { sealedReader_ = std::move(reader); }

    // Applies one frame; gives the key's previous frame.
    std::optional<Frame> insert(Frame frame, bool lazy = false, bool notify = true);

    // Applies a normal-box write and queues it; false (nothing queued) when nothing changed.
    // With `stored`, gives for each frame the index's copy of it (null for a deletion), so the
    // writer can fill in length and offset without looking every key up again.
    bool beginTransaction(const std::vector<Frame>& frames, std::vector<Frame*>* stored = nullptr);
    void commitTransaction();
    void cancelTransaction();

    // Removes every entry with a deletion event each; gives how many there were.
    int clear();
    void resetDeletedEntries() { staleFrameCount_ = 0; }

    // The key's frame with its value in memory; null when the key has no entry.
    const Frame* get(const Key& key) const;
    // The key's frame as the index holds it: a sealed frame's value is still in the file (null
    // here). For where a frame lies and whether it is sealed, never for its value.
    const Frame* peek(const Key& key) const { return list_.get(key); }
    bool containsKey(const Key& key) const { return list_.get(key) != nullptr; }
    int length() const { return static_cast<int>(list_.length()); }
    int staleFrameCount() const { return staleFrameCount_; }
    std::size_t pendingTransactions() const { return transactions_.size(); }

    // A number no other keystore of this process had, and how often this one's entries changed:
    // together they tell a reader whether what it decoded before is still what is stored.
    std::uint64_t identity() const { return identity_; }
    std::uint64_t changes() const { return changes_; }

    std::vector<Key> getKeys() const;
    std::vector<Value> getValues() const;
    // Live walk over the entries in key order, every sealed value read in first.
    List::Iterator begin() const {
        unsealAll();
        return list_.begin();
    }
    List::Iterator end() const { return list_.end(); }
    // Reads every sealed value into memory.
    void unsealAll() const;

    ChangeNotifier& watch() { return notifier_; }
    bool hasListeners() const { return notifier_.hasListeners(); }
    void close() { notifier_.close(); }

private:
    friend class BoxBaseImpl;
    // The frame as indexed, for the box to fill in a sealed value or a written frame's place.
    Frame* peekMutable(const Key& key) { return list_.get(key); }
    // Pointers to the frames in key order as indexed (sealed values still in the file), for the
    // backend to copy their bytes and update offsets.
    std::vector<Frame*> frames();
    void emit(const Key& key, const Value& value, bool deleted);
    std::optional<Frame> apply(Frame frame, bool lazy, bool notify, Frame** stored);

    ChangeNotifier notifier_;
    List list_;
    SealedReader sealedReader_;
    // Some frame may be sealed: set when one comes in, cleared once a walk has read all in.
    mutable bool maySeal_ = false;
    std::deque<KeyTransaction> transactions_;
    int staleFrameCount_ = 0;
    std::uint64_t identity_ = nextIdentity();
    std::uint64_t changes_ = 0;

    static std::uint64_t nextIdentity();
};

}  // namespace murv
