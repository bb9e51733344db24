#pragma once

#include <QFuture>
#include <QStringList>
#include <atomic>
#include <memory>

namespace davo {

// Hands files that are being appended to over to the disk on a thread of its own, so that the
// flush that makes them durable at the end finds little left to write and the writer never waits
// for the disk in between. Only a head start: a sync that fails or cannot open its file is
// ignored, and durability still comes from the writer's own flush. A file replaced meanwhile is
// only synced in vain; the destructor waits for a sync under way.
class BackgroundFileSync {
public:
    explicit BackgroundFileSync(const QStringList& paths);
    ~BackgroundFileSync();
    BackgroundFileSync(const BackgroundFileSync&) = delete;
    BackgroundFileSync& operator=(const BackgroundFileSync&) = delete;

    // More bytes went to the files: a sync starts unless one is already waiting to start.
    void written();
    // Finishes once the syncs asked for so far have ended.
    QFuture<void> settled() const { return last_; }

private:
    struct Files;
    std::shared_ptr<Files> files_;
    QFuture<void> last_;
};

}  // namespace davo
