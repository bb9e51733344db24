#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "agenda/chambers.h"
#include "agenda/feed_parser.h"

namespace davo {

// A chamber's news as last fetched. Stored under "chamberNews:" and the chamber's name as the
// JSON text of toMap: "feedUrl" (text or null), "fetchedAt" (ISO local time), "error" (text or
// null) and "entries" (title, link, source, date as ISO UTC or null).
struct ChamberNewsCache {
    std::optional<QString> feedUrl;  // the address that gave entries; none when no feed was found
    QDateTime fetchedAt;
    QList<FeedEntry> entries;  // feed order, at most 20 from a fetch
    std::optional<QString> error;

    QVariantMap toMap() const;
    // An unreadable "fetchedAt" reads as the epoch, so the cache counts as old.
    static ChamberNewsCache fromMap(const QVariantMap& map);
};

inline const QString kNoChamberFeedMessage =
    QStringLiteral("Bu odanın sitesinde standart bir haber akışı bulunamadı.");

// Finds a chamber's feed on its website (the stored feed address first, then the usual feed
// paths) and keeps its newest entries in "be_settings": fresh for 6 hours, or 72 hours when the
// site has no feed. Keeps nothing in memory.
class ChamberNewsService : public QObject {
    Q_OBJECT
public:
    using TextGetter = std::function<QCoro::Task<QString>(QString)>;
    static constexpr qint64 kFreshSeconds = 6 * 60 * 60;
    static constexpr qint64 kNoFeedFreshSeconds = 72 * 60 * 60;
    static constexpr int kMaxEntries = 20;

    static ChamberNewsService& instance();

    // The stored news; none when nothing readable is stored or the settings box is closed.
    std::optional<ChamberNewsCache> cached(const Chamber& chamber) const;
    // The stored news while fresh, otherwise fetched and stored. Fetch and feed format failures
    // end in a stored "no feed" result; any other failure (a failed write) is thrown.
    QCoro::Task<ChamberNewsCache> load(Chamber chamber, bool force = false);

    // The addresses a load tries after the stored feed address, in order; none without a website.
    static QStringList feedCandidates(const QString& web);
    static QString key(const Chamber& chamber);

    // Tests: another text getter (an empty one restores the shared fetch routine).
    static void setTextGetterForTests(TextGetter getter);

Q_SIGNALS:
    // A chamber's stored news was replaced.
    void stored(const QString& chamberName);

private:
    ChamberNewsService() = default;
};

}  // namespace davo
