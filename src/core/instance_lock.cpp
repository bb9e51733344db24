#include "core/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <memory>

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

}  // namespace

AlreadyRunningError::AlreadyRunningError()
    : std::runtime_error(
          "DAVO bu bilgisayarda zaten açık: veri klasörü başka bir DAVO penceresinde kullanılıyor.") {}

void InstanceLock::acquire(const QString& folder) {
    const QString path = QFileInfo(QDir(folder).filePath(QString::fromLatin1(kFileName))).absoluteFilePath();
    Held& h = held();
    if (h.lock && h.path == path) return;
    release();
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(path);
    // A holder that is gone (crashed, killed) is recognised by its process id, not by age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError) throw AlreadyRunningError();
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

}  // namespace davo
