/*
 * Keeps a box's ordered index of frames and can undo batches of writes. A batch is applied to the
 * index and told to listeners at once, while a transaction noting what it changed joins the back
 * of a queue. Commit and cancel both take the front, so batches must be settled in the order they
 * began. Values may stay sealed until a lookup or a walk over the values has the reader fill them
 * in.
 */
#include "murv/box/keystore.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "murv/util/murv_error.h"

namespace murv {

bool KeyTransaction::hasAdded(const Key& key) const {
    return std::find(addedKeys.begin(), addedKeys.end(), key) != addedKeys.end();
}

void Keystore::emit(const Key& key, const Value& value, bool deleted) {
    if (notifier_.hasListeners()) notifier_.notify(BoxEvent{key, value, deleted});
}

std::optional<Frame> Keystore::insert(Frame frame, bool lazy, bool notify) {
    return apply(std::move(frame), lazy, notify, nullptr);
}

std::uint64_t Keystore::nextIdentity() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// The frame a write replaces or a deletion removes counts as stale; a new key or a deletion that
// finds nothing adds none.
std::optional<Frame> Keystore::apply(Frame frame, bool lazy, bool notify, Frame** stored) {
    ++changes_;
    if (frame.sealed) maySeal_ = true;
    std::optional<Frame> previous;
    if (frame.deleted) {
        previous = list_.remove(frame.key);
        if (previous) ++staleFrameCount_;
        if (notify && previous) emit(frame.key, previous->value, true);
        return previous;
    }
    // The event carries the value written, also when the index keeps only the lazy form.
    const Value written = notify && notifier_.hasListeners() ? frame.value : Value();
    Frame* node = nullptr;
    const Key key = frame.key;
    previous = list_.insert(key, lazy ? frame.toLazy() : std::move(frame), &node);
    if (stored) *stored = node;
    if (previous) ++staleFrameCount_;
    if (notify) emit(key, written, false);
    return previous;
}

// Gives false when the batch changed nothing, such as deletions of absent keys: no transaction is
// queued then, so a commit or cancel would settle another batch's.
bool Keystore::beginTransaction(const std::vector<Frame>& frames, std::vector<Frame*>* stored) {
    KeyTransaction transaction;
    transaction.addedKeys.reserve(frames.size());
    if (stored) stored->assign(frames.size(), nullptr);
    // Keys this batch wrote that had no entry before it: a later frame of the batch for such a
    // key replaces the batch's own frame, which an undo must not bring back.
    std::unordered_set<Key, KeyHash> newInBatch;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        if (!frame.deleted) transaction.addedKeys.push_back(frame.key);
        std::optional<Frame> previous = apply(frame, false, true, stored ? &(*stored)[i] : nullptr);
        if (!previous) {
            // With a absent, a batch a=1, a=2 notes a as new here, so the second write's previous
            // a=1 is not kept and an undo removes a. Had a held 0 before, that 0 would be kept and
            // restored.
            if (!frame.deleted && frames.size() > 1) newInBatch.insert(frame.key);
            continue;
        }
        // The first write of a key in the batch holds the entry as it was before the batch.
        if (!transaction.replacedFrames.count(frame.key) && !newInBatch.count(frame.key))
            transaction.replacedFrames.emplace(frame.key, std::move(*previous));
    }
    if (transaction.addedKeys.empty() && transaction.replacedFrames.empty()) return false;
    transactions_.push_back(std::move(transaction));
    return true;
}

void Keystore::commitTransaction() {
    if (!transactions_.empty()) transactions_.pop_front();
}

void Keystore::cancelTransaction() {
    ++changes_;
    if (transactions_.empty()) return;
    KeyTransaction t = std::move(transactions_.front());
    transactions_.pop_front();

    // Where a later batch touched the key, the index already shows that batch's result, so only
    // its undo record changes. With a=0, then batches writing 1 and 2, cancelling the first leaves
    // a=2 and makes the second's record 0 instead of 1.
    for (auto& [key, previous] : t.replacedFrames) {
        bool handedOn = false;
        for (KeyTransaction& later : transactions_) {
            if (later.replacedFrames.count(key)) {
                later.replacedFrames.insert_or_assign(key, previous);
                handedOn = true;
                break;
            }
            if (later.hasAdded(key)) {
                later.replacedFrames.insert_or_assign(key, previous);
                handedOn = true;
                break;
            }
        }
        if (handedOn) continue;
        const Value value = previous.value;
        // unsealAll may have cleared the flag since this frame left the index.
        if (previous.sealed) maySeal_ = true;
        list_.insert(key, previous);
        emit(key, value, false);
    }

    for (const Key& key : t.addedKeys) {
        const bool replaced = t.replacedFrames.count(key) > 0;
        bool touchedLater = false;
        for (KeyTransaction& later : transactions_) {
            if (later.replacedFrames.count(key)) {
                // The later batch had noted this batch's value as the one to go back to; without
                // that record its own cancel leaves the key absent.
                if (!replaced) later.replacedFrames.erase(key);
                touchedLater = true;
                break;
            }
            if (later.hasAdded(key)) {
                touchedLater = true;
                break;
            }
        }
        if (touchedLater || replaced) continue;
        // A key written twice in the batch is listed twice; the second removal finds nothing and
        // sends no event.
        if (std::optional<Frame> removed = list_.remove(key)) emit(key, removed->value, true);
    }
}

int Keystore::clear() {
    ++changes_;
    std::vector<Frame> all;
    all.reserve(list_.length());
    for (auto& node : list_) all.push_back(node.value);
    list_.clear();
    // Sent from copies once the list is empty, so a listener already finds the old entries gone.
    for (const Frame& frame : all) emit(frame.key, frame.value, true);
    staleFrameCount_ = 0;
    return static_cast<int>(all.size());
}

std::vector<Key> Keystore::getKeys() const {
    std::vector<Key> keys;
    keys.reserve(list_.length());
    for (auto& node : list_) keys.push_back(node.value.key);
    return keys;
}

const Frame* Keystore::get(const Key& key) const {
    Frame* frame = list_.get(key);
    if (frame && frame->sealed) {
        if (!sealedReader_) throw MurvError("Box has already been closed.");
        sealedReader_({frame});
    }
    return frame;
}

// Reading a sealed value only fills in what the entry held all along, so it is no change of the
// index: walks and lookups that are const do it.
void Keystore::unsealAll() const {
    if (!maySeal_) return;
    std::vector<Frame*> sealed;
    for (auto& node : list_)
        if (node.value.sealed) sealed.push_back(&node.value);
    if (!sealed.empty()) {
        if (!sealedReader_) throw MurvError("Box has already been closed.");
        sealedReader_(sealed);
    }
    // Cleared only after the reader returns: if it throws, the next call tries again.
    maySeal_ = false;
}

std::vector<Value> Keystore::getValues() const {
    unsealAll();
    std::vector<Value> values;
    values.reserve(list_.length());
    for (auto& node : list_) values.push_back(node.value.value);
    return values;
}

std::vector<Frame*> Keystore::frames() {
    // These point into the list's own nodes, so each holds only until its key is removed; values
    // may still be sealed.
    std::vector<Frame*> out;
    out.reserve(list_.length());
    for (auto& node : list_) out.push_back(&node.value);
    return out;
}

}  // namespace murv
