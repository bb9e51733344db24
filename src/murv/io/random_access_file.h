#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace murv {

// One open file handle of the record store. Every failure of the operating system is thrown as
// std::system_error naming the path, so callers see the file system's own error unchanged.
class RandomAccessFile {
public:
    enum class Mode {
        read,    // read only; the file must exist
        append,  // write only, every write goes to the end; created when missing
        write,   // write only; created when missing, emptied when it exists
        update,  // write only; created when missing, kept as it is
    };

    RandomAccessFile() = default;
    RandomAccessFile(const std::string& path, Mode mode);
    ~RandomAccessFile();
    RandomAccessFile(RandomAccessFile&& other) noexcept;
    RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;

    bool isOpen() const { return handle_ != invalidHandle; }
    const std::string& path() const { return path_; }

    // Reads up to `count` bytes at the current position; fewer only at the end of the file.
    std::size_t read(std::uint8_t* out, std::size_t count);
    // Reads up to `count` bytes at `offset` without moving the position.
    std::size_t readAt(std::int64_t offset, std::uint8_t* out, std::size_t count) const;
    // Writes all bytes, retrying short writes; an append-mode handle always writes at the end.
    void write(const std::uint8_t* bytes, std::size_t count);
    void setPosition(std::int64_t position);
    std::int64_t position() const;
    std::int64_t length() const;
    void truncate(std::int64_t length);
    // Hands the written bytes to the disk.
    void flush();
    // Starts the written bytes of the range on their way to the disk without waiting for them;
    // a later flush() waits for them and reports any failure. Does nothing where the system has
    // no such call.
    void startWriteBack(std::int64_t offset, std::int64_t length) noexcept;
    // Exclusive lock on the whole file that fails at once when another process holds it.
    void lockExclusive();
    // Whether the file at the path is still the one this handle has open.
    bool isSameFileAs(const std::string& path) const;
    void close();

private:
    [[noreturn]] void fail(const char* what) const;

#if defined(_WIN32)
    using Handle = void*;
    static inline Handle const invalidHandle = reinterpret_cast<void*>(-1);
    bool append_ = false;
#else
    using Handle = int;
    static constexpr Handle invalidHandle = -1;
#endif
    Handle handle_ = invalidHandle;
    std::string path_;
};

// Whole-file helpers the store needs; failures are std::system_error / filesystem_error.
// Paths are UTF-8 on every platform.
namespace fs_util {
std::filesystem::path toPath(const std::string& utf8);
bool exists(const std::string& path);
void remove(const std::string& path);
// Replaces `to` when it exists.
void rename(const std::string& from, const std::string& to);
void createDirectories(const std::string& path);
// Hands the folder holding the file to the disk, so that a file just created or renamed there
// keeps its name after a power loss. Does nothing where the system offers no such call.
void syncFolderOf(const std::string& filePath);
// Joins a folder and a file name with the platform's separator.
std::string join(const std::string& directory, const std::string& fileName);
// Drops one trailing separator, as a folder may be given with or without one.
std::string trimTrailingSeparator(std::string directory);
}  // namespace fs_util

}  // namespace murv
