/*
 * Wraps one operating system file handle, with a Windows and a POSIX branch behind the same
 * methods, and adds path helpers. Reads and writes loop until the whole count is moved, so a short
 * read means the end of the file. Methods that throw do so through fail(), which turns the
 * system's last error into a std::system_error naming the path; it has to run before another
 * system call can change that error. The object owns its handle: a move hands it over, and close()
 * gives it up once.
 */
#include "murv/io/random_access_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace murv {

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)) {
#if defined(_WIN32)
    append_ = other.append_;
#endif
    // The source must drop the handle, or its destructor would close the one this object now owns.
    other.handle_ = invalidHandle;
}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
    // Assigning an object to itself must be caught, since close() below would shut the very handle
    // that is to be kept.
    if (this != &other) {
        try {
            // The operator is noexcept, so a close error is swallowed here. close() resets handle_
            // before it can throw, so the old handle is not closed a second time.
            close();
        } catch (...) {
        }
        handle_ = other.handle_;
        path_ = std::move(other.path_);
#if defined(_WIN32)
        append_ = other.append_;
#endif
        other.handle_ = invalidHandle;
    }
    return *this;
}

RandomAccessFile::~RandomAccessFile() {
    // An exception must not leave a destructor; a caller who needs to learn of a failed close
    // calls close() first.
    try {
        close();
    } catch (...) {
    }
}

#if defined(_WIN32)

namespace {
// Going through toPath reads the bytes as UTF-8 and gives the UTF-16 text that CreateFileW takes.
std::wstring widePath(const std::string& path) {
    return fs_util::toPath(path).wstring();
}
}  // namespace

void RandomAccessFile::fail(const char* what) const {
    const DWORD err = GetLastError();
    throw std::system_error(static_cast<int>(err), std::system_category(),
                            std::string(what) + ", path = '" + path_ + "'");
}

RandomAccessFile::RandomAccessFile(const std::string& path, Mode mode) : path_(path) {
    DWORD access = GENERIC_WRITE;
    DWORD disposition = OPEN_ALWAYS;
    // Append and update keep what an existing file holds and open at position 0; append_ then
    // makes write() seek to the end. Write empties the file. Only read demands that the file
    // exists.
    switch (mode) {
        case Mode::read:
            access = GENERIC_READ;
            disposition = OPEN_EXISTING;
            break;
        case Mode::append:
            append_ = true;
            break;
        case Mode::write:
            disposition = CREATE_ALWAYS;
            break;
        case Mode::update:
            break;
    }
    // Other handles of the store may rename or delete the file while this one is open.
    handle_ =
        CreateFileW(widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        handle_ = invalidHandle;
        fail("Cannot open file");
    }
}

std::size_t RandomAccessFile::read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // ReadFile counts in 32 bits, so a request is cut into pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle_, out + done, chunk, &got, nullptr)) fail("Read failed");
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::size_t RandomAccessFile::readAt(std::int64_t offset, std::uint8_t* out, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
        OVERLAPPED ov{};
        // The 64-bit offset is passed as two halves: 5 GiB is 0x140000000, giving Offset
        // 0x40000000 and OffsetHigh 1.
        ov.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        ov.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!ReadFile(handle_, out + done, chunk, &got, &ov)) {
            // With an OVERLAPPED offset, ReadFile reports the end of the file as an error, not as
            // a success with zero bytes. It ends the loop like the zero below.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            fail("Read failed");
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void RandomAccessFile::write(const std::uint8_t* bytes, std::size_t count) {
    // The handle opens at 0 and setPosition may have moved it, so append mode goes to the end
    // before each write; a position set earlier has no effect on where the bytes land.
    if (append_) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(handle_, zero, nullptr, FILE_END)) fail("Seek failed");
    }
    std::size_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(handle_, bytes + done, chunk, &put, nullptr)) fail("Write failed");
        done += put;
    }
}

void RandomAccessFile::setPosition(std::int64_t position) {
    LARGE_INTEGER to{};
    to.QuadPart = position;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) fail("Seek failed");
}

std::int64_t RandomAccessFile::position() const {
    LARGE_INTEGER zero{}, now{};
    if (!SetFilePointerEx(handle_, zero, &now, FILE_CURRENT)) fail("Seek failed");
    return now.QuadPart;
}

std::int64_t RandomAccessFile::length() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) fail("Cannot read file length");
    return size.QuadPart;
}

