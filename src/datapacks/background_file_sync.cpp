#include "datapacks/background_file_sync.h"

#include <QFile>
#include <vector>

#include "utils/work_lanes.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace davo {

// Handles of their own on the files, kept open for the syncs.
struct BackgroundFileSync::Files {
#ifdef Q_OS_WIN
    std::vector<HANDLE> handles;
#else
    std::vector<int> handles;
#endif
    // A sync has been asked for and has not started yet: a further request joins it.
    std::atomic<bool> queued = false;

    explicit Files(const QStringList& paths) {
        for (const QString& path : paths) {
#ifdef Q_OS_WIN
            // FlushFileBuffers needs a handle that may write; nothing is written through it.
            HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) handles.push_back(h);
#else
            int fd = -1;
            do {
                fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            } while (fd < 0 && errno == EINTR);
            if (fd >= 0) handles.push_back(fd);
#endif
        }
    }
    ~Files() {
#ifdef Q_OS_WIN
        for (HANDLE h : handles) CloseHandle(h);
#else
        for (int fd : handles) ::close(fd);
#endif
    }

    void syncAll() {
        queued = false;
        for (const auto h : handles) {
#ifdef Q_OS_WIN
            FlushFileBuffers(h);
#elif defined(Q_OS_DARWIN)
            ::fsync(h);
#else
            ::fdatasync(h);
#endif
        }
    }
};

namespace {
// One after another, so syncs never pile up on the disk or take the decoding workers' threads.
WorkSequence& syncs() {
    static WorkSequence sequence(WorkLane::background);
    return sequence;
}
}  // namespace

BackgroundFileSync::BackgroundFileSync(const QStringList& paths) : files_(std::make_shared<Files>(paths)) {}

BackgroundFileSync::~BackgroundFileSync() {
    // Leaving early (a failed install): no handle stays open on the files after this.
    last_.waitForFinished();
}

void BackgroundFileSync::written() {
    if (files_->handles.empty() || files_->queued.exchange(true)) return;
    last_ = syncs().run([files = files_] { files->syncAll(); });
}

}  // namespace davo
