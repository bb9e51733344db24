#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace davo {

// One news feed: built in, or the user's own from "news:sources".
struct NewsSource {
    QString id;
    QString name;  // the chip's label and the source of headlines that name none
    QString url;
    bool enabled = true;
    bool builtin = false;
};

// One stored headline; only its title, link, source and date are kept of an article.
struct NewsItem {
    QString id;  // first 16 hex digits of the SHA-1 of the link
    QString title;
    QString link;
    QString source;
    QString sourceId;
    std::optional<QDateTime> date;  // UTC
    QDateTime fetchedAt;            // local time of the refresh that first stored it

    // The time a headline is ordered and aged by: its date, else when it was fetched.
    QDateTime when() const { return date ? *date : fetchedAt; }

    static QString idFor(const QString& link);
    QVariantMap toMap() const;
    // None unless a map with a readable "fetchedAt" and a "title" and "link" that are not null.
    static std::optional<NewsItem> tryFrom(const QVariant& value);
};

// The sources that failed in one refresh, by name, in the order of the sources.
using NewsRefreshResult = QList<QPair<QString, QString>>;

// Pharmacy headlines gathered from the enabled feeds into "news:items" (newest first, at most
// 300, none older than 60 days, none about duty pharmacies) with the time of the refresh in
// "news:at". Keeps nothing in memory; notifies at the end of every refresh.
class NewsService : public QObject {
    Q_OBJECT
public:
    using FeedGetter = std::function<QCoro::Task<QString>(QString)>;
    static constexpr int kMaxItems = 300;
    static constexpr qint64 kMaxAgeSeconds = 60LL * 24 * 60 * 60;
    static constexpr qint64 kStaleSeconds = 30 * 60;

    static NewsService& instance();

    // The two built-in feeds with their switches, then the user's feeds in stored order.
    QList<NewsSource> sources() const;
    // The stored headlines, newest first; unreadable ones are skipped.
    QList<NewsItem> items() const;
    // "news:at"; none when missing, unreadable or without the box.
    static std::optional<QDateTime> lastRefresh();
    // No refresh yet, or more than 30 minutes since the last one.
    bool isStale() const;

    // Fetches every enabled feed at once and stores the merged list, unless every feed failed.
    QCoro::Task<NewsRefreshResult> refresh();

    // Tests: another feed getter (an empty one restores the shared fetch routine).
    static void setFeedGetterForTests(FeedGetter getter);

Q_SIGNALS:
    void changed();

private:
    NewsService() = default;
};

}  // namespace davo
