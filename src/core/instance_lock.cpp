#include "core/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <memory>

#include "utils/test_resets.h"

namespace davo {

namespace {

struct Held {
    QString path;
    std::unique_ptr<QLockFile> lock;
};

Held& held() {
    static Held h;
    return h;
}

std::function<qint64(const QString&)>& freeSpaceProbe() {
    static std::function<qint64(const QString&)> probe;
    return probe;
}

// -1 when the system cannot tell.
qint64 freeBytes(const QString& folder) {
    if (freeSpaceProbe()) return freeSpaceProbe()(folder);
    const QStorageInfo info(folder);
    return info.isValid() ? info.bytesAvailable() : -1;
}

bool diskFull(const QString& folder) {
    const qint64 free = freeBytes(folder);
    return free >= 0 && free < InstanceLock::kMinimumFreeBytes;
}

}  // namespace

AlreadyRunningError::AlreadyRunningError()
    : std::runtime_error(
          "DAVO bu bilgisayarda zaten açık: veri klasörü başka bir DAVO penceresinde kullanılıyor.") {}

DiskFullError::DiskFullError(const QString& folder)
    : std::runtime_error(QStringLiteral("Diskte yer kalmadı: DAVO veri klasörüne (%1) yazamıyor. Diskte yer "
                                        "açıp programı yeniden başlatın.")
                             .arg(QDir::toNativeSeparators(folder))
                             .toStdString()) {}

void InstanceLock::setFreeSpaceProbeForTests(std::function<qint64(const QString&)> probe) {
    freeSpaceProbe() = std::move(probe);
}

void InstanceLock::acquire(const QString& folder) {
    const QString path = QFileInfo(QDir(folder).filePath(QString::fromLatin1(kFileName))).absoluteFilePath();
    Held& h = held();
    if (h.lock && h.path == path) return;
    release();
    QDir().mkpath(folder);
    // Nothing of the start can be written on a full disk; said as such, not as some other error.
    if (diskFull(folder)) throw DiskFullError(folder);
    auto lock = std::make_unique<QLockFile>(path);
    // A holder that is gone (crashed, killed) is recognised by its process id, not by age.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        // A lock file without a readable owner (left empty when its writing failed, on a full
        // disk) is no copy of the program; a live holder keeps it locked, so this cannot take it.
        qint64 pid = 0;
        QString host;
        QString app;
        if (!lock->getLockInfo(&pid, &host, &app) && lock->removeStaleLockFile()) locked = lock->tryLock(0);
    }
    if (!locked) {
        if (lock->error() == QLockFile::LockFailedError) throw AlreadyRunningError();
        if (diskFull(folder)) throw DiskFullError(folder);
        throw std::runtime_error(QStringLiteral("Uygulama kilidi alınamadı (%1).")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    h.path = path;
    h.lock = std::move(lock);
}

void InstanceLock::release() {
    Held& h = held();
    if (h.lock) h.lock->unlock();
    h.lock.reset();
    h.path.clear();
}

namespace {
const TestResets::On kTestReset(ResetStage::Boxes, [] { InstanceLock::release(); });
}  // namespace

}  // namespace davo
