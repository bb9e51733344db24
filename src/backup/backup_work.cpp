/*
 * Job turns rest on one process-wide flag: taking a turn sets it, and destroying the turn clears
 * it and emits a signal that wakes the waiting coroutines, which then test the flag again.
 */
#include "backup/backup_work.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <chrono>
#include <stdexcept>

#include "utils/platform/app_folders.h"

namespace davo {

namespace {
bool& running() {
    static bool flag = false;
    return flag;
}
detail::BackupJobSignal& signal() {
    static detail::BackupJobSignal s;
    return s;
}
}  // namespace

QCoro::Task<void> UiTurn::take() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    slice_.restart();
}

std::unique_ptr<QTemporaryDir> makeBackupWorkFolder(const QString& prefix) {
    auto dir = std::make_unique<QTemporaryDir>(
        QDir(AppFolders::temporary()).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!dir->isValid())
        throw std::runtime_error(
            QStringLiteral("Geçici klasör oluşturulamadı: %1").arg(dir->errorString()).toStdString());
    return dir;
}

void deleteQuietly(const QString& folder) {
    // QDir takes an empty path for the current directory, so without this test its content would
    // be deleted.
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

BackupJobTurn::~BackupJobTurn() {
    if (!held_) return;
    running() = false;
    Q_EMIT signal().released();
}

QCoro::Task<BackupJobTurn> BackupJobTurn::take() {
    while (running()) co_await qCoro(&signal(), &detail::BackupJobSignal::released);
    // No co_await lies between the last test and this line, so of several waiters woken on one
    // thread the first wins and the others wait on.
    running() = true;
    co_return BackupJobTurn();
}

bool BackupJobTurn::busy() {
    return running();
}

}  // namespace davo
