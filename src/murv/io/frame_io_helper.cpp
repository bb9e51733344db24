#include "murv/io/frame_io_helper.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__unix__)
#include <unistd.h>
#endif

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/binary/frame.h"
#include "murv/binary/frame_helper.h"
#include "murv/box/keystore.h"
#include "murv/crypto/murv_cipher.h"
#include "murv/io/background_sync.h"
#include "murv/io/buffered_file.h"
#include "murv/io/random_access_file.h"
#include "murv/registry/type_registry_impl.h"
#include "murv/util/worker_pool.h"

namespace murv {
namespace {

// The length at the start of a frame.
std::uint32_t frameLength(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Frames read ahead of their decoding: checked and keyed by the loading thread, their values
// still as stored until a worker has run decode() over the batch (decrypting them first in an
// encrypted box).
struct SealedBatch {
    struct Entry {
        Key key;
        std::int64_t offset;
        std::uint32_t length;
        std::size_t valueAt;      // in stored, and in plain once decrypted
        std::size_t valueLength;  // 0 for a deletion
        Value value;
    };
    std::vector<Entry> entries;
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> plain;
    // Entries before this one have their values; the one at it threw `error`.
    std::size_t decoded = 0;
    std::exception_ptr error;
    PooledJob job;

    // Empties the batch for the next run of frames; its buffers keep their room.
    void reuse() {
        entries.clear();
        stored.clear();
        decoded = 0;
        error = nullptr;
    }

    void decode(const MurvCipher* cipher, const TypeRegistry& registry) {
        try {
            if (cipher && plain.size() < stored.size()) plain.resize(stored.size());
            for (; decoded < entries.size(); ++decoded) {
                Entry& e = entries[decoded];
                if (e.valueLength == 0) continue;
                const std::uint8_t* at = stored.data() + e.valueAt;
                std::size_t length = e.valueLength;
                if (cipher) {
                    at = plain.data() + e.valueAt;
                    length =
                        cipher->decrypt(stored.data(), e.valueAt, e.valueLength, plain.data() + e.valueAt);
                }
                BinaryReaderImpl valueReader(std::span<const std::uint8_t>(at, length), registry);
                e.value = valueReader.read();
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
};

// Below this size a box loads on the calling thread alone: starting the workers would cost more
// than they save.
constexpr std::int64_t decodeAheadFrom = 256 * 1024;
// Stored value bytes in one batch handed to a worker.
constexpr std::size_t batchBytes = 64 * 1024;

std::size_t helperThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 6);
}

// The helpers every box shares, started on first use and kept for the whole run: starting and
// joining threads for each large batch or open cost milliseconds, as much as a good part of the
// work they share. Never destroyed, so no exit waits on them. A caller whose job no helper has
// started yet takes it back and runs it itself, so boxes using the pool at once never wait on
// each other for long. A child of fork() has none of its parent's threads and may find the pool's
// lock taken by one of them: it starts helpers of its own and leaves that pool alone.
WorkerPool& helperPool() {
    static std::mutex guard;
    static WorkerPool* pool = nullptr;
    const std::lock_guard lock(guard);
#if defined(__unix__)
    static pid_t owner = 0;
    if (owner != ::getpid()) {
        pool = new WorkerPool(helperThreads());
        owner = ::getpid();
    }
#else
    if (!pool) pool = new WorkerPool(helperThreads());
#endif
    return *pool;
}

// Leaving early (a bad frame, a failed write), a caller still owns the buffers its jobs work on:
// the jobs not started are taken back and the running ones waited for before those go.
template <class Queue>
struct SettleOnExit {
    WorkerPool& pool;
    Queue& pending;
    ~SettleOnExit() {
        for (auto& item : pending) item->job.abandon(pool);
    }
};

// framesFromFile for a large box. The calling thread reads and checks the frames as before and
// gathers their stored values in batches; workers decrypt (in an encrypted box) and decode the
// batches while it puts the frames of earlier ones into the keystore, in file order. The result
// is the plain loop's: the same frames inserted, the same offset of the first bad frame, and an
// error that a frame throws comes out after the frames before it and before anything behind it.
std::int64_t framesDecodedAhead(RandomAccessFile& file, Keystore& keystore, const TypeRegistry& registry,
                                const MurvCipher* cipher) {
    file.setPosition(0);
    const std::int64_t size = file.length();
    BufferedFileReader reader(file, 256 * 1024);
    BinaryReaderImpl frameReader(std::span<const std::uint8_t>(), registry);
    std::deque<std::unique_ptr<SealedBatch>> pending;
    // Decoded batches wait here to be filled again: fresh buffers of this size would come from
    // the system each time and cost a page fault per page.
    std::vector<std::unique_ptr<SealedBatch>> spare;
    WorkerPool& pool = helperPool();
    const SettleOnExit<decltype(pending)> settle{pool, pending};
    // Two batches a worker: enough to keep them busy, few enough that the stored copies in flight
    // stay a small part of the box's memory.
    const std::size_t inFlight = 2 * pool.size();

    const auto insertOldest = [&] {
        std::unique_ptr<SealedBatch> batch = std::move(pending.front());
        pending.pop_front();
        batch->job.finish(pool);
        for (std::size_t i = 0; i < batch->entries.size(); ++i) {
            if (i == batch->decoded) std::rethrow_exception(batch->error);
            SealedBatch::Entry& e = batch->entries[i];
            Frame frame = e.valueLength == 0 ? Frame::deletion(std::move(e.key))
                                             : Frame::withValue(std::move(e.key), std::move(e.value));
            frame.length = e.length;
            frame.offset = e.offset;
            keystore.insert(std::move(frame), false, false);
        }
        batch->reuse();
        spare.push_back(std::move(batch));
    };
    auto batch = std::make_unique<SealedBatch>();
    batch->stored.reserve(batchBytes + batchBytes / 4);
    const auto submit = [&] {
        SealedBatch* handed = batch.get();
        handed->job.start(pool, [handed, cipher, &registry] { handed->decode(cipher, registry); });
        pending.push_back(std::move(batch));
        if (spare.empty()) {
            batch = std::make_unique<SealedBatch>();
            batch->stored.reserve(batchBytes + batchBytes / 4);
        } else {
            batch = std::move(spare.back());
            spare.pop_back();
        }
    };

    std::int64_t bad = -1;
    std::exception_ptr readError;
    while (true) {
        try {
            const std::int64_t start = reader.offset();
            const std::size_t available = reader.loadBytes(4);
            if (available == 0) break;
            bad = start;
            if (available < 4) break;
            const std::uint32_t length = frameLength(reader.current());
            if (length < 8 || static_cast<std::int64_t>(length) > size - start) break;
            if (reader.loadBytes(length) < length) break;
            frameReader.retarget(std::span<const std::uint8_t>(reader.current(), length));
            std::optional<Key> key = frameReader.readFrameKey(cipher);
            if (!key) break;
            bad = -1;
            const std::size_t valueAt = frameReader.usedBytes();
            const std::size_t valueLength = length - 4 - valueAt;
            batch->entries.push_back(
                {std::move(*key), start, length, batch->stored.size(), valueLength, Value()});
            batch->stored.insert(batch->stored.end(), reader.current() + valueAt,
                                 reader.current() + valueAt + valueLength);
            reader.skip(length);
        } catch (...) {
            readError = std::current_exception();
            break;
        }
        if (batch->stored.size() >= batchBytes) {
            submit();
            if (pending.size() > inFlight) insertOldest();
        }
    }
    if (!batch->entries.empty()) submit();
    while (!pending.empty()) insertOldest();
    if (readError) std::rethrow_exception(readError);
    return bad;
}

// Writing. A large batch is encoded in runs of frames on helper threads, each run into a buffer
// of its own, while the calling thread writes the finished runs in order and starts the disk on
// them. The file gets exactly the bytes one thread would write.

// Frames in a run handed to a helper.
constexpr std::size_t runFrames = 512;
// A helper leaves the rest of its run to the writing thread once its buffer holds this much: a
// batch of large values must not sit in many large buffers at once.
constexpr std::size_t runBytesCap = 2 << 20;
// Smaller batches are written on the calling thread alone.
constexpr std::size_t encodeAheadFrom = 4 * runFrames;
// The writing thread hands its own buffer to the file in pieces of about this size, so that the
// buffer stays small and warm instead of growing to the whole batch.
constexpr std::size_t writePiece = 1 << 20;

struct EncodedRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Frames [begin, encoded) are in the buffer; `error` is what frame `encoded` threw.
    std::size_t encoded = 0;
    std::unique_ptr<BinaryWriterImpl> writer;
    std::vector<std::uint32_t> lengths;
    std::exception_ptr error;
    PooledJob job;

    void encode(const FrameBatch& frames, const MurvCipher* cipher) {
        try {
            writer->rewind();
            lengths.clear();
            for (encoded = begin; encoded < end && writer->position() < runBytesCap; ++encoded)
                lengths.push_back(static_cast<std::uint32_t>(frames.writeTo(*writer, encoded, cipher)));
        } catch (...) {
            error = std::current_exception();
        }
    }
};

}  // namespace

std::size_t FrameBatch::writeTo(BinaryWriterImpl& writer, std::size_t i, const MurvCipher* cipher) const {
    if (frames_) return writer.writeFrame((*frames_)[i], cipher);
    const auto& [key, value] = (*entries_)[i];
    return writer.writeFrame(key, value, cipher);
}

void FrameIoHelper::framesToFile(RandomAccessFile& file, const FrameBatch& frames, BinaryWriterImpl& writer,
                                 const TypeRegistry& registry, const MurvCipher* cipher,
                                 std::vector<std::uint32_t>& lengths, bool& written, BackgroundSync* sync) {
    lengths.clear();
    lengths.reserve(frames.size());
    writer.rewind();
    const auto writeBuffer = [&](BinaryWriterImpl& from) {
        if (from.position() == 0) return;
        written = true;
        file.write(from.toBytes().data(), from.position());
        if (sync) sync->written(from.position());
        from.rewind();
    };
    const auto writeHere = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            lengths.push_back(static_cast<std::uint32_t>(frames.writeTo(writer, i, cipher)));
            if (writer.position() >= writePiece) writeBuffer(writer);
        }
        writeBuffer(writer);
    };
    if (!isLargeBatch(frames.size())) {
        writeHere(0, frames.size());
        return;
    }

