#include "murv/backend/storage_backend_vm.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <exception>
#include <span>

#include "murv/backend/lock_props.h"
#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/box/keystore.h"
#include "murv/crypto/murv_cipher.h"
#include "murv/io/background_sync.h"
#include "murv/io/buffered_file.h"
#include "murv/io/frame_io_helper.h"
#include "murv/io/frame_recovery.h"
#include "murv/object/value_type_id.h"
#include "murv/registry/type_registry_impl.h"
#include "murv/util/murv_error.h"
#include "murv/util/murv_log.h"

namespace murv {

namespace {

constexpr const char* isolatedWarning =
    "⚠️ WARNING: MURV MULTI-ISOLATE RISK DETECTED ⚠️\n"
    "\n"
    "You are opening this box with Murv, but this box was previously opened with\n"
    "IsolatedMurv. This can lead to DATA CORRUPTION as Murv boxes are not designed\n"
    "for concurrent access across isolates. Each isolate would maintain its own box\n"
    "cache, potentially causing data inconsistency and corruption.\n"
    "\n"
    "RECOMMENDED ACTIONS:\n"
    "- ALWAYS use IsolatedMurv to perform box operations when working with multiple\n"
    "  isolates";

std::string compactionPathOf(const std::string& boxPath) {
    return boxPath.substr(0, boxPath.size() - 5) + ".murvc";
}

// "20261214-113059", UTC.
std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// A name beside the box file that no earlier copy has taken.
std::string freeCopyPath(const std::string& boxPath) {
    const std::string base = boxPath + ".bad-" + utcStamp();
    std::string path = base;
    for (int n = 2; fs_util::exists(path); ++n) path = base + "-" + std::to_string(n);
    return path;
}

// The first bytes of a frame read for its leading members, and the most tried before the value
// is read whole instead.
constexpr std::size_t frontFirst = 4096;
constexpr std::size_t frontAtMost = 256 * 1024;

bool isListTypeId(int typeId) {
    return (typeId >= ValueTypeId::byteList && typeId <= ValueTypeId::list) ||
           typeId == ValueTypeId::murvList;
}

// The members asked for of the map the reader stands at, as far as its bytes go (RangeError when
// they end first). None when a list measured by length alone hides what lies behind it.
std::optional<FrontMembers> membersOfMap(BinaryReaderImpl& reader, const std::vector<std::string>& members,
                                         const std::vector<std::string>& lengthsOf) {
    if (reader.readTypeId() != ValueTypeId::map) return std::nullopt;
    const std::size_t count = reader.readUint32();
    FrontMembers out;
    std::vector<char> memberSeen(members.size(), 0), lengthSeen(lengthsOf.size(), 0);
    const auto indexIn = [](const std::vector<std::string>& names, const Value& name) -> std::ptrdiff_t {
        if (!name.isString()) return -1;
        const auto it = std::find(names.begin(), names.end(), name.asString());
        return it == names.end() ? -1 : it - names.begin();
    };
    const auto allSeen = [&] {
        return std::find(memberSeen.begin(), memberSeen.end(), 0) == memberSeen.end() &&
               std::find(lengthSeen.begin(), lengthSeen.end(), 0) == lengthSeen.end();
    };
    for (std::size_t i = 0; i < count && !allSeen(); ++i) {
        const Value name = reader.read();
        const std::ptrdiff_t member = indexIn(members, name);
        const std::ptrdiff_t length = indexIn(lengthsOf, name);
        if (member < 0 && length >= 0 && isListTypeId(reader.peekBytes(1)[0])) {
            reader.skip(1);
            out.lengths.emplace_back(lengthsOf[std::size_t(length)], reader.readUint32());
            lengthSeen[std::size_t(length)] = 1;
            if (allSeen()) return out;
            return std::nullopt;
        }
        // A list also asked for as a member is read whole; its length is the caller's to take.
        Value value = reader.read();
        if (length >= 0) lengthSeen[std::size_t(length)] = 1;
        if (member >= 0) {
            memberSeen[std::size_t(member)] = 1;
            out.members.emplace_back(members[std::size_t(member)], std::move(value));
        }
    }
    return out;
}

}  // namespace

RecoveryReport StorageBackendVm::keepDamagedCopy(std::int64_t badOffset) {
    RecoveryReport report;
    report.boxPath = boxPath_;
    report.originalSize = readRaf_.length();
    report.keptBytes = badOffset;
    report.copyPath = freeCopyPath(boxPath_);
    // The copy must be whole and on the disk before anything is cut; a failure leaves the box
    // file as it is and the open fails. A second name for the damaged file is such a copy at no
    // cost: the rebuilt file takes the box file's name, and nothing writes to the damaged one
    // before (a failed rebuild fails the open).
    std::error_code linked;
    std::filesystem::create_hard_link(fs_util::toPath(boxPath_), fs_util::toPath(report.copyPath), linked);
    if (!linked) {
        fs_util::syncFolderOf(boxPath_);
        return report;
    }
    try {
        RandomAccessFile copy(report.copyPath, RandomAccessFile::Mode::write);
        std::vector<std::uint8_t> chunk(1 << 20);
        for (std::int64_t at = 0; at < report.originalSize;) {
            const std::size_t got = readRaf_.readAt(at, chunk.data(), chunk.size());
            if (got == 0) throw MurvError("Could not copy the damaged box file: unexpected end.");
            copy.write(chunk.data(), got);
            at += static_cast<std::int64_t>(got);
            // The whole recovery's work as salvageTail counts it.
            if (recoveryProgress_) recoveryProgress_(at, 3 * report.originalSize - badOffset);
        }
        copy.flush();
        copy.close();
    } catch (...) {
        try {
            fs_util::remove(report.copyPath);
        } catch (...) {
        }
        throw;
    }
    return report;
}

void StorageBackendVm::salvageTail(std::int64_t badOffset, Keystore& keystore, bool lazy,
                                   RecoveryReport& report) {
    const std::int64_t size = report.originalSize;
    // Work in bytes for progress: the copy aside (done), the search behind the bad frame and the
    // rebuilt file, which is never longer than the damaged one.
    const std::int64_t total = size + (size - badOffset) + size;
    const auto tell = [&](std::int64_t done) {
        if (recoveryProgress_) recoveryProgress_(std::min(done, total), total);
    };

    // Each frame whose length and checksum hold behind the damage is taken as a load would take
    // it: a value decoded, left sealed in the file, or (lazy box) only its key read.
    const TypeRegistryImpl noAdapters;
    const TypeRegistry& registry = lazy ? static_cast<const TypeRegistry&>(noAdapters) : *registry_;
    std::vector<Frame> kept;
    std::vector<std::uint8_t> bytes;
    const auto accept = [&](const FrameRecovery::Found& found) {
        try {
            // The longest key and the length in front of it.
            constexpr std::size_t frontBytes = 4 + 1 + 1 + 255;
            const std::size_t stored = found.length - 4;
            const std::size_t frontLength = std::min(stored, frontBytes);
            bytes.resize(frontLength);
            if (readRaf_.readAt(found.at, bytes.data(), frontLength) < frontLength) return false;
            BinaryReaderImpl front(std::span<const std::uint8_t>(bytes), registry);
            front.skip(4);
            Key key = front.readKey();
            const std::size_t valueLength = stored - front.usedBytes();
            if (valueLength == 0) {
                kept.push_back(Frame::deletion(std::move(key), found.length));
            } else if (lazy) {
                kept.push_back(Frame::lazyFrame(std::move(key), found.length));
            } else if (FrameIoHelper::sealsValue(size, valueLength, sealValues_)) {
                kept.push_back(Frame::sealedFrame(std::move(key), found.length, -1));
            } else {
                bytes.resize(found.length);
                if (readRaf_.readAt(found.at, bytes.data(), found.length) < found.length) return false;
                BinaryReaderImpl reader(std::span<const std::uint8_t>(bytes), registry);
                kept.push_back(reader.readCheckedFrame(cipher_.get(), false, -1));
            }
            return true;
        } catch (const std::exception&) {
            // A good checksum over bytes that are no frame: part of the damage.
            return false;
        }
    };
    FrameRecovery search(readRaf_, badOffset, size, cipher_ ? cipher_->keyCrc() : 0);
    const std::vector<FrameRecovery::Found> found =
        search.run(accept, [&](std::int64_t at) { tell(size + (at - badOffset)); });
    FrameIoHelper::noteChecked(search.checkedBytes());
    report.intactFramesKept = found.size();
    report.damagedStretches = search.damagedStretches();

    // The file becomes the good front and the kept frames, built beside it and moved over it
    // in one step: cut short, the next open finds the damaged file and its copy as they were.
    const std::string rebuilt = compactionPathOf(boxPath_);
    const std::int64_t rebuildAt = size + (size - badOffset);
    std::int64_t offset = badOffset;
    try {
        RandomAccessFile out(rebuilt, RandomAccessFile::Mode::write);
        std::vector<std::uint8_t> chunk(1 << 20);
        const auto copy = [&](std::int64_t from, std::int64_t length, std::int64_t doneBefore) {
            for (std::int64_t at = 0; at < length;) {
                const std::size_t want = static_cast<std::size_t>(
                    std::min<std::int64_t>(length - at, static_cast<std::int64_t>(chunk.size())));
                const std::size_t got = readRaf_.readAt(from + at, chunk.data(), want);
                if (got == 0) throw MurvError("Could not rebuild the damaged box file: unexpected end.");
                out.write(chunk.data(), got);
                at += static_cast<std::int64_t>(got);
                tell(rebuildAt + doneBefore + at);
            }
        };
        copy(0, badOffset, 0);
        for (std::size_t i = 0; i < found.size(); ++i) {
            copy(found[i].at, found[i].length, offset);
            kept[i].offset = offset;
            offset += found[i].length;
        }
        out.flush();
        out.close();
        readRaf_.close();
        writeRaf_.close();
        fs_util::rename(rebuilt, boxPath_);
    } catch (...) {
        try {
            fs_util::remove(rebuilt);
        } catch (...) {
        }
        open();
        throw;
    }
    try {
        fs_util::syncFolderOf(boxPath_);
    } catch (const std::exception& e) {
        logMessage(std::string("Could not hand the folder to the disk after recovery: ") + e.what());
    }
    open();
    tell(total);
    // In file order, after the front: a later frame of a key still replaces an earlier one.
    for (Frame& frame : kept) keystore.insert(std::move(frame), lazy, false);
}

std::uint32_t requireLength(const Frame& frame) {
    if (!frame.length) throw MurvError("Frame has no length.");
    return *frame.length;
}

StorageBackendVm::StorageBackendVm(std::string boxPath, std::string lockPath, bool crashRecovery,
                                   std::shared_ptr<const MurvCipher> cipher)
    : boxPath_(std::move(boxPath)),
      lockPath_(std::move(lockPath)),
      crashRecovery_(crashRecovery),
      cipher_(std::move(cipher)) {}

StorageBackendVm::~StorageBackendVm() {
    settleSync();
}

void StorageBackendVm::settleSync() {
    coveredBySync_ = false;
    if (!sync_) return;
    std::exception_ptr failure = sync_->finish();
    sync_.reset();
    if (failure && !syncError_) syncError_ = failure;
}

void StorageBackendVm::open() {
    settleSync();
    readRaf_ = RandomAccessFile(boxPath_, RandomAccessFile::Mode::read);
    writeRaf_ = RandomAccessFile(boxPath_, RandomAccessFile::Mode::append);
    appendOffset_ = writeRaf_.length();
}

void StorageBackendVm::lock() {
    // A box closing in another process removes its lock file before it lets the lock go, so a
    // lock won on a file that is no longer at the path is worthless: try again on the new one.
    for (int attempt = 0;; ++attempt) {
        RandomAccessFile handle(lockPath_, RandomAccessFile::Mode::update);
        handle.lockExclusive();
        if (handle.isSameFileAs(lockPath_) || attempt >= 4) {
            lockRaf_ = std::move(handle);
            break;
        }
    }
    locked_ = true;
    lockRaf_.truncate(0);
    const std::string text = LockProps{false}.toJson();
    lockRaf_.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void StorageBackendVm::initialize(const TypeRegistry& registry, Keystore& keystore, bool lazy) {
    if (registry_) throw MurvError("The storage backend has already been initialized.");
    registry_ = &registry;

    if (fs_util::exists(lockPath_) && LockProps::read(lockPath_).isolated) logMessage(isolatedWarning);
    lock();

    const std::int64_t badOffset =
        lazy ? FrameIoHelper::keysFromFile(boxPath_, keystore, cipher_.get())
             : FrameIoHelper::framesFromFile(readRaf_, keystore, registry, cipher_.get(), sealValues_);
    if (badOffset == -1) return;
    if (!crashRecovery_) throw MurvError("Wrong checksum in murv file. Box may be corrupted.");
    logMessage("Recovering corrupted box.");
    RecoveryReport report = keepDamagedCopy(badOffset);
    salvageTail(badOffset, keystore, lazy, report);
    recovery_ = std::move(report);
}

void StorageBackendVm::writeFrames(std::vector<Frame>& frames) {
    std::vector<std::uint32_t> lengths;
    std::int64_t offset = append(frames, lengths);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].length = lengths[i];
        frames[i].offset = offset;
        offset += lengths[i];
    }
}

