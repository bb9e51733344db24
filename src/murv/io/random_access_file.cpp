#include "murv/io/random_access_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace murv {

RandomAccessFile::RandomAccessFile(const std::string& path, Mode mode) : path_(path) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::read:
            flags |= O_RDONLY;
            break;
        case Mode::append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        case Mode::write:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Mode::update:
            flags |= O_WRONLY | O_CREAT;
            break;
    }
    do {
        fd_ = ::open(path.c_str(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("Cannot open file");
}

RandomAccessFile::~RandomAccessFile() {
    if (fd_ >= 0) ::close(fd_);
}

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

void RandomAccessFile::fail(const char* what) const {
    const int err = errno;
    throw std::system_error(err, std::generic_category(), std::string(what) + ", path = '" + path_ + "'");
}

std::size_t RandomAccessFile::read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Read failed");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t RandomAccessFile::readAt(std::int64_t offset, std::uint8_t* out, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Read failed");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void RandomAccessFile::write(const std::uint8_t* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Write failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

void RandomAccessFile::setPosition(std::int64_t position) {
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) fail("Seek failed");
}

std::int64_t RandomAccessFile::position() const {
    const off_t p = ::lseek(fd_, 0, SEEK_CUR);
    if (p < 0) fail("Seek failed");
    return p;
}

std::int64_t RandomAccessFile::length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("Cannot read file length");
    return st.st_size;
}

void RandomAccessFile::truncate(std::int64_t length) {
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Truncate failed");
}

void RandomAccessFile::flush() {
    int rc;
    do {
        rc = ::fdatasync(fd_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Flush failed");
}

void RandomAccessFile::lockExclusive() {
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Cannot lock file");
}

void RandomAccessFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail("Close failed");
}

namespace fs_util {

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

void remove(const std::string& path) {
    std::filesystem::remove(path);
}

void rename(const std::string& from, const std::string& to) {
    std::filesystem::rename(from, to);
}

void createDirectories(const std::string& path) {
    std::filesystem::create_directories(path);
}

std::string join(const std::string& directory, const std::string& fileName) {
    return directory + static_cast<char>(std::filesystem::path::preferred_separator) + fileName;
}

std::string trimTrailingSeparator(std::string directory) {
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    if (directory.size() > 1 && directory.back() == sep) directory.pop_back();
    return directory;
}

}  // namespace fs_util

}  // namespace murv
