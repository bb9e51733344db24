#include "utils/work_lanes.h"

#if defined(__unix__)
#include <pthread.h>
#endif

#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "utils/platform/thread_priority.h"

namespace davo {

WorkStartError::WorkStartError()
    : std::runtime_error(
          "İşlem başlatılamadı: sistem yeni bir iş parçacığına yer bırakmadı (bellek ya da sınır dolu "
          "olabilir). Biraz sonra yeniden deneyin.") {}

namespace {

using Clock = std::chrono::steady_clock;
using Task = std::function<void()>;

// A task and what runs once its thread is back among the lane's idle ones: a caller woken by the
// second can hand the lane its next task at once without the lane starting a thread for it.
struct Entry {
    Task task;
    Task then;
};

std::atomic<int> failStarts{0};
// Set once the lanes have been taken down at exit: what comes after runs in place.
std::atomic<bool> lanesGone{false};
thread_local const void* laneOfThread = nullptr;

void runGuarded(const Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        qWarning("Arka plan işi hata verdi: %s", e.what());
    } catch (...) {
        qWarning("Arka plan işi hata verdi");
    }
}

void runInPlace(const Entry& entry) {
    runGuarded(entry.task);
    if (entry.then) runGuarded(entry.then);
}

// One lane: a queue, the kept threads that take from it, and the work due later.
class Lane {
public:
    Lane(WorkLane kind, int cap) : kind_(kind), cap_(cap) {}
    ~Lane() { stop(); }

    WorkLane kind() const { return kind_; }

    void post(Entry entry) {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            queued_.push_back(std::move(entry));
            if (wakeIdleLocked()) return;
            if (count_ < cap_ && startThreadLocked()) return;
            if (count_ > 0) return;  // a busy thread takes it when free
            // No thread at all: done here rather than never.
            entry = std::move(queued_.back());
            queued_.pop_back();
        }
        lock.unlock();
        runInPlace(entry);
    }

    void postAfter(Clock::duration delay, Task task) {
        std::unique_lock lock(mutex_);
        if (stopping_) return;
        later_.emplace(Clock::now() + delay, Entry{std::move(task), {}});
        // An idle thread waits afresh until the earliest due; with none idle, one is started.
        if (!wakeIdleLocked() && count_ < cap_) (void)startThreadLocked();
    }

    bool startNow(Entry entry) {
        std::unique_lock lock(mutex_);
        if (stopping_) return false;
        now_.push_back(std::move(entry));
        if (wakeIdleLocked() || startThreadLocked()) return true;
        now_.pop_back();
        return false;
    }

    void waitForIdle() {
        std::unique_lock lock(mutex_);
        rest_.wait(lock, [this] { return stopping_ || (busy_ == 0 && now_.empty() && queued_.empty()); });
    }

    int threadCount() {
        std::lock_guard lock(mutex_);
        return count_;
    }

    void stop() {
        std::vector<std::thread> threads;
        std::deque<Entry> dropped;
        std::multimap<Clock::time_point, Entry> droppedLater;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
            dropped.swap(queued_);
            droppedLater.swap(later_);
            wake_.notify_all();
            rest_.notify_all();
        }
        for (std::thread& t : threads) t.join();
    }

    // In a child forked from the program only the forking thread goes on: the others, and what a
    // lock of theirs held, are forgotten, and the lane starts again empty.
    void forgetAfterFork() {
        new (&mutex_) std::mutex;
        new (&wake_) std::condition_variable;
        new (&rest_) std::condition_variable;
        (void)new std::vector<std::thread>(std::move(threads_));
        (void)new std::deque<Entry>(std::move(queued_));
        (void)new std::deque<Entry>(std::move(now_));
        (void)new std::multimap<Clock::time_point, Entry>(std::move(later_));
        threads_.clear();
        queued_.clear();
        now_.clear();
        later_.clear();
        count_ = idle_ = wakes_ = busy_ = 0;
    }

