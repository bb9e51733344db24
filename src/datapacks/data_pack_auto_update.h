#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "datapacks/data_pack_manifest.h"

namespace davo {

// An update held back until the user agrees (large download on a metered connection).
struct PendingDataPackUpdate {
    qint64 sizeBytes = 0;
    QString version;
};

// The class of the network connection; everything but unmetered counts as metered.
enum class ConnectionKind { unmetered, metered };

// Installs a newer data pack by itself after start-up, from the manifest the data-pack service
// fetched last: small updates (at most 2 MiB) and any update on an unmetered connection at once,
// a large one on a metered connection only after the user agreed. Each version is tried at most
// once in 24 hours. Entries of "data_pack_meta": "autoUpdateEnabled" (default true),
// "autoUpdateSkippedVersion", "autoUpdateAttemptAt" (ISO-8601 local), "autoUpdateAttemptVersion".
class DataPackAutoUpdate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kAskAbove = 2097152;

    static DataPackAutoUpdate& instance();
    // Tests: a new service (nothing held back, the default probe).
    static void resetForTests();

    bool enabled() const;
    // A failed write of the box is thrown; switching off drops the held-back update.
    QCoro::Task<void> setEnabled(bool value);
    // Applies the policy to the data-pack service's last manifest; never fails.
    QCoro::Task<void> run();
    std::optional<PendingDataPackUpdate> pending() const;
    // False at once when nothing is held back or an install runs; else whether it succeeded.
    QCoro::Task<bool> installPending();
    QCoro::Task<void> skipPending();
    bool isBusy() const { return installing_; }

    // Tells how the device is connected. The default answers unmetered: no platform seam reports
    // metered connections yet.
    using ConnectionProbe = std::function<QCoro::Task<ConnectionKind>()>;
    QCoro::Task<ConnectionKind> probeConnection();
    void setConnectionProbe(ConnectionProbe probe);
    // Whether the logged-in account may publish content (its local edits are never overwritten).
    void setPublisherCheck(std::function<bool()> check);

Q_SIGNALS:
    void changed();

private:
    DataPackAutoUpdate() = default;
    QCoro::Task<void> applyPolicy(std::optional<DataPackManifest> manifest);
    QCoro::Task<bool> install(DataPackManifest manifest);
    qint64 downloadBytes(const DataPackManifest& manifest) const;

    bool installing_ = false;
    std::optional<DataPackManifest> held_;
    ConnectionProbe probe_;
    std::function<bool()> publisher_;
};

}  // namespace davo
