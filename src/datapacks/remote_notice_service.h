#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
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

// Notices, the offered pack version, agenda events and program-version hints of the publisher's
// remote manifest, cached in "data_pack_meta" so that every reader answers offline from the box:
//   "noticeCache"          JSON list of the notices      "noticeRemoteVersion"  offered pack version
//   "noticeEvents"         JSON list of agenda events    "noticeAppVersion", "noticeMinAppVersion",
//   "noticeAppUrl"         present only when named       "noticeCheckedAt"      ISO-8601 local time
//   "noticeDismissed"      ids closed by the user, oldest first, at most 200
// Nothing is read or written while the box is closed.
class RemoteNoticeService : public QObject {
    Q_OBJECT
public:
    static constexpr int kShown = 3;
    static constexpr int kMaxDismissed = 200;

    static RemoteNoticeService& instance();

    // Fetches the manifest (it becomes the data-pack service's last manifest) and rewrites the
    // cache. Never fails: a failure keeps the previous cache. Notifies in either case.
    QCoro::Task<void> refresh();
    // At most three, dated ones newest first, then undated ones; dismissed and expired ones left out.
    QList<DataPackAnnouncement> notices() const;
    QCoro::Task<void> dismiss(QString id);
    // The offered version when it is newer than the installed pack's; none before any pack.
    std::optional<QString> availableVersion() const;
    std::optional<AppUpdateNotice> appUpdate() const;
    std::optional<QString> remoteVersion() const;
    std::optional<QDateTime> checkedAt() const;

    // Tells the screens to read the cache again (after an install elsewhere).
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    RemoteNoticeService() = default;
};

}  // namespace davo
