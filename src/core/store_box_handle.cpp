#include "core/store_box_handle.h"

#include <exception>

#include "core/platform_errors.h"
#include "murv/util/murv_error.h"

namespace davo {

StoreBoxHandle::StoreBoxHandle(QString boxName, CompactionStrategy rule)
    : name_(std::move(boxName)), rule_(std::move(rule)) {}

void StoreBoxHandle::release(const std::function<void(DataBox&)>& load) {
    if (released_ || !BoxStore::isBoxOpen(name_)) return;
    if (unreleasedJobs_ > 0) {
        pendingLoad_ = load;
        return;
    }
    pendingLoad_ = nullptr;
    DataBox& box = BoxStore::box(name_);
    load(box);
    released_ = true;
    box.close();
}

DataBox& StoreBoxHandle::target() {
    if (!servesFromMemory()) return BoxStore::box(name_);
    // Looked up by name each time so a handle never outlives its box.
    if (lazyHeld_ && BoxStore::isBoxOpen(name_)) return BoxStore::lazyBox(name_);
    DataBox& box = BoxStore::openLazyBox(name_, rule_);
    lazyHeld_ = true;
    return box;
}

void StoreBoxHandle::dropLazy() {
    if (!lazyHeld_) return;
    lazyHeld_ = false;
    if (BoxStore::isBoxOpen(name_)) BoxStore::lazyBox(name_).close();
}

void StoreBoxHandle::section(const std::function<void()>& job, const std::function<void(DataBox&)>& reload,
                             const std::function<void()>& onEnter) {
    if (!servesFromMemory()) {
        enterSection();
        std::exception_ptr jobError;
        try {
            job();
        } catch (...) {
            jobError = std::current_exception();
        }
        leaveSection(false, reload, jobError);
        return;
    }
    const bool entered = enterSection();
    std::exception_ptr jobError;
    try {
        if (onEnter) onEnter();
        job();
    } catch (...) {
        jobError = std::current_exception();
    }
    leaveSection(entered, reload, jobError);
}

bool StoreBoxHandle::enterSection(const std::function<void()>& onEnter) {
    if (!servesFromMemory()) {
        if (!released_) ++unreleasedJobs_;
        return false;
    }
    dropLazy();
    BoxOpenOptions options;
    options.compactionStrategy = rule_;
    BoxStore::openBox(name_, options);
    fullBox_ = true;
    if (onEnter) {
        try {
            onEnter();
        } catch (...) {
            leaveSection(
                true, [](DataBox&) {}, std::current_exception());
        }
    }
    return true;
}

void StoreBoxHandle::leaveSection(bool entered, const std::function<void(DataBox&)>& reload,
                                  std::exception_ptr jobError) {
    if (!entered) {
        // A release asked for while the job ran takes place now. Its failure is not the job's:
        // it is reported, and the store goes on reading the open box.
        if (!released_ && unreleasedJobs_ > 0 && --unreleasedJobs_ == 0 && pendingLoad_) {
            const std::function<void(DataBox&)> load = std::move(pendingLoad_);
            pendingLoad_ = nullptr;
            PlatformErrors::runGuarded(name_ + QStringLiteral(".release"), [&] { release(load); });
        }
        if (jobError) std::rethrow_exception(jobError);
        return;
    }
    std::exception_ptr reloadError;
    try {
        // A job that replaced the box file has closed this handle and opened the box again;
        // memory follows what is open now, or the file when the job left the box closed.
        DataBox* current = openFullBox();
        if (!current) {
            BoxOpenOptions options;
            options.compactionStrategy = rule_;
            current = &BoxStore::openBox(name_, options);
        }
        reload(*current);
    } catch (...) {
        reloadError = std::current_exception();
    }
    fullBox_ = false;
    // The job may have closed the box itself (a restore replacing files).
    if (DataBox* open = openFullBox()) {
        try {
            open->close();
        } catch (...) {
            if (!reloadError) reloadError = std::current_exception();
        }
    }
    if (jobError) std::rethrow_exception(jobError);
    if (reloadError) std::rethrow_exception(reloadError);
}

DataBox* StoreBoxHandle::openFullBox() const {
    if (!BoxStore::isBoxOpen(name_)) return nullptr;
    try {
        return &BoxStore::box(name_);
    } catch (const murv::MurvError&) {
        return nullptr;  // open lazily
    }
}

void StoreBoxHandle::reset() {
    released_ = false;
    fullBox_ = false;
    lazyHeld_ = false;
    unreleasedJobs_ = 0;
    pendingLoad_ = nullptr;
}

}  // namespace davo
