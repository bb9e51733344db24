#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "datapacks/data_pack_version.h"

namespace davo {

// The hint that a newer program version exists, or that this one is no longer supported.
struct AppUpdateNotice {
    std::optional<QString> latestVersion;
    bool unsupported = false;
    std::optional<QString> url;
};

// Notices and hints of the publisher's remote manifest. No remote manifest address exists yet,
// so there is nothing to fetch, and so no notice, newer pack or newer version to announce.
class RemoteNoticeService {
public:
    static void refresh() {}
    static QList<DataPackAnnouncement> notices() { return {}; }
    static std::optional<QString> availableVersion() { return std::nullopt; }
    static std::optional<AppUpdateNotice> appUpdate() { return std::nullopt; }
    static void dismiss(const QString&) {}
};

}  // namespace davo
