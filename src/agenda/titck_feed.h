#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace davo {

// The three lists of the medicines agency's announcements page, in the order of its tabs.
enum class AnnouncementKind { recall, important, all };

const QList<AnnouncementKind>& announcementKinds();
// The page's query value ("geriCekme", "onemli", empty for `all`).
QString announcementQuery(AnnouncementKind kind);
// The tab label ("Geri Çekme", "Önemli", "Tümü").
QString announcementLabel(AnnouncementKind kind);
// The kind's name, part of its stored copy's key ("recall", "important", "all").
QString announcementKindName(AnnouncementKind kind);

// One announcement card of the agency's page.
struct Announcement {
    QString url;  // absolute http(s), normalised by safeHttpLink
    QString title;
    std::optional<QDateTime> date;  // local calendar day at 00:00
    QString unit;
    QStringList tags;
    QString summary;

    // A tag naming a recall ("geri çekme") or a block ("blokaj"), in any letter case.
    bool isRecall() const;

    // Keys in this order: url, title, date (ISO text or null), unit, tags, summary.
    QVariantMap toMap() const;
    // None when "url" or "title" is not a text or a tag is not a text.
    static std::optional<Announcement> fromMap(const QVariantMap& map);
};

// The cards of the page text, in page order. `pageBase` is the page's address without query;
// relative links are resolved against it. Never fails: malformed cards are skipped.
QList<Announcement> parseAnnouncements(const QString& page, const QString& pageBase);

}  // namespace davo
