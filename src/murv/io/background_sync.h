#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

namespace murv {

class RandomAccessFile;

// Hands a file's bytes to the disk on a thread of its own while more of them are still being
// written, so that a large batch is mostly on the disk by the time its writer is done. The file
// must outlive this object; its destructor waits for the sync under way.
class BackgroundSync {
public:
    // Bytes appended from `from` on are the ones handed on.
    BackgroundSync(RandomAccessFile& file, std::int64_t from);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // `count` more bytes went to the file: a sync that begins after this call covers them. Every
    // megabyte or so is also started on its way to the disk at once, on the caller's thread, so
    // that a sync finds it there already and only has to confirm it.
    void written(std::size_t count);
    // Lets the last sync asked for run to its end and stops the thread. Gives the first failure
    // of any sync (the bytes it covered may not be on the disk), or null.
    std::exception_ptr finish();

private:
    void run();

    RandomAccessFile& file_;
    std::int64_t written_;  // the file's end, and the end of the bytes started on their way
    std::int64_t started_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    bool waiting_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace murv
