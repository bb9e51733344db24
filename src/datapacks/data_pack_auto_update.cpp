/*
 * Decides whether the last fetched manifest is installed at once, held until the user agrees, or
 * left alone. run() passes it through applyPolicy(), which ends in install() or fills held_; the
 * user then answers through installPending() or skipPending(). The choices and the last attempt
 * are stored in the meta box, while held_ and installing_ live only in memory. changed() tells
 * listeners to read the state again.
 */
#include "datapacks/data_pack_auto_update.h"

#include <memory>

#include "accounts/auth_controller.h"
#include "core/box_store.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/remote_notice_service.h"
#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const QString kEnabled = QStringLiteral("autoUpdateEnabled");
const QString kSkipped = QStringLiteral("autoUpdateSkippedVersion");
const QString kAttemptAt = QStringLiteral("autoUpdateAttemptAt");
const QString kAttemptVersion = QStringLiteral("autoUpdateAttemptVersion");
constexpr qint64 kRetryAfterMs = 86400000;

std::unique_ptr<DataPackAutoUpdate>& storage() {
    static std::unique_ptr<DataPackAutoUpdate> service;
    return service;
}

}  // namespace

DataPackAutoUpdate& DataPackAutoUpdate::instance() {
    if (!storage()) storage().reset(new DataPackAutoUpdate());
    return *storage();
}

// References taken from instance() before this are invalid afterwards; the next call creates a new
// service.
void DataPackAutoUpdate::resetForTests() {
    storage().reset();
}

