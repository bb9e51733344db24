#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "murv/binary/frame.h"
#include "murv/io/random_access_file.h"

namespace murv {

class Keystore;

// What the open of a damaged box file did. The whole file is first copied beside it as
// "<name>.murv.bad-<UTC time>"; then the damaged stretches are taken out: the reader picks up
// again at the next frame whose length and checksum are good, and the file is rewritten as the
// good front followed by every such frame.
struct RecoveryReport {
    std::string boxName;  // set by the engine
    std::string boxPath;
    std::string copyPath;
    std::int64_t originalSize = 0;
    std::int64_t keptBytes = 0;  // the good front, up to the first bad frame
    // Behind the first bad frame: frames that still check out (kept), and stretches of bytes
    // that are no frame (a torn or damaged frame each, or stray bytes; dropped).
    std::size_t intactFramesKept = 0;
    std::size_t damagedStretches = 0;
};
// The members of a map value asked for, as the front of its frame gives them: each member with
// its value, and for each list asked for by length only, its length.
struct FrontMembers {
    std::vector<std::pair<std::string, Value>> members;
    std::vector<std::pair<std::string, std::size_t>> lengths;
};

class BackgroundSync;
class BinaryWriterImpl;
class FrameBatch;
class MurvCipher;
class TypeRegistry;

// The files of one open box and the handles kept on them:
//   <name>.murv   frames laid end to end, only ever appended to while the box is open
//   <name>.murvc  the live frames copied byte for byte while a compaction runs; it takes the
//                 box file's name at the end
//   <name>.lock   {"isolated":false}, exclusively locked while the box is open
// The engine is single-threaded, so operations of one box never overlap and need no turns.
class StorageBackendVm {
public:
    StorageBackendVm(std::string boxPath, std::string lockPath, bool crashRecovery,
                     std::shared_ptr<const MurvCipher> cipher);
    ~StorageBackendVm();
    StorageBackendVm(const StorageBackendVm&) = delete;
    StorageBackendVm& operator=(const StorageBackendVm&) = delete;

    const std::string& path() const { return boxPath_; }
    // Before initialize: leave every value of a large file sealed (see OpenBoxOptions).
    void setSealValues(bool on) { sealValues_ = on; }
    // Before initialize: told, now and then, how much of a recovery's work is done of how much.
    using RecoveryProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    void setRecoveryProgress(RecoveryProgress progress) { recoveryProgress_ = std::move(progress); }
    const std::string& lockPath() const { return lockPath_; }
    bool supportsCompaction() const { return true; }
    std::int64_t appendOffset() const { return appendOffset_; }

    // Opens the read and the append handle; the append position is the file's length.
    void open();
    // Takes the lock and loads the box file into the keystore, without events. With crash
    // recovery on, damaged stretches are copied aside and taken out, the intact frames behind
    // them kept; without it, a damaged file is refused.
    void initialize(const TypeRegistry& registry, Keystore& keystore, bool lazy);
    // Appends every frame, encoded into one reused buffer and written whenever it fills, and
    // gives each its length and offset. On failure (of encoding or of the disk) the file is cut
    // back to where it was and nothing is changed.
    void writeFrames(std::vector<Frame>& frames);
    // Appends a value frame of every key and value, as writeFrames does, and gives each frame's
    // length in `lengths` and the offset of the first frame.
    std::int64_t writeEntries(const std::vector<std::pair<Key, Value>>& entries,
                              std::vector<std::uint32_t>& lengths);
    // The value of a lazy box's frame, or of a sealed one, read with one positioned read; safe to
    // call from several threads at once.
    Value readValue(const Frame& frame);
    // What readValue(frame) would say of these members and list lengths of its map, read from
    // the first bytes of the frame only. None when those cannot tell: no map, a cipher that
    // reads no front, a member asked for that lies behind a long list or is not there.
    std::optional<FrontMembers> readFrontMembers(const Frame& frame, const std::vector<std::string>& members,
                                                 const std::vector<std::string>& lengthsOf);
    // Rewrites the box file with only these frames' bytes and gives them their new offsets.
    void compact(const std::vector<Frame*>& frames);
    void clear();
    void flush();
    void close();
    void deleteFromDisk();
    // The recovery of the last initialize, if the file had to be cut; taken only once.
    std::optional<RecoveryReport> takeRecovery() { return std::exchange(recovery_, std::nullopt); }

private:
    RecoveryReport keepDamagedCopy(std::int64_t badOffset);
    void salvageTail(std::int64_t badOffset, Keystore& keystore, bool lazy, RecoveryReport& report);
    void closeHandles();
    void lock();
    // Appends the batch and gives where it begins; the append position moves on past it.
    std::int64_t append(const FrameBatch& batch, std::vector<std::uint32_t>& lengths);
    // Waits for a sync still running after a large batch and keeps its failure for flush().
    void settleSync();

    std::string boxPath_;
    std::string lockPath_;
    bool crashRecovery_;
    bool sealValues_ = false;
    RecoveryProgress recoveryProgress_;
    std::shared_ptr<const MurvCipher> cipher_;
    RandomAccessFile readRaf_;
    RandomAccessFile writeRaf_;
    RandomAccessFile lockRaf_;
    std::int64_t appendOffset_ = 0;
    const TypeRegistry* registry_ = nullptr;
    bool compactionRunning_ = false;
    bool locked_ = false;
    std::optional<RecoveryReport> recovery_;
    std::unique_ptr<BinaryWriterImpl> writer_;  // kept between writes
    // A large batch is synced while it is written and the last of it after writeFrames returns;
    // flush() waits for that instead of syncing again when nothing touched the file since.
    std::unique_ptr<BackgroundSync> sync_;
    std::exception_ptr syncError_;
    bool coveredBySync_ = false;
};

// The length a frame has in the file; MurvError "Frame has no length." when it was never
// written or read.
std::uint32_t requireLength(const Frame& frame);

}  // namespace murv
