#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "murv/io/random_access_file.h"

namespace murv {

// Reads a file front to back in blocks, for the key scan of lazy boxes and for compaction.
class BufferedFileReader {
public:
    static constexpr std::size_t defaultBufferSize = 64000;

    explicit BufferedFileReader(RandomAccessFile& file, std::size_t bufferSize = defaultBufferSize);

    // Makes `n` bytes available past the read position when the file has them; gives how many
    // are buffered, fewer than `n` only at the end of the file.
    std::size_t loadBytes(std::size_t n);
    std::size_t remainingInBuffer() const { return bufferedBytes_ - position_; }
    const std::uint8_t* current() const { return buffer_.data() + position_; }
    void skip(std::size_t n) { position_ += n; }
    // The file offset of the read position.
    std::int64_t offset() const {
        return totalRead_ - static_cast<std::int64_t>(bufferedBytes_) + static_cast<std::int64_t>(position_);
    }

private:
    RandomAccessFile& file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t bufferedBytes_ = 0;
    std::size_t position_ = 0;
    std::int64_t totalRead_ = 0;
};

// Gathers bytes and writes them in blocks.
class BufferedFileWriter {
public:
    static constexpr std::size_t blockSize = 64000;

    explicit BufferedFileWriter(RandomAccessFile& file) : file_(file) {}

    // Copies the bytes; writes the pending ones once they reach a block.
    void write(const std::uint8_t* bytes, std::size_t count);
    void flush();

private:
    RandomAccessFile& file_;
    std::vector<std::uint8_t> pending_;
};

}  // namespace murv