void RandomAccessFile::truncate(std::int64_t length) {
    // SetEndOfFile cuts at the current position, so the position is moved and then put back, but
    // no further than the new end: cutting to 500 turns 900 into 500 and leaves 300 alone.
    const std::int64_t keep = position();
    setPosition(length);
    if (!SetEndOfFile(handle_)) fail("Truncate failed");
    setPosition(std::min(keep, length));
}

void RandomAccessFile::flush() {
    if (!FlushFileBuffers(handle_)) fail("Flush failed");
}

// Nothing is started early on this platform; flush() does the whole work.
void RandomAccessFile::startWriteBack(std::int64_t, std::int64_t) noexcept {}

// Does not wait: a lock already held through another handle makes this throw at once. The range
// starts at 0 and has the greatest length, so it covers bytes added later too.
void RandomAccessFile::lockExclusive() {
    OVERLAPPED ov{};
    if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &ov))
        fail("Cannot lock file");
}

// After a rename the path can name another file than the open handle does. A path that cannot be
// opened counts as a different file, not as an error.
bool RandomAccessFile::isSameFileAs(const std::string& path) const {
    BY_HANDLE_FILE_INFORMATION mine{}, theirs{};
    if (!GetFileInformationByHandle(handle_, &mine)) return false;
    // Access 0 asks for attributes only, which is enough to compare identities, and
    // FILE_FLAG_BACKUP_SEMANTICS lets the path be a folder as well.
    HANDLE other =
        CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(other, &theirs);
    CloseHandle(other);
    return ok && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
           mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

void RandomAccessFile::close() {
    if (handle_ == invalidHandle) return;
    HANDLE h = handle_;
    // Reset before CloseHandle, so that after a failure neither a second call nor the destructor
    // closes the same handle value again.
    handle_ = invalidHandle;
    if (!CloseHandle(h)) fail("Close failed");
}

#else

void RandomAccessFile::fail(const char* what) const {
    const int err = errno;
    throw std::system_error(err, std::generic_category(), std::string(what) + ", path = '" + path_ + "'");
}

RandomAccessFile::RandomAccessFile(const std::string& path, Mode mode) : path_(path) {
    // O_CLOEXEC keeps the descriptor, and with it any lock taken on it, from passing to a program
    // started by exec.
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::read:
            flags |= O_RDONLY;
            break;
        case Mode::append:
            // With O_APPEND the kernel moves to the end at each write, so setPosition does not
            // change where the bytes go.
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
        case Mode::write:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Mode::update:
            flags |= O_WRONLY | O_CREAT;
            break;
    }
    // Box, lock and key files hold the user's records: only the owner may read them. Files an
    // earlier version made readable for others are narrowed when they are next written.
    do {
        handle_ = ::open(path.c_str(), flags, 0600);
    } while (handle_ < 0 && errno == EINTR);
    if (handle_ < 0) fail("Cannot open file");
    // The mode given to open() counts only when the file is created, so an existing one is
    // narrowed here: permissions 0644 masked with S_IRWXU leave 0600. Devices and other
    // non-regular files keep theirs, and a failed fchmod does not stop the open.
    struct stat info {};
    if (mode != Mode::read && ::fstat(handle_, &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        (void)::fchmod(handle_, info.st_mode & S_IRWXU);
}

std::size_t RandomAccessFile::read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle_, out + done, count - done);
        if (n < 0) {
            // A signal arrived before any byte was moved, so the same piece is asked for again.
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
        // pread leaves the file position alone, so these reads can be mixed with read() and made
        // by several threads on one handle.
        const ssize_t n = ::pread(handle_, out + done, count - done, static_cast<off_t>(offset + done));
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
        const ssize_t n = ::write(handle_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Write failed");
        }
        // The system may take fewer bytes than asked; the next turn goes on behind them. When a
        // later turn fails, the bytes already taken stay in the file, so a throw does not mean
        // that nothing was written.
        done += static_cast<std::size_t>(n);
    }
}

void RandomAccessFile::setPosition(std::int64_t position) {
    if (::lseek(handle_, static_cast<off_t>(position), SEEK_SET) < 0) fail("Seek failed");
}

std::int64_t RandomAccessFile::position() const {
    const off_t p = ::lseek(handle_, 0, SEEK_CUR);
    if (p < 0) fail("Seek failed");
    return p;
}

