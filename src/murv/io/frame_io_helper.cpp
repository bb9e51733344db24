#include "murv/io/frame_io_helper.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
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
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_cipher.h"
#include "murv/io/background_sync.h"
#include "murv/io/buffered_file.h"
#include "murv/io/random_access_file.h"
#include "murv/object/value_type_id.h"
#include "murv/registry/type_registry_impl.h"
#include "murv/util/murv_error.h"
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
        bool sealed = false;  // left in the file: nothing of it in stored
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
                if (e.valueLength == 0 || e.sealed) continue;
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
// In a box file of sealingBoxFrom bytes or more, a value stored in sealFrom bytes or more stays
// sealed in the file until it is asked for: one such value (a whole data set in one record)
// would keep a worker decoding for seconds while the box opens, though most of the program never
// reads it. A smaller box decodes all of it at once, which takes less than reading it later.
constexpr std::size_t sealFrom = 1 << 20;
std::int64_t& sealingBoxFrom() {
    static std::int64_t bytes = std::int64_t{64} << 20;
    return bytes;
}

thread_local std::uint64_t checkedOnThisThread = 0;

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

// A frame at least this long holds a value to seal whatever its key (at most 261 bytes with the
// length in front of it), and is checked as it streams through the read buffer.
constexpr std::uint32_t streamFrom = sealFrom + 512;
constexpr std::size_t streamPiece = 256 * 1024;

// readFrameKey for a frame of streamFrom bytes or more, which the read buffer never holds whole:
// its checksum summed piece by piece, then its key read from its front. Afterwards the reader
// stands behind the frame, or anywhere inside it when none comes back (a bad frame).
std::optional<Key> streamedFrameKey(BufferedFileReader& reader, std::uint32_t length,
                                    const MurvCipher* cipher, const TypeRegistry& registry,
                                    std::size_t& valueAt) {
    if (reader.loadBytes(512) < 512) return std::nullopt;
    const std::vector<std::uint8_t> front(reader.current(), reader.current() + 512);
    std::uint32_t crc = cipher ? cipher->keyCrc() : 0;
    for (std::size_t left = length - 4; left > 0;) {
        const std::size_t n = std::min(left, reader.loadBytes(std::min(left, streamPiece)));
        if (n == 0) return std::nullopt;
        crc = Crc32::compute(reader.current(), n, crc);
        checkedOnThisThread += n;
        reader.skip(n);
        left -= n;
    }
    if (reader.loadBytes(4) < 4 || frameLength(reader.current()) != crc) return std::nullopt;
    reader.skip(4);
    BinaryReaderImpl frontReader(std::span<const std::uint8_t>(front), registry);
    frontReader.skip(4);
    Key key = frontReader.readKey();
    valueAt = frontReader.usedBytes();
    return key;
}

