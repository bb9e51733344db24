#pragma once

// What the disk itself takes for a bulk write: the benchmarks put a store's synced write beside
// writing the same number of bytes to a new file in the same folder and handing them to the disk
// with fdatasync, in 1 MiB writes (what `dd bs=1M conv=fdatasync` does).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Seconds from the first write to the end of the fdatasync; the file is removed afterwards.
inline double syncedDiskWrite(const std::filesystem::path& folder, std::int64_t bytes) {
    const std::string path = (folder / "synced_disk_write.bin").string();
    std::vector<char> chunk(std::size_t(1) << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t left = bytes; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, std::int64_t(chunk.size())));
        if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) std::abort();
        left -= static_cast<std::int64_t>(n);
    }
    if (::fdatasync(fd) != 0) std::abort();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    std::filesystem::remove(path);
    return seconds;
}

// Bytes of every file under a folder.
inline std::int64_t folderBytes(const std::filesystem::path& folder) {
    std::int64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += static_cast<std::int64_t>(entry.file_size());
    return total;
}

}  // namespace bench
