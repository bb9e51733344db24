/*
 * Finds the intact frames that follow a bad one by trying one byte offset after another. run()
 * drives the search: plausibleLength rejects offsets from six header bytes, checksumHolds then
 * compares the stored CRC, and the caller's accept has the last word. Header reads go through one
 * sliding window, while long frames take their CRC from checkpoints that extendCheckpoints adds on
 * demand. Window, checkpoints and counters change as the search goes, so one object must not be
 * used by two threads at once.
 */
#include "murv/io/frame_recovery.h"

#include <algorithm>

#include "murv/crypto/crc32.h"
#include "murv/io/random_access_file.h"
#include "murv/util/murv_error.h"

namespace murv {
namespace {

// Running checksums are kept this far apart: a frame's checksum then costs at most twice this
// many bytes beyond two look-ups, however long the frame.
constexpr std::int64_t checkpointBytes = 4096;
// Frames this short are checked straight from their bytes.
constexpr std::uint32_t directFrom = 2 * checkpointBytes;
constexpr std::size_t windowBytes = 1 << 20;
// The running checksums are extended this much at a time.
constexpr std::size_t aheadBytes = 256 * checkpointBytes;
// Progress is told about every this many bytes.
constexpr std::int64_t progressStep = 4 << 20;

// Lengths and checksums are stored little-endian; putting them together byte by byte makes host
// order and alignment irrelevant. The bytes 0D 00 00 00 give 13.
std::uint32_t u32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[noreturn]] void unexpectedEnd() {
    throw MurvError("Could not read the damaged box file: unexpected end.");
}

}  // namespace

FrameRecovery::FrameRecovery(const RandomAccessFile& file, std::int64_t from, std::int64_t size,
                             std::uint32_t seed)
    : file_(file), from_(from), size_(size), seed_(seed), window_(windowBytes), checkpoints_{0} {}

// The pointer holds only until the next call, which may reload or enlarge the window. A load fills
// the window forward from `at`, because the search only moves forward and its next look-ups then
// need no read.
const std::uint8_t* FrameRecovery::bytesAt(std::int64_t at, std::size_t n) {
    if (at >= windowAt_ &&
        at + static_cast<std::int64_t>(n) <= windowAt_ + static_cast<std::int64_t>(windowLength_))
        return window_.data() + (at - windowAt_);
    if (n > window_.size()) window_.resize(n);
    windowAt_ = at;
    windowLength_ = file_.readAt(at, window_.data(),
                                 static_cast<std::size_t>(std::min<std::int64_t>(
                                     static_cast<std::int64_t>(window_.size()), size_ - at)));
    if (windowLength_ < n) unexpectedEnd();
    return window_.data();
}

std::uint32_t FrameRecovery::plausibleLength(std::int64_t at) {
    const std::int64_t left = size_ - at;
    // The shortest frame: the deletion of an empty text key.
    if (left < 10) return 0;
    ++checked_;
    const std::uint8_t* p = bytesAt(at, 6);
    const std::uint32_t length = u32At(p);
    const int tag = p[4];
    if (tag > 1) return 0;
    // With tag 1 the minimum grows with the byte after the tag: a 3 there gives 13. These minimums
    // also keep `length - 4` in checksumHolds from wrapping below zero.
    const std::uint32_t shortest = tag == 0 ? 13 : 10u + p[5];
    if (length < shortest || static_cast<std::int64_t>(length) > left) return 0;
    return length;
}

void FrameRecovery::extendCheckpoints(std::size_t index) {
    std::vector<std::uint8_t> ahead;
    // The next read begins where the last checkpoint stands. With only the starting 0 and index 3,
    // up to 256 blocks are read from from_ on and the list grows to at most 257 entries, so later
    // frames find theirs ready. A partial block at the file's end gets no checkpoint.
    while (checkpoints_.size() <= index) {
        const std::int64_t at = from_ + static_cast<std::int64_t>(checkpoints_.size() - 1) * checkpointBytes;
        if (ahead.empty()) ahead.resize(aheadBytes);
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(aheadBytes), size_ - at));
        const std::size_t blocks = file_.readAt(at, ahead.data(), want) / checkpointBytes;
        // The index asked for lies within size_, so a whole block must still be there; none means
        // the file gave fewer bytes than size_ promised.
        if (blocks == 0) unexpectedEnd();
        std::uint32_t crc = checkpoints_.back();
        for (std::size_t b = 0; b < blocks; ++b) {
            crc = Crc32::compute(ahead.data() + b * checkpointBytes, checkpointBytes, crc);
            checkpoints_.push_back(crc);
        }
        checked_ += blocks * checkpointBytes;
    }
}