    std::deque<std::unique_ptr<EncodedRun>> pending;
    std::vector<std::unique_ptr<EncodedRun>> spare;
    WorkerPool& pool = helperPool();
    const SettleOnExit<decltype(pending)> settle{pool, pending};
    const std::size_t inFlight = 2 * pool.size();
    std::size_t next = 0;
    const auto submit = [&] {
        std::unique_ptr<EncodedRun> run;
        if (spare.empty()) {
            run = std::make_unique<EncodedRun>();
            run->writer = std::make_unique<BinaryWriterImpl>(registry, 256 * 1024);
        } else {
            run = std::move(spare.back());
            spare.pop_back();
        }
        run->begin = next;
        run->end = std::min(frames.size(), next + runFrames);
        run->error = nullptr;
        next = run->end;
        EncodedRun* handed = run.get();
        handed->job.start(pool, [handed, &frames, cipher] { handed->encode(frames, cipher); });
        pending.push_back(std::move(run));
    };

    while (next < frames.size() && pending.size() < inFlight) submit();
    while (!pending.empty()) {
        std::unique_ptr<EncodedRun> run = std::move(pending.front());
        pending.pop_front();
        run->job.finish(pool);
        if (run->error) std::rethrow_exception(run->error);
        writeBuffer(*run->writer);
        lengths.insert(lengths.end(), run->lengths.begin(), run->lengths.end());
        if (run->encoded < run->end) writeHere(run->encoded, run->end);
        spare.push_back(std::move(run));
        while (next < frames.size() && pending.size() < inFlight) submit();
    }
}

