#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace murv {

class RandomAccessFile;

// The search for the good frames behind a bad one, in about one pass over the rest of the file.
// Every byte of a damaged stretch is a place where the next frame may start; a place is first
// looked at for a frame header that can hold its key inside the file (a few byte compares), and
// only then is the frame's checksum worked out. That checksum costs a bounded amount whatever the
// frame's length: running checksums of the file from the first bad frame on are kept every few
// kilobytes, so the checksum of any stretch follows from the two around its ends.
class FrameRecovery {
public:
    struct Found {
        std::int64_t at;
        std::uint32_t length;
    };
    // Whether a frame whose length and checksum hold is taken (false when its key or value cannot
    // be read: that frame is damage too).
    using Accept = std::function<bool(const Found&)>;
    // How far the search has come, in bytes of the file.
    using Progress = std::function<void(std::int64_t at)>;

    // `from`: the first bad frame, known to be bad. `seed`: the checksums' start value.
    FrameRecovery(const RandomAccessFile& file, std::int64_t from, std::int64_t size, std::uint32_t seed);

    // The taken frames in file order.
    std::vector<Found> run(const Accept& accept, const Progress& progress = {});
    // Stretches of bytes between them that were no frame.
    std::size_t damagedStretches() const { return stretches_; }
    // Bytes run through the checksum, and places looked at for a header.
    std::uint64_t checkedBytes() const { return checked_; }

private:
    // The frame length of a header at `at` that can hold its key and fits the file; 0 otherwise.
    std::uint32_t plausibleLength(std::int64_t at);
    bool checksumHolds(std::int64_t at, std::uint32_t length);
    // The CRC from the first bad frame (start value 0) up to `at`.
    std::uint32_t runningCrc(std::int64_t at);
    void extendCheckpoints(std::size_t index);
    // n bytes at `at` (n at most the window's size), loading the window there when needed.
    const std::uint8_t* bytesAt(std::int64_t at, std::size_t n);

    const RandomAccessFile& file_;
    std::int64_t from_;
    std::int64_t size_;
    std::uint32_t seed_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowAt_ = 0;
    std::size_t windowLength_ = 0;
    // checkpoints_[i]: the running CRC at from_ + i * checkpointBytes.
    std::vector<std::uint32_t> checkpoints_;
    std::vector<std::uint8_t> scratch_;
    std::size_t stretches_ = 0;
    std::uint64_t checked_ = 0;
};

}  // namespace murv
