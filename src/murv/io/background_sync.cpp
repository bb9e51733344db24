#include "murv/io/background_sync.h"

#include "murv/io/random_access_file.h"

namespace murv {

namespace {

// Bytes started on their way to the disk at a time.
constexpr std::int64_t writeBackPiece = 1 << 20;

}  // namespace

BackgroundSync::BackgroundSync(RandomAccessFile& file, std::int64_t from)
    : file_(file), written_(from), started_(from), thread_([this] { run(); }) {}

BackgroundSync::~BackgroundSync() {
    finish();
}

void BackgroundSync::written(std::size_t count) {
    written_ += static_cast<std::int64_t>(count);
    // Started here, the bytes travel to the disk while a sync still waits for it to confirm the
    // ones before them, and the next sync mostly only has to confirm them. Bytes that could not
    // be started here are written by that sync all the same.
    if (written_ - started_ >= writeBackPiece) {
        file_.startWriteBack(started_, written_ - started_);
        started_ = written_;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        // While a sync runs, the thread looks for more on its own when it ends; waking a
        // sleeping thread costs the writer more than the flag does.
        wake = waiting_;
    }
    if (wake) wake_.notify_one();
}

std::exception_ptr BackgroundSync::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
}

void BackgroundSync::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        waiting_ = true;
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        waiting_ = false;
        // After a failure the disk has said no: the caller hears of it and syncs again itself.
        if (!pending_ || error_) return;
        pending_ = false;
        lock.unlock();
        std::exception_ptr failure;
        try {
            file_.flush();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) error_ = failure;
    }
}

}  // namespace murv