std::int64_t StorageBackendVm::writeEntries(const std::vector<std::pair<Key, Value>>& entries,
                                            std::vector<std::uint32_t>& lengths) {
    return append(entries, lengths);
}

std::int64_t StorageBackendVm::append(const FrameBatch& batch, std::vector<std::uint32_t>& lengths) {
    settleSync();
    if (!writer_) writer_ = std::make_unique<BinaryWriterImpl>(*registry_);
    bool written = false;
    // The disk takes a large batch while the rest of it is encoded, instead of all of it at the
    // flush. A crash in the middle leaves what it always could: the kernel writes dirty pages
    // back whenever it likes, and opening the box drops a torn tail.
    if (FrameIoHelper::isLargeBatch(batch.size()))
        sync_ = std::make_unique<BackgroundSync>(writeRaf_, appendOffset_);
    try {
        FrameIoHelper::framesToFile(writeRaf_, batch, *writer_, *registry_, cipher_.get(), lengths, written,
                                    sync_.get());
    } catch (...) {
        settleSync();
        writer_->rewind();
        // Pieces already written would sit in front of every later frame and make the next open
        // cut them all off as damage: take them back out.
        if (written) {
            try {
                writeRaf_.truncate(appendOffset_);
                writeRaf_.setPosition(appendOffset_);
            } catch (...) {
            }
        }
        throw;
    }
    // Many boxes stay open for the whole run: a buffer grown by a large batch is not kept.
    if (writer_->capacity() > 64 * 1024) writer_.reset();
    const std::int64_t start = appendOffset_;
    for (const std::uint32_t length : lengths) appendOffset_ += length;
    // Its last sync runs on while the caller takes the frames into its index.
    coveredBySync_ = sync_ != nullptr;
    return start;
}