std::uint32_t FrameRecovery::runningCrc(std::int64_t at) {
    // For `at` 10000 bytes past from_, the checkpoint is number 2, at 8192, and the remaining 1808
    // bytes are run through the CRC from there.
    const auto index = static_cast<std::size_t>((at - from_) / checkpointBytes);
    extendCheckpoints(index);
    const std::int64_t start = from_ + static_cast<std::int64_t>(index) * checkpointBytes;
    const auto n = static_cast<std::size_t>(at - start);
    if (n == 0) return checkpoints_[index];
    checked_ += n;
    if (start >= windowAt_ && at <= windowAt_ + static_cast<std::int64_t>(windowLength_))
        return Crc32::compute(window_.data() + (start - windowAt_), n, checkpoints_[index]);
    // Bytes outside the window go to scratch_, so that the window stays where the search is.
    scratch_.resize(checkpointBytes);
    if (file_.readAt(start, scratch_.data(), n) < n) unexpectedEnd();
    return Crc32::compute(scratch_.data(), n, checkpoints_[index]);
}

bool FrameRecovery::checksumHolds(std::int64_t at, std::uint32_t length) {
    const std::uint32_t covered = length - 4;
    // Read on its own beyond the window: moving the window to a far end would cost a reload
    // back for the search.
    const std::int64_t checksumAt = at + covered;
    // Copied out before bytesAt is called below, which may move the window away from these bytes.
    std::uint8_t checksum[4];
    if (checksumAt >= windowAt_ && checksumAt + 4 <= windowAt_ + static_cast<std::int64_t>(windowLength_))
        std::copy_n(window_.data() + (checksumAt - windowAt_), 4, checksum);
    else if (file_.readAt(checksumAt, checksum, 4) < 4)
        unexpectedEnd();
    const std::uint32_t stored = u32At(checksum);
    if (length <= directFrom) {
        checked_ += covered;
        return Crc32::compute(bytesAt(at, length), covered, seed_) == stored;
    }
    // The stretch's own CRC from the running ones at its ends, then carried on from the seed.
    const std::uint32_t stretch = runningCrc(at + covered) ^ Crc32::combine(runningCrc(at), 0, covered);
    // The XOR has removed what the bytes before the frame contributed, leaving a CRC as if started
    // from 0. Combining puts seed_ in front, the start value the direct path uses too.
    return Crc32::combine(seed_, stretch, covered) == stored;
}

std::vector<FrameRecovery::Found> FrameRecovery::run(const Accept& accept, const Progress& progress) {
    std::vector<Found> kept;
    std::int64_t at = from_;
    std::int64_t told = at;
    // The byte at from_ is passed over unexamined and opens the first damaged stretch.
    bool knownBad = true;
    bool inDamage = false;
    while (at < size_) {
        if (progress && at - told >= progressStep) {
            progress(at);
            told = at;
        }
        if (!knownBad) {
            const std::uint32_t length = plausibleLength(at);
            if (length != 0 && checksumHolds(at, length) && accept(Found{at, length})) {
                kept.push_back(Found{at, length});
                inDamage = false;
                at += length;
                continue;
            }
        }
        // A rejected offset moves the search by one byte, not by the length read there, since a
        // good frame may begin inside those bytes. inDamage makes neighbouring bad bytes count as
        // one stretch.
        knownBad = false;
        if (!inDamage) ++stretches_;
        inDamage = true;
        ++at;
    }
    if (progress) progress(size_);
    return kept;
}

}  // namespace murv
