#pragma once

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace davo {

// What backups and restores share while they run: their work folders, turns for the event loop and
// the rule that only one of them runs at a time.

// Hands the UI thread back to the event loop once a job has held it for a slice.
class UiTurn {
public:
    UiTurn() { slice_.start(); }
    bool due() const { return slice_.elapsed() >= 8; }
    QCoro::Task<void> take();

private:
    QElapsedTimer slice_;
};

// A folder of its own under the temporary folder ("<prefix>" and a random suffix), removed with its
// content when the returned object goes; a failure to remove it is ignored.
std::unique_ptr<QTemporaryDir> makeBackupWorkFolder(const QString& prefix);

// Removes a folder with its content; a failure of the file system is ignored.
void deleteQuietly(const QString& folder);

// The full-box section does not queue one asynchronous job behind another, so a backup and a
// restore take turns here: a second one waits until the running one has finished.
class BackupJobTurn {
public:
    BackupJobTurn(const BackupJobTurn&) = delete;
    BackupJobTurn& operator=(const BackupJobTurn&) = delete;
    BackupJobTurn(BackupJobTurn&& other) noexcept : held_(other.held_) { other.held_ = false; }
    ~BackupJobTurn();

    // Waits for the running job, if any, and takes the turn.
    static QCoro::Task<BackupJobTurn> take();
    static bool busy();

private:
    BackupJobTurn() = default;
    bool held_ = true;
};

namespace detail {
class BackupJobSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};
}  // namespace detail

}  // namespace davo