bool FrameIoHelper::isLargeBatch(std::size_t frames) {
    return frames >= encodeAheadFrom && helperThreads() >= 2;
}

std::int64_t FrameIoHelper::framesFromFile(RandomAccessFile& file, Keystore& keystore,
                                           const TypeRegistry& registry, const MurvCipher* cipher) {
    if (file.length() >= decodeAheadFrom) return framesDecodedAhead(file, keystore, registry, cipher);
    // Read in blocks through one buffer rather than whole: a large box would otherwise cost a
    // second copy of itself in memory while its values are decoded.
    file.setPosition(0);
    const std::int64_t size = file.length();
    BufferedFileReader reader(file, 256 * 1024);
    BinaryReaderImpl frameReader(std::span<const std::uint8_t>(), registry);
    while (true) {
        const std::int64_t start = reader.offset();
        const std::size_t available = reader.loadBytes(4);
        if (available == 0) return -1;
        if (available < 4) return start;
        const std::uint32_t length = frameLength(reader.current());
        // A damaged length must not ask for a huge buffer: a frame longer than the rest of the
        // file is bad anyway.
        if (length < 8 || static_cast<std::int64_t>(length) > size - start) return start;
        if (reader.loadBytes(length) < length) return start;
        frameReader.retarget(std::span<const std::uint8_t>(reader.current(), length));
        std::optional<Frame> frame = frameReader.readFrame(cipher, false, start);
        if (!frame) return start;
        keystore.insert(std::move(*frame), false, false);
        reader.skip(length);
    }
}

std::int64_t FrameIoHelper::keysFromFile(const std::string& path, Keystore& keystore,
                                         const MurvCipher* cipher) {
    RandomAccessFile file(path, RandomAccessFile::Mode::read);
    BufferedFileReader reader(file);
    // No value is decoded, so no adapter is needed.
    const TypeRegistryImpl noAdapters;
    while (true) {
        const std::int64_t start = reader.offset();
        const std::size_t available = reader.loadBytes(4);
        if (available == 0) return -1;
        if (available < 4) return start;
        const std::uint32_t length = frameLength(reader.current());
        // Guard against a damaged length asking for a huge buffer: a frame longer than the
        // rest of the file is bad anyway.
        if (length < 4 || static_cast<std::int64_t>(length) > file.length() - start) return start;
        if (reader.loadBytes(length) < length) return start;
        BinaryReaderImpl frameReader(std::span<const std::uint8_t>(reader.current(), length), noAdapters);
        std::optional<Frame> frame = frameReader.readFrame(cipher, true, start);
        if (!frame) return start;
        keystore.insert(std::move(*frame), true, false);
        reader.skip(length);
    }
}

}  // namespace murv
