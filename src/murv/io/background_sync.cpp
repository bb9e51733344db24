#include "murv/io/background_sync.h"

#include "murv/io/random_access_file.h"

namespace murv {

BackgroundSync::BackgroundSync(RandomAccessFile& file) : file_(file), thread_([this] { run(); }) {}

BackgroundSync::~BackgroundSync() {
    finish();
}

void BackgroundSync::written() {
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
