#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

#include "core/app_version.h"

namespace davo {

// "1.52.0+7" → {1, 52, 0}: cut at the first "+", trimmed, exactly three dot-separated integers;
// none otherwise.
std::optional<std::array<int, 3>> parseAppVersion(const QString& text);

// Negative when `version` is newer than the running program, 0 when equal, positive when older.
// An unreadable version counts as 0.0.0, so it is never newer.
int compareAppVersions(const QString& version, const QString& running = appVersion());

// Pack versions are opaque texts compared by code units: "2" is newer than "10". Everything is
// newer than no installed version.
bool isNewerDataPackVersion(const QString& candidate, const std::optional<QString>& installed);

// One notice of the publisher's manifest, shown on the home screen and the agenda.
struct DataPackAnnouncement {
    QString id;     // 1 to 64 characters
    QString title;  // 1 to 120
    QString text;   // 1 to 1000
    QString level;  // "info" or "warning"
    std::optional<QDateTime> date;
    std::optional<QDateTime> until;  // last day on which it is shown

    // The cached form: date and until as the local calendar day ("2026-03-05"), left out when none.
    QVariantMap toMap() const;
};

// At most 20 notices from a decoded JSON value: non-objects and notices without id, title or
// text are skipped, texts trimmed and cut, the first of a repeated id wins.
QList<DataPackAnnouncement> parseAnnouncementsLenient(const QVariant& value);

// An ISO-8601 date or date-time text, or none.
std::optional<QDateTime> parseIsoDateTime(const QVariant& value);

}  // namespace davo