Value StorageBackendVm::readValue(const Frame& frame) {
    const std::uint32_t length = requireLength(frame);
    std::vector<std::uint8_t> bytes(length);
    const std::size_t got = readRaf_.readAt(frame.offset, bytes.data(), length);
    std::optional<Value> value;
    if (got == length)
        value =
            FrameIoHelper::readValueInParts(std::span<const std::uint8_t>(bytes), *registry_, cipher_.get());
    if (!value) throw MurvError("Could not read value from box. Maybe your box is corrupted.");
    return std::move(*value);
}

std::optional<FrontMembers> StorageBackendVm::readFrontMembers(const Frame& frame,
                                                               const std::vector<std::string>& members,
                                                               const std::vector<std::string>& lengthsOf) {
    const std::uint32_t length = requireLength(frame);
    if (length < 8) return std::nullopt;
    const std::size_t stored = length - 4;  // the checksum was checked when the box opened
    std::vector<std::uint8_t> front, plain;
    for (std::size_t want = frontFirst;; want *= 8) {
        const std::size_t n = std::min(want, stored);
        front.resize(n);
        if (readRaf_.readAt(frame.offset, front.data(), n) != n) return std::nullopt;
        try {
            BinaryReaderImpl frameReader(std::span<const std::uint8_t>(front), *registry_);
            frameReader.skip(4);
            frameReader.readKey();
            const std::size_t valueAt = frameReader.usedBytes();
            std::span<const std::uint8_t> value(front.data() + valueAt, n - valueAt);
            if (cipher_) {
                plain.resize(value.size());
                const std::size_t got =
                    cipher_->decryptFront(front.data(), valueAt, value.size(), plain.data());
                if (got == 0 && n == stored) return std::nullopt;
                value = std::span<const std::uint8_t>(plain.data(), got);
            }
            BinaryReaderImpl reader(value, *registry_);
            return membersOfMap(reader, members, lengthsOf);
        } catch (const RangeError&) {
            // The front ended inside what was asked for: a longer front, or the whole value.
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (n == stored || want >= frontAtMost) return std::nullopt;
    }
}

void StorageBackendVm::compact(const std::vector<Frame*>& frames) {
    if (compactionRunning_) return;
    settleSync();
    compactionRunning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{compactionRunning_};

    std::vector<Frame*> sorted;
    sorted.reserve(frames.size());
    for (Frame* f : frames)
        if (f->offset != -1) sorted.push_back(f);
    std::sort(sorted.begin(), sorted.end(),
              [](const Frame* a, const Frame* b) { return a->offset < b->offset; });

    const std::string compactionPath = compactionPathOf(boxPath_);
    {
        readRaf_.setPosition(0);
        BufferedFileReader reader(readRaf_);
        RandomAccessFile out(compactionPath, RandomAccessFile::Mode::write);
        BufferedFileWriter writer(out);
        try {
            for (const Frame* frame : sorted) {
                const std::uint32_t length = requireLength(*frame);
                std::int64_t toSkip = frame->offset - reader.offset();
                while (toSkip > 0) {
                    const std::size_t available = reader.loadBytes(1);
                    if (available == 0) throw MurvError("Could not compact box: Unexpected EOF.");
                    const std::size_t step =
                        static_cast<std::size_t>(std::min<std::int64_t>(toSkip, available));
                    reader.skip(step);
                    toSkip -= static_cast<std::int64_t>(step);
                }
                if (toSkip < 0 || reader.loadBytes(length) < length)
                    throw MurvError("Could not compact box: Unexpected EOF.");
                writer.write(reader.current(), length);
                reader.skip(length);
            }
            writer.flush();
            // The new file must be on the disk before it takes the box file's name.
            out.flush();
            out.close();
        } catch (...) {
            out = RandomAccessFile();
            try {
                fs_util::remove(compactionPath);
            } catch (...) {
            }
            throw;
        }
    }

    readRaf_.close();
    writeRaf_.close();
    std::exception_ptr moveError;
    try {
        fs_util::rename(compactionPath, boxPath_);
    } catch (...) {
        moveError = std::current_exception();
        try {
            fs_util::remove(compactionPath);
        } catch (...) {
        }
    }
    if (!moveError) {
        // The rename reaches the disk only with its folder. The new file is complete and in
        // place either way, so a failure here is not a failed compaction.
        try {
            fs_util::syncFolderOf(boxPath_);
        } catch (const std::exception& e) {
            logMessage(std::string("Could not hand the folder to the disk after compaction: ") + e.what());
        }
        // The frames follow the new file at once, so that no later read or compaction can take
        // an old offset into it, even when reopening the handles fails below.
        std::int64_t offset = 0;
        for (Frame* frame : sorted) {
            frame->offset = offset;
            offset += *frame->length;
        }
    }
    open();
    if (moveError) std::rethrow_exception(moveError);
}

void StorageBackendVm::clear() {
    settleSync();
    writeRaf_.truncate(0);
    writeRaf_.setPosition(0);
    appendOffset_ = 0;
}

void StorageBackendVm::flush() {
    const bool covered = coveredBySync_;
    settleSync();
    // A sync that failed may have left bytes off the disk that a new one would not report.
    if (syncError_) std::rethrow_exception(std::exchange(syncError_, nullptr));
    if (!covered) writeRaf_.flush();
}

void StorageBackendVm::closeHandles() {
    settleSync();
    readRaf_.close();
    writeRaf_.close();
    // The lock file goes while the lock is still held, so that no other process can win a
    // lock on a file that is about to disappear. One we never locked is another process's.
    if (!locked_) return;
    locked_ = false;
    try {
        fs_util::remove(lockPath_);
    } catch (...) {
        lockRaf_.close();
        throw;
    }
    lockRaf_.close();
}

void StorageBackendVm::close() {
    closeHandles();
}

void StorageBackendVm::deleteFromDisk() {
    closeHandles();
    fs_util::remove(boxPath_);
}

}  // namespace murv