std::int64_t RandomAccessFile::length() const {
    struct stat st {};
    if (::fstat(handle_, &st) != 0) fail("Cannot read file length");
    return st.st_size;
}

// ftruncate does not move the file position. Outside append mode, a caller standing beyond the new
// end has to call setPosition before writing, or the gap reads as zeros.
void RandomAccessFile::truncate(std::int64_t length) {
    int rc;
    do {
        rc = ::ftruncate(handle_, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Truncate failed");
}

void RandomAccessFile::flush() {
    int rc;
    do {
        // fdatasync writes the data and the metadata needed to read it back, such as a changed
        // file size, but may leave out timestamps.
        rc = ::fdatasync(handle_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Flush failed");
}

void RandomAccessFile::startWriteBack(std::int64_t offset, std::int64_t length) noexcept {
#if defined(__linux__)
    // Its own failure needs no report: the bytes are still written back by the next flush,
    // which gives the disk's verdict on them.
    static_cast<void>(::sync_file_range(handle_, static_cast<off_t>(offset), static_cast<off_t>(length),
                                        SYNC_FILE_RANGE_WRITE));
#else
    static_cast<void>(offset);
    static_cast<void>(length);
#endif
}

// LOCK_NB makes a lock held elsewhere an immediate error instead of a wait. flock is advisory: it
// stops only those who ask for the lock too. It belongs to the open file, so closing the
// descriptor releases it unless a duplicate is still open.
void RandomAccessFile::lockExclusive() {
    int rc;
    do {
        rc = ::flock(handle_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) fail("Cannot lock file");
}

// Device and inode together identify a file whatever its name. stat follows symbolic links, so a
// link to the open file counts as the same; a path that cannot be looked up gives false.
bool RandomAccessFile::isSameFileAs(const std::string& path) const {
    struct stat mine {
    }, theirs{};
    if (::fstat(handle_, &mine) != 0 || ::stat(path.c_str(), &theirs) != 0) return false;
    return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

void RandomAccessFile::close() {
    if (handle_ < 0) return;
    const int fd = handle_;
    handle_ = invalidHandle;
    // EINTR is neither retried nor reported: on Linux the descriptor is already released by then,
    // and a retry could close one that another thread has just been given.
    if (::close(fd) != 0 && errno != EINTR) fail("Close failed");
}

#endif

namespace fs_util {

// The copy into a u8string makes the path decode the bytes as UTF-8; on Windows a plain narrow
// string would be read in the system's code page.
std::filesystem::path toPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool exists(const std::string& path) {
    return std::filesystem::exists(toPath(path));
}

// A file that is not there is no error; other failures throw std::filesystem::filesystem_error.
void remove(const std::string& path) {
    std::filesystem::remove(toPath(path));
}

// An existing file at the target is replaced.
void rename(const std::string& from, const std::string& to) {
    std::filesystem::rename(toPath(from), toPath(to));
}

void createDirectories(const std::string& path) {
    std::filesystem::create_directories(toPath(path));
}

// Flushing a file does not by itself make its name durable. After a file is created or renamed,
// its folder has to be synced as well, or the new name may be lost in a power failure.
void syncFolderOf(const std::string& filePath) {
#if defined(_WIN32)
    // NTFS journals names itself; a folder cannot be flushed through the usual handles.
    static_cast<void>(filePath);
#else
    std::string folder = toPath(filePath).parent_path().string();
    // A bare file name has no parent path, so the current folder is the one to sync.
    if (folder.empty()) folder = ".";
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(),
                                "Cannot open folder, path = '" + folder + "'");
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // Saved at once, because the close that follows may overwrite errno.
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is no failure of the write.
    if (rc != 0 && err != EINVAL && err != EROFS)
        throw std::system_error(err, std::generic_category(), "Folder sync failed, path = '" + folder + "'");
#endif
}

// The separator is added without a look at the end of `directory`: "a/" and "b" give "a//b" on
// POSIX. trimTrailingSeparator avoids the doubling.
std::string join(const std::string& directory, const std::string& fileName) {
    return directory + static_cast<char>(std::filesystem::path::preferred_separator) + fileName;
}

std::string trimTrailingSeparator(std::string directory) {
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    // The size check keeps the root "/" whole and stops back() from being called on an empty
    // string. Only one separator is removed, so "a//" becomes "a/".
    if (directory.size() > 1 && directory.back() == sep) directory.pop_back();
    return directory;
}

}  // namespace fs_util

}  // namespace murv
