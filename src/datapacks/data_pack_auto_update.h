#pragma once

#include <QString>
#include <optional>

namespace davo {

// An update held back until the user agrees (large download on a metered connection).
struct PendingDataPackUpdate {
    qint64 sizeBytes = 0;
    QString version;
};

// Automatic data-pack updates. Nothing is fetched yet, so there is no held update to install.
class DataPackAutoUpdate {
public:
    static void run() {}
    static bool isBusy() { return false; }
    static std::optional<PendingDataPackUpdate> pending() { return std::nullopt; }
    static bool installPending() { return false; }
    static void skipPending() {}
};

}  // namespace davo
