#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "agenda/titck_feed.h"

namespace davo {

// What one load of an announcement list gives: the items to show (possibly the stored copy) and
// the failure of the fetch, when there was one.
struct AnnouncementResult {
    QList<Announcement> items;
    std::optional<QDateTime> at;  // when the items were read from the page; none without items
    bool fromCache = false;
    std::optional<QString> error;
};

// The last good list of each kind, a JSON text {"at", "items"} under "titck_feed_" + the kind's
// name in "be_settings". Without the box reads give nothing and writes are skipped.
class MurvAnnouncementCache {
public:
    struct Copy {
        QDateTime at;
        QList<Announcement> items;
    };
    // None when missing or unreadable in any part (a copy without "at" included).
    std::optional<Copy> read(AnnouncementKind kind) const;
    // Replaces the stored copy; a failed write is thrown.
    void write(AnnouncementKind kind, const QList<Announcement>& items, const QDateTime& at) const;

    static QString keyFor(AnnouncementKind kind);
};

// Reads the agency's announcements page, keeps the last good list of each kind and falls back to
// it, with the failure, when the page cannot be fetched or read. Keeps nothing in memory.
class AnnouncementService {
public:
    using PageGetter = std::function<QCoro::Task<QString>(QString)>;

    static AnnouncementService& instance();

    // "https://<agency host>/duyuru", the page without query; the host is a setting.
    static QString pageBase();
    // The host alone, as the source line names it.
    static QString siteName();
    static QString uriFor(AnnouncementKind kind);

    // The list of the kind fetched, parsed and stored; or the stored copy with the failure. Never
    // fails.
    QCoro::Task<AnnouncementResult> load(AnnouncementKind kind);
    // The stored copy (fromCache, no error); none without one. Makes no request.
    std::optional<AnnouncementResult> cached(AnnouncementKind kind) const;

    // The real page getter: the shared fetch routine with the agency's User-Agent, 20 s, 4 MiB.
    static QCoro::Task<QString> fetchPage(QString url);
    // Tests: another page getter (an empty one restores the real one).
    static void setPageGetterForTests(PageGetter getter);

private:
    AnnouncementService() = default;
};

inline const QString kPageStructureMessage =
    QStringLiteral("Duyuru listesi okunamadı (sayfa yapısı değişmiş olabilir).");

}  // namespace davo