// A missing box or an entry that is not a boolean counts as switched on.
bool DataPackAutoUpdate::enabled() const {
    const DataBox* box = dataPackMeta();
    if (!box) return true;
    const QVariant v = box->get(kEnabled);
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

QCoro::Task<void> DataPackAutoUpdate::setEnabled(bool value) {
    // The write comes first: if it throws, the held update stays and no listener is told.
    if (DataBox* box = dataPackMeta()) box->put(kEnabled, value);
    if (!value) held_.reset();
    Q_EMIT changed();
    co_return;
}

void DataPackAutoUpdate::setConnectionProbe(ConnectionProbe probe) {
    probe_ = std::move(probe);
}

void DataPackAutoUpdate::setPublisherCheck(std::function<bool()> check) {
    publisher_ = std::move(check);
}

QCoro::Task<ConnectionKind> DataPackAutoUpdate::probeConnection() {
    if (probe_) co_return co_await probe_();
    co_return ConnectionKind::unmetered;
}

// Gives the size of the delta from the installed version if the manifest has one, else that of the
// full pack. The result can therefore change after an install.
qint64 DataPackAutoUpdate::downloadBytes(const DataPackManifest& manifest) const {
    if (const std::optional<DataPackDelta> delta =
            manifest.deltaFor(DataPackService::instance().installedVersion()))
        return delta->bytes;
    return manifest.bytes;
}

QCoro::Task<void> DataPackAutoUpdate::run() {
    try {
        const std::optional<DataPackManifest> last = DataPackService::instance().lastRemoteManifest();
        QCoro::Task<void> policy = applyPolicy(last);
        co_await std::move(policy);
    } catch (...) {
        // The automatic update never disturbs the user.
    }
}

QCoro::Task<void> DataPackAutoUpdate::applyPolicy(std::optional<DataPackManifest> manifest) {
    if (!dataPackMeta() || !manifest || installing_) co_return;
    DataPackService& packs = DataPackService::instance();
    // A first pack comes only from the first-run screen or by hand; a publisher's local edits
    // are never overwritten.
    const bool publisher = publisher_ ? publisher_() : AuthController::instance().canPublish();
    if (!enabled() || !packs.hasPackData() || publisher) co_return;
    if (!isNewerDataPackVersion(manifest->version, packs.installedVersion())) {
        // The installed pack has caught up, so an update still held is obsolete.
        if (held_) {
            held_.reset();
            Q_EMIT changed();
        }
        co_return;
    }
    bool ask = false;
    // Exactly 2097152 bytes still installs without asking. The connection is probed only above
    // that.
    if (downloadBytes(*manifest) > kAskAbove) {
        const ConnectionKind connection = co_await probeConnection();
        ask = connection != ConnectionKind::unmetered;
    }
    if (ask) {
        DataBox* box = dataPackMeta();
        // A skipped version is not offered again, but a different one is. The skip matters only
        // here, so on an unmetered connection the version still installs.
        if (box && storedText(*box, kSkipped) != manifest->version) {
            held_ = manifest;
            Q_EMIT changed();
        }
        co_return;
    }
    // Fetched afresh because the probe may have suspended this coroutine, and the box may be gone
    // by now.
    DataBox* box = dataPackMeta();
    if (!box) co_return;
    const std::optional<QString> attemptText = storedText(*box, kAttemptAt);
    const QDateTime attemptAt =
        attemptText ? QDateTime::fromString(*attemptText, Qt::ISODateWithMs) : QDateTime();
    // Only the same version has to wait: one tried at 09:00 is held off until 09:00 the next day,
    // while another version goes ahead at once. A missing or unreadable time does not block.
    if (attemptAt.isValid() && storedText(*box, kAttemptVersion) == manifest->version &&
        attemptAt.msecsTo(Clock::now()) < kRetryAfterMs)
        co_return;
    // Stored before the install starts, so an attempt that fails or is cut off by the program
    // ending still counts.
    box->put(kAttemptAt, Clock::now().toString(Qt::ISODateWithMs));
    box->put(kAttemptVersion, manifest->version);
    QCoro::Task<bool> attempt = install(*manifest);
    co_await std::move(attempt);
}

// Takes the manifest by value because held_ may be cleared while the download is suspended.
QCoro::Task<bool> DataPackAutoUpdate::install(DataPackManifest manifest) {
    // Set before the first suspension so that applyPolicy() and installPending() turn away a
    // second install meanwhile.
    installing_ = true;
    Q_EMIT changed();
    bool ok = false;
    try {
        DataPackService& packs = DataPackService::instance();
        const QString address = packs.remoteManifestUrl();
        QCoro::Task<DataPackInstallSummary> job = packs.downloadAndInstall(address, manifest);
        co_await std::move(job);
        ok = true;
    } catch (...) {
        // Dropped: a failed automatic install shows nothing and waits 24 hours for this version.
    }
    // After a failure held_ stays, so the user can try the same update again.
    if (ok) {
        held_.reset();
        RemoteNoticeService::instance().notify();
    }
    installing_ = false;
    Q_EMIT changed();
    co_return ok;
}

std::optional<PendingDataPackUpdate> DataPackAutoUpdate::pending() const {
    const DataPackService& packs = DataPackService::instance();
    // The version is compared again because the pack may have been updated another way since the
    // update was held.
    if (!held_ || !packs.hasPackData() || !isNewerDataPackVersion(held_->version, packs.installedVersion()))
        return std::nullopt;
    return PendingDataPackUpdate{downloadBytes(*held_), held_->version};
}

// The user's own request neither checks nor records the attempt time, so it is not bound by the
// 24-hour wait.
QCoro::Task<bool> DataPackAutoUpdate::installPending() {
    if (!held_ || installing_) co_return false;
    QCoro::Task<bool> attempt = install(*held_);
    co_return co_await std::move(attempt);
}

QCoro::Task<void> DataPackAutoUpdate::skipPending() {
    if (!held_) co_return;
    // Must come before the reset, since the version is read from held_.
    if (DataBox* box = dataPackMeta()) box->put(kSkipped, held_->version);
    held_.reset();
    Q_EMIT changed();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { DataPackAutoUpdate::resetForTests(); });
}  // namespace

}  // namespace davo