private:
    // Hands one idle thread a turn, if there is one.
    bool wakeIdleLocked() {
        if (idle_ == 0) return false;
        --idle_;
        ++wakes_;
        wake_.notify_one();
        return true;
    }

    bool startThreadLocked() {
        if (failStarts.load() > 0 && failStarts.fetch_sub(1) > 0) return false;
        try {
            threads_.emplace_back([this] { loop(); });
        } catch (const std::exception& e) {
            qWarning("İş parçacığı başlatılamadı: %s", e.what());
            return false;
        }
        ++count_;
        return true;
    }

    void loop() {
        laneOfThread = this;
        if (kind_ == WorkLane::background)
            markBackgroundThread();
        else
            markUserWorkThread();
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Work come due goes ahead of the queue, earliest first.
            auto at = queued_.begin();
            int cameDue = 0;
            for (auto due = later_.begin(); due != later_.end() && due->first <= Clock::now();
                 due = later_.erase(due), ++cameDue)
                at = std::next(queued_.insert(at, std::move(due->second)));
            // This thread takes one; idle ones the others.
            for (int i = 1; i < cameDue && wakeIdleLocked(); ++i) {
            }
            Entry entry;
            if (!now_.empty()) {
                entry = std::move(now_.front());
                now_.pop_front();
            } else if (!queued_.empty()) {
                entry = std::move(queued_.front());
                queued_.pop_front();
            } else {
                ++idle_;
                const auto woken = [this] { return wakes_ > 0 || stopping_; };
                if (later_.empty()) {
                    wake_.wait(lock, woken);
                } else {
                    const Clock::time_point due = later_.begin()->first;  // the entry may go meanwhile
                    wake_.wait_until(lock, due, woken);
                }
                // A thread handed a turn was taken off the idle count by the hand; one whose wait
                // ran out takes itself off.
                if (wakes_ > 0)
                    --wakes_;
                else
                    --idle_;
                continue;
            }
            ++busy_;
            lock.unlock();
            runGuarded(entry.task);
            entry.task = nullptr;  // what the task held is freed here, off the caller's thread
            lock.lock();
            --busy_;
            if (busy_ == 0 && now_.empty() && queued_.empty()) rest_.notify_all();
            if (entry.then) {
                // Idle while the caller hears of it, then back as if woken.
                ++idle_;
                lock.unlock();
                runGuarded(entry.then);
                entry.then = nullptr;
                lock.lock();
                if (wakes_ > 0)
                    --wakes_;
                else
                    --idle_;
            }
        }
    }

    const WorkLane kind_;
    const int cap_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable rest_;
    std::vector<std::thread> threads_;
    std::deque<Entry> now_;
    std::deque<Entry> queued_;
    std::multimap<Clock::time_point, Entry> later_;
    int count_ = 0;
    int idle_ = 0;
    int wakes_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
};

int laneCap() {
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

struct Lanes {
    Lane user{WorkLane::user, laneCap()};
    Lane background{WorkLane::background, laneCap()};

    Lanes() {
#if defined(__unix__)
        pthread_atfork(nullptr, nullptr, [] {
            Lanes& l = lanes();
            l.user.forgetAfterFork();
            l.background.forgetAfterFork();
        });
#endif
    }
    // User work ends first: while it ends it may still hand background work pieces.
    ~Lanes() {
        user.stop();
        background.stop();
        lanesGone = true;
    }

    static Lanes& lanes() {
        static Lanes all;
        return all;
    }
};

Lane& lane(WorkLane which) {
    Lanes& all = Lanes::lanes();
    return which == WorkLane::background ? all.background : all.user;
}

}  // namespace

WorkLane currentWorkLane() {
    if (laneOfThread) return static_cast<const Lane*>(laneOfThread)->kind();
    return isBackgroundThread() ? WorkLane::background : WorkLane::user;
}

void postWork(WorkLane which, std::function<void()> task, std::function<void()> then) {
    Entry entry{std::move(task), std::move(then)};
    if (lanesGone)
        runInPlace(entry);
    else
        lane(which).post(std::move(entry));
}

void postWorkAfter(WorkLane which, std::chrono::milliseconds delay, std::function<void()> task) {
    if (!lanesGone) lane(which).postAfter(delay, std::move(task));
}

bool startWorkNow(WorkLane which, std::function<void()> task, std::function<void()> then) {
    return !lanesGone && lane(which).startNow(Entry{std::move(task), std::move(then)});
}

void waitForIdleWork() {
    // Twice round: user work may queue background work and the other way.
    for (int pass = 0; pass < 2 && !lanesGone; ++pass) {
        lane(WorkLane::user).waitForIdle();
        lane(WorkLane::background).waitForIdle();
    }
}

int workThreadCount(WorkLane which) {
    return lanesGone ? 0 : lane(which).threadCount();
}

void failWorkThreadStartsForTests(int count) {
    failStarts.store(count);
}

// ---------------------------------------------------------------------------------------------

struct WorkSequence::State {
    WorkLane lane;
    std::mutex mutex;
    std::deque<Task> tasks;
    bool draining = false;

    void drain() {
        for (;;) {
            Task task;
            {
                std::lock_guard lock(mutex);
                if (tasks.empty()) {
                    draining = false;
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            runGuarded(task);
        }
    }
};

WorkSequence::WorkSequence(WorkLane lane) : state_(std::make_shared<State>()) {
    state_->lane = lane;
}

void WorkSequence::post(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        if (state_->draining) return;
        state_->draining = true;
    }
    const auto drain = [state = state_] { state->drain(); };
    // Without a thread of its own, the sequence waits its turn in the lane's queue.
    if (!startWorkNow(state_->lane, drain)) postWork(state_->lane, drain);
}

// ---------------------------------------------------------------------------------------------

struct WorkBeside::State {
    Task task;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::exception_ptr error;
};

WorkBeside::WorkBeside(std::function<void()> task) : state_(std::make_shared<State>()) {
    state_->task = std::move(task);
    const bool started = startWorkNow(
        currentWorkLane(),
        [state = state_] {
            try {
                state->task();
            } catch (...) {
                state->error = std::current_exception();
            }
            state->task = nullptr;
        },
        [state = state_] {
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->changed.notify_all();
        });
    if (!started) {
        state_.reset();
        throw WorkStartError();
    }
}

WorkBeside::~WorkBeside() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->done; });
}

void WorkBeside::join() {
    {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->done; });
    }
    if (std::exception_ptr error = std::exchange(state_->error, nullptr)) std::rethrow_exception(error);
}

}  // namespace davo
