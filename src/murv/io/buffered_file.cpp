/*
 * Buffers sequential file access: the reader slides unread bytes to the front and tops up behind
 * them, while the writer gathers bytes until a block is due.
 */
#include "murv/io/buffered_file.h"

#include <cstring>

namespace murv {

BufferedFileReader::BufferedFileReader(RandomAccessFile& file, std::size_t bufferSize)
    : file_(file), buffer_(bufferSize) {}

std::size_t BufferedFileReader::loadBytes(std::size_t n) {
    const std::size_t unread = bufferedBytes_ - position_;
    if (unread >= n) return unread;
    if (buffer_.size() < n) {
        std::vector<std::uint8_t> bigger(n);
        std::memcpy(bigger.data(), buffer_.data() + position_, unread);
        buffer_.swap(bigger);
    } else if (position_ > 0) {
        // The two ranges can overlap, hence memmove; pointers taken from current() earlier are
        // stale after this.
        std::memmove(buffer_.data(), buffer_.data() + position_, unread);
    }
    position_ = 0;
    bufferedBytes_ = unread;
    const std::size_t got = file_.read(buffer_.data() + unread, buffer_.size() - unread);
    bufferedBytes_ += got;
    totalRead_ += static_cast<std::int64_t>(got);
    return bufferedBytes_;
}

void BufferedFileWriter::write(const std::uint8_t* bytes, std::size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
    // A shorter remainder stays in memory, so the caller must flush after its last write.
    if (pending_.size() >= blockSize) flush();
}

void BufferedFileWriter::flush() {
    if (pending_.empty()) return;
    file_.write(pending_.data(), pending_.size());
    // Cleared only after the write returns, so a throwing write leaves the bytes pending.
    pending_.clear();
}

}  // namespace murv