// framesFromFile for a large box. The calling thread reads and checks the frames as before and
// gathers their stored values in batches; workers decrypt (in an encrypted box) and decode the
// batches while it puts the frames of earlier ones into the keystore, in file order. The result
// is the plain loop's: the same frames inserted, the same offset of the first bad frame, and an
// error that a frame throws comes out after the frames before it and before anything behind it.
std::int64_t framesDecodedAhead(RandomAccessFile& file, Keystore& keystore, const TypeRegistry& registry,
                                const MurvCipher* cipher, bool sealValues) {
    file.setPosition(0);
    const std::int64_t size = file.length();
    const bool sealing = size >= sealingBoxFrom();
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
            Frame frame = e.sealed             ? Frame::sealedFrame(std::move(e.key), e.length, e.offset)
                          : e.valueLength == 0 ? Frame::deletion(std::move(e.key))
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
            if (sealing && length >= streamFrom) {
                // Sealed whatever its key: only checked as it streams past, never held whole.
                std::size_t valueAt = 0;
                std::optional<Key> key = streamedFrameKey(reader, length, cipher, registry, valueAt);
                if (!key) break;
                bad = -1;
                batch->entries.push_back({std::move(*key), start, length, batch->stored.size(),
                                          length - 4 - valueAt, Value(), true});
                continue;
            }
            if (reader.loadBytes(length) < length) break;
            frameReader.retarget(std::span<const std::uint8_t>(reader.current(), length));
            checkedOnThisThread += length;
            std::optional<Key> key = frameReader.readFrameKey(cipher);
            if (!key) break;
            bad = -1;
            const std::size_t valueAt = frameReader.usedBytes();
            const std::size_t valueLength = length - 4 - valueAt;
            const bool sealed = FrameIoHelper::sealsValue(size, valueLength, sealValues);
            batch->entries.push_back(
                {std::move(*key), start, length, batch->stored.size(), valueLength, Value(), sealed});
            if (!sealed)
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

namespace {

// Runs part(0) ... part(n - 1) on the helpers and this thread; rethrows the first part's error.
void runParts(std::size_t n, const std::function<void(std::size_t)>& part) {
    if (n == 0) return;
    std::vector<std::exception_ptr> errors(n);
    const auto guarded = [&](std::size_t i) {
        try {
            part(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    WorkerPool& pool = helperPool();
    std::vector<std::unique_ptr<PooledJob>> jobs;
    jobs.reserve(n - 1);
    for (std::size_t i = 1; i < n; ++i) {
        jobs.push_back(std::make_unique<PooledJob>());
        jobs.back()->start(pool, [&guarded, i] { guarded(i); });
    }
    guarded(0);
    for (auto& job : jobs) job->finish(pool);
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

// Lists shorter than this are read on the calling thread; longer ones in runs of this many.
constexpr std::size_t runElements = 16384;

// The elements of the list whose header the reader has just read, `count` of them at depth
// `depth`: found by skipping over them, then read in runs on the helpers. Throws whatever goes
// wrong; the caller then reads the value on one thread, which tells the error a reader gives.
Value listInRuns(BinaryReaderImpl& reader, std::span<const std::uint8_t> bytes, std::size_t count, int depth,
                 const TypeRegistry& registry) {
    std::vector<std::size_t> starts;
    starts.reserve(count / runElements + 2);
    reader.setDepth(depth);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % runElements == 0) starts.push_back(reader.usedBytes());
        reader.skipValue();
    }
    starts.push_back(reader.usedBytes());
    std::vector<Value> items(count);
    runParts(starts.size() - 1, [&](std::size_t run) {
        BinaryReaderImpl part(bytes.first(starts[run + 1]), registry);
        part.skip(starts[run]);
        part.setDepth(depth);
        const std::size_t end = std::min(count, (run + 1) * runElements);
        for (std::size_t i = run * runElements; i < end; ++i) items[i] = part.read();
        if (part.usedBytes() != starts[run + 1]) throw FormatError("A list element was read differently.");
    });
    return Value::list(std::move(items));
}

// read() of a value whose long lists are read in runs; throws on anything unexpected.
Value readInRuns(std::span<const std::uint8_t> bytes, const TypeRegistry& registry) {
    BinaryReaderImpl reader(bytes, registry);
    const int typeId = reader.peekBytes(1)[0];
    if (typeId == ValueTypeId::list) {
        reader.skip(1);
        const std::size_t count = reader.readUint32();
        reader.peekBytes(count);
        return listInRuns(reader, bytes, count, 1, registry);
    }
    if (typeId != ValueTypeId::map) return reader.read();
    reader.skip(1);
    const std::size_t count = reader.readUint32();
    reader.peekBytes(count * 2);
    ValueMap map;
    map.reserve(std::min<std::size_t>(count, 64));
    for (std::size_t i = 0; i < count; ++i) {
        reader.setDepth(1);
        Value key = reader.read();
        if (reader.peekBytes(1)[0] == ValueTypeId::list) {
            const std::size_t at = reader.usedBytes();
            reader.skip(1);
            const std::size_t length = reader.readUint32();
            if (length >= 2 * runElements) {
                reader.peekBytes(length);
                map.set(std::move(key), listInRuns(reader, bytes, length, 2, registry));
                continue;
            }
            reader.retarget(bytes);
            reader.skip(at);
        }
        reader.setDepth(1);
        map.set(std::move(key), reader.read());
    }
    return Value::map(std::move(map));
}

}  // namespace

void FrameIoHelper::setSealingBoxFromForTests(std::int64_t bytes) {
    sealingBoxFrom() = bytes;
}

bool FrameIoHelper::sealsValue(std::int64_t fileSize, std::size_t valueLength, bool sealValues) {
    if (valueLength == 0 || fileSize < decodeAheadFrom) return false;
    return sealValues || (fileSize >= sealingBoxFrom() && valueLength >= sealFrom);
}

std::uint64_t FrameIoHelper::checkedBytes() {
    return checkedOnThisThread;
}

void FrameIoHelper::noteChecked(std::uint64_t bytes) {
    checkedOnThisThread += bytes;
}

void FrameIoHelper::inParts(std::size_t n, const std::function<void(std::size_t)>& part) {
    runParts(n, part);
}

std::optional<Value> FrameIoHelper::readValueInParts(std::span<const std::uint8_t> frame,
                                                     const TypeRegistry& registry, const MurvCipher* cipher) {
    BinaryReaderImpl frameReader(frame, registry);
    if (!frameReader.readFrameKey(cipher)) return std::nullopt;
    const std::size_t valueAt = frameReader.usedBytes();
    const std::size_t valueEnd = frameReader.usedBytes() + frameReader.availableBytes();
    if (valueAt == valueEnd) return std::nullopt;
    std::span<const std::uint8_t> value = frame.subspan(valueAt, valueEnd - valueAt);
    std::vector<std::uint8_t> plain;
    if (cipher) {
        plain.resize(value.size());
        const std::size_t length =
            cipher->decryptInParts(frame.data(), valueAt, value.size(), plain.data(), runParts);
        value = std::span<const std::uint8_t>(plain.data(), length);
    }
    if (helperThreads() >= 2) {
        try {
            return readInRuns(value, registry);
        } catch (...) {
            // Read again below on one thread, which throws the error a plain read meets first.
        }
    }
    BinaryReaderImpl reader(value, registry);
    return reader.read();
}

std::int64_t FrameIoHelper::framesFromFile(RandomAccessFile& file, Keystore& keystore,
                                           const TypeRegistry& registry, const MurvCipher* cipher,
                                           bool sealValues) {
    if (file.length() >= decodeAheadFrom)
        return framesDecodedAhead(file, keystore, registry, cipher, sealValues);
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
        checkedOnThisThread += length;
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
        checkedOnThisThread += length;
        BinaryReaderImpl frameReader(std::span<const std::uint8_t>(reader.current(), length), noAdapters);
        std::optional<Frame> frame = frameReader.readFrame(cipher, true, start);
        if (!frame) return start;
        keystore.insert(std::move(*frame), true, false);
        reader.skip(length);
    }
}

}  // namespace murv
