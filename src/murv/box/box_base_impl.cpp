#include "murv/box/box_base_impl.h"

#include <algorithm>
#include <exception>

#include "murv/io/frame_io_helper.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "murv/util/utf8.h"

namespace murv {

bool defaultCompactionStrategy(int entries, int deletedEntries) {
    // With no entries the quotient is infinite.
    return deletedEntries > 60 &&
           (entries == 0 || static_cast<double>(deletedEntries) / static_cast<double>(entries) > 0.15);
}

void checkKey(const Key& key) {
    if (key.isInt()) {
        if (key.asInt() < 0 || key.asInt() > 4294967295LL)
            throw MurvError("Integer keys need to be in the range 0 - 0xFFFFFFFF");
        return;
    }
    const std::string_view text = key.asString();
    if (text.size() > 255) throw MurvError("String keys need to be ASCII Strings with a max length of 255");
    if (!utf8::isValid(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        throw MurvError("String keys need to be valid UTF-8 text.");
}

BoxBaseImpl::BoxBaseImpl(MurvImpl& engine, std::string name, CompactionStrategy strategy,
                         std::unique_ptr<StorageBackendVm> backend, bool lazy)
    : engine_(engine),
      name_(std::move(name)),
      strategy_(strategy ? std::move(strategy) : CompactionStrategy(defaultCompactionStrategy)),
      backend_(std::move(backend)),
      lazy_(lazy) {
    keystore_.readSealedWith([this](const std::vector<Frame*>& sealed) { readSealed(sealed); });
}

BoxBaseImpl::~BoxBaseImpl() = default;

void BoxBaseImpl::checkOpen() const {
    if (!open_) throw MurvError("Box has already been closed.");
}

const Frame* BoxBaseImpl::frameWithValue(const Key& key) const {
    checkOpen();
    return keystore_.get(key);
}

void BoxBaseImpl::unsealAll() const {
    checkOpen();
    keystore_.unsealAll();
}

void BoxBaseImpl::unseal(const std::vector<Key>& keys) const {
    checkOpen();
    std::vector<Frame*> sealed;
    for (const Key& key : keys)
        if (Frame* frame = const_cast<Keystore&>(keystore_).peekMutable(key); frame && frame->sealed)
            sealed.push_back(frame);
    readSealed(sealed);
}

void BoxBaseImpl::readSealed(const std::vector<Frame*>& sealed) const {
    if (sealed.empty()) return;
    // The reads are positioned and the cipher and adapters serve several threads at once; only
    // the index is left to this thread.
    std::vector<std::optional<Value>> values(sealed.size());
    std::exception_ptr error;
    try {
        FrameIoHelper::inParts(sealed.size(),
                               [&](std::size_t i) { values[i] = backend_->readValue(*sealed[i]); });
    } catch (...) {
        error = std::current_exception();
    }
    // What did read is kept; a value that did not stays sealed and fails again when asked for.
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        if (!values[i]) continue;
        sealed[i]->value = std::move(*values[i]);
        sealed[i]->sealed = false;
    }
    if (error) std::rethrow_exception(error);
}

void BoxBaseImpl::readThrough(const std::vector<Key>& keys,
                              const std::function<void(const Value&)>& visit) const {
    checkOpen();
    std::vector<const Frame*> frames;
    std::vector<std::size_t> sealedAt;
    for (const Key& key : keys) {
        const Frame* frame = keystore_.peek(key);
        if (!frame || frame->deleted) continue;
        if (frame->sealed) sealedAt.push_back(frames.size());
        frames.push_back(frame);
    }
    std::vector<Value> read(sealedAt.size());
    FrameIoHelper::inParts(sealedAt.size(),
                           [&](std::size_t i) { read[i] = backend_->readValue(*frames[sealedAt[i]]); });
    std::size_t next = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (next < sealedAt.size() && sealedAt[next] == i)
            visit(read[next++]);
        else
            visit(frames[i]->value);
    }
}

std::vector<Key> BoxBaseImpl::keys() const {
    checkOpen();
    return keystore_.getKeys();
}

int BoxBaseImpl::length() const {
    checkOpen();
    return keystore_.length();
}

bool BoxBaseImpl::containsKey(const Key& key) const {
    checkOpen();
    return keystore_.containsKey(key);
}

void BoxBaseImpl::put(const Key& key, const Value& value) {
    putAll({{key, value}});
}

void BoxBaseImpl::putAll(const std::vector<std::pair<Key, Value>>& entries) {
    checkOpen();
    for (const auto& entry : entries) checkKey(entry.first);
    unsealForListeners();
    if (writeEntries(entries)) return;
    std::vector<Frame> frames;
    frames.reserve(entries.size());
    for (const auto& [key, value] : entries) frames.push_back(Frame::withValue(key, value));
    writeFrames(std::move(frames));
}

void BoxBaseImpl::deleteKey(const Key& key) {
    deleteAll({key});
}

void BoxBaseImpl::deleteAll(const std::vector<Key>& keys) {
    checkOpen();
    unsealForListeners();
    std::vector<Frame> frames;
    for (const Key& key : keys) {
        // A key the file cannot hold has no entry either.
        if (keystore_.containsKey(key)) frames.push_back(Frame::deletion(key));
    }
    writeFrames(std::move(frames));
}

int BoxBaseImpl::clear() {
    checkOpen();
    unsealForListeners();
    backend_->clear();
    return keystore_.clear();
}

void BoxBaseImpl::compact() {
    checkOpen();
    if (keystore_.staleFrameCount() == 0) return;
    backend_->compact(keystore_.frames());
    keystore_.resetDeletedEntries();
}

void BoxBaseImpl::flush() {
    // A closed box has handed everything to its file already.
    if (!open_) return;
    backend_->flush();
}

ChangeNotifier& BoxBaseImpl::watch() {
    checkOpen();
    return keystore_.watch();
}

void BoxBaseImpl::initialize() {
    backend_->initialize(engine_, keystore_, lazy_);
}

void BoxBaseImpl::performCompactionIfNeeded() {
    if (strategy_(keystore_.length(), keystore_.staleFrameCount())) compact();
}

void BoxBaseImpl::close() {
    if (!open_) return;
    // Leaving the registry may drop the last owner of this box.
    const auto self = shared_from_this();
    open_ = false;
    keystore_.close();
    keystore_.readSealedWith(nullptr);
    engine_.unregisterBox(name_, this);
    backend_->close();
}

void BoxBaseImpl::deleteFromDisk() {
    const auto self = shared_from_this();
    // A closed box must not take the file from a box of the same name opened since.
    if (!open_ && engine_.getBoxWithoutCheckInternal(name_)) return;
    if (open_) {
        open_ = false;
        keystore_.close();
        engine_.unregisterBox(name_, this);
    }
    keystore_.readSealedWith(nullptr);
    backend_->deleteFromDisk();
}

Value BoxImpl::get(const Key& key, const Value& defaultValue) const {
    const Frame* frame = frameWithValue(key);
    return frame ? frame->value : defaultValue;
}

std::vector<Value> BoxImpl::values() const {
    checkOpen();
    return keystore_.getValues();
}

std::vector<std::pair<Key, Value>> BoxImpl::toMap() const {
    std::vector<std::pair<Key, Value>> out;
    out.reserve(static_cast<std::size_t>(keystore_.length()));
    for (auto& node : keystore_) out.emplace_back(node.value.key, node.value.value);
    return out;
}

bool BoxImpl::writeEntries(const std::vector<std::pair<Key, Value>>& entries) {
    // With nobody watching and no write pending, only the outcome can be seen: write the file
    // first and then put the entries into the index, instead of copying every value into it
    // and keeping a transaction to undo. Going straight from the pairs to the file, the first
    // bytes reach the disk without waiting for a frame to be made of every pair. A failed
    // write leaves the index exactly as the transaction in writeFrames leaves it.
    if (entries.empty() || keystore_.hasListeners() || keystore_.pendingTransactions() != 0) return false;
    std::vector<std::uint32_t> lengths;
    std::int64_t offset;
    try {
        offset = backend_->writeEntries(entries, lengths);
    } catch (...) {
        std::vector<Frame> frames;
        frames.reserve(entries.size());
        for (const auto& [key, value] : entries) frames.push_back(Frame::withValue(key, value));
        if (keystore_.beginTransaction(frames)) keystore_.cancelTransaction();
        throw;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keystore_.insert(Frame::withValue(entries[i].first, entries[i].second, lengths[i], offset), false,
                         false);
        offset += lengths[i];
    }
    performCompactionIfNeeded();
    return true;
}

void BoxImpl::writeFrames(std::vector<Frame> frames) {
    // Applied in memory first, so the new values read back at once; undone if the file says no.
    // A batch is all values or all deletions, so no index copy goes away within it.
    std::vector<Frame*> stored;
    if (!keystore_.beginTransaction(frames, &stored)) return;
    try {
        backend_->writeFrames(frames);
    } catch (...) {
        keystore_.cancelTransaction();
        throw;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!stored[i]) continue;
        stored[i]->length = frames[i].length;
        stored[i]->offset = frames[i].offset;
    }
    keystore_.commitTransaction();
    performCompactionIfNeeded();
}

std::optional<Value> LazyBoxImpl::get(const Key& key) const {
    checkOpen();
    const Frame* frame = keystore_.get(key);
    if (!frame) return std::nullopt;
    return backend_->readValue(*frame);
}

void LazyBoxImpl::writeFrames(std::vector<Frame> frames) {
    if (frames.empty()) return;
    backend_->writeFrames(frames);
    for (Frame& frame : frames) keystore_.insert(std::move(frame), true, true);
    performCompactionIfNeeded();
}

}  // namespace murv
