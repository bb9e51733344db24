#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "core/box_store.h"

namespace davo {

// The box behind one in-memory store and the store's life around it: unreleased (the box that
// start-up opened is used directly), released (memory copy, writes through a lazily opened box)
// and, any number of times, a full-box section for a bulk job.
class StoreBoxHandle {
public:
    StoreBoxHandle(QString boxName, CompactionStrategy rule);

    const QString& boxName() const { return name_; }
    bool isReleased() const { return released_; }
    bool inSection() const { return fullBox_; }
    bool servesFromMemory() const { return released_ && !fullBox_; }

    // Once, when the box is open: load(box), mark released, close the box. While a job runs on
    // the open box unreleased (a section entered before the release) the release waits for its
    // end, so that the box is not closed under the job.
    void release(const std::function<void(DataBox&)>& load);

    // The box a write or read goes to: the lazy box (opened on first use and kept) while serving
    // from memory, else the open box by name.
    DataBox& target();
    // Closes the lazy box when one is held; the next write opens it again.
    void dropLazy();

    // Runs the job at once when unreleased or already in a section. Otherwise closes the lazy
    // box, opens the box whole, marks the section, runs the job and in every case reload(box),
    // unmarks and closes. The job's error wins over one of reload; an opening error ends the
    // section before the job runs.
    void section(const std::function<void()>& job, const std::function<void(DataBox&)>& reload,
                 const std::function<void()>& onEnter = {});

    // The two halves of section() for a job that runs asynchronously in between. enterSection
    // gives false when the job is simply to run (unreleased or already in a section); then
    // leaveSection must be given false as well and only passes the job's error on. Otherwise
    // leaveSection reloads, unmarks, closes and rethrows the job's error, else the reload's.
    bool enterSection(const std::function<void()>& onEnter = {});
    void leaveSection(bool entered, const std::function<void(DataBox&)>& reload, std::exception_ptr jobError);

    void reset();

private:
    DataBox* openFullBox() const;

    QString name_;
    CompactionStrategy rule_;
    bool released_ = false;
    bool fullBox_ = false;
    bool lazyHeld_ = false;
    int unreleasedJobs_ = 0;  // sections running on the box start-up opened
    std::function<void(DataBox&)> pendingLoad_;
};

}  // namespace davo
