#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "accounts/badge_service.h"

namespace davo {

// Local usage statistics and error log in the plain box "usage_stats"; nothing leaves the device.
//   "d:<yyyy-MM-dd>"  day record {"m": module -> uses, "u": user id -> {"n","s","a"}, "e": errors}
//   "errors"          error entries, oldest first, at most 200
//   "promos"          rank promotions, oldest first, at most 500
// Every operation does nothing while the box is closed.
class UsageService {
public:
    static UsageService& instance();

    using UserProvider = std::function<std::optional<QString>()>;
    // Reads a stored record by id: a menu node or a content item; none when absent.
    using RecordReader = std::function<std::optional<QVariantMap>(const QString& id)>;

    // Start-up installs who is logged in; until then nobody is.
    void setCurrentUserProvider(UserProvider provider);
    // Start-up may install the readers of the in-memory menu and content stores; by default the
    // open boxes "menu_nodes" and "content_items" are read.
    void setMenuNodeReader(RecordReader reader);
    void setContentItemReader(RecordReader reader);

    void recordLogin(const QString& userId);
    void addActiveSeconds(const QString& userId, qint64 seconds);
    // Counted only while somebody is logged in.
    void recordModule(const QString& moduleKey);
    void recordBadgeAction(BadgeAction action, const std::optional<QString>& key);
    // "m:<node id>" or "i:<item id>": counts the top menu reached as "menu:<title>". Never throws.
    void recordNavVisit(const QString& reference) noexcept;
    void recordPromotion(const QString& previousRank, qint64 newPoints, const QString& newRank,
                         const QString& userId);
    // Uncaught errors; repeats of the last entry are counted on it. Never throws.
    void recordError(const QString& message, const std::optional<QString>& stack,
                     const QString& where) noexcept;
    // Deletes day records older than 400 days and gives how many.
    int prune();

    // First 8 hex digits of SHA-256 of the id: names the user of an error without storing the id.
    static std::optional<QString> userDigest(const QString& userId);
    static QString usageDayKey(const QDate& date);

    // The logged-in user as the installed provider answers it.
    std::optional<QString> currentUserId() const;

    // Tests: back to no provider and the default readers.
    void resetForTests();

private:
    UsageService();
    void changeToday(const std::function<void(QVariantMap&)>& change);

    UserProvider userProvider_;
    RecordReader menuReader_;
    RecordReader contentReader_;
};

}  // namespace davo
