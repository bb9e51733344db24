#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace davo {

// Actions a user collects badge counts for.
enum class BadgeAction { login, openContent, useTool };

struct BadgeActionInfo {
    BadgeAction action;
    QString name;  // stored name
    QString label;
    int points;    // awarded per counted action
    int dailyCap;  // counted at most this often per user and day
    bool oncePerKey;
};
const BadgeActionInfo& badgeActionInfo(BadgeAction action);

struct UserRank {
    QString name;
    int minPoints = 0;
    int level = 0;
};

const QList<int>& defaultRankThresholds();
// Exactly 15 entries, the first 0, each above the one before.
bool isValidRankThresholds(const QList<int>& thresholds);
// The fifteen ranks over the given thresholds, or over the default ones when those are invalid.
QList<UserRank> buildUserRanks(const QList<int>& thresholds);
// The highest rank whose threshold the points reach; the first rank below every threshold.
UserRank rankForPoints(qint64 points, const QList<int>& thresholds);

// Per-user daily action counts and points in the plain box "user_activity".
class BadgeService : public QObject {
    Q_OBJECT
public:
    static BadgeService& instance();

    // Counts the action for the user when today's cap and the once-per-key rule allow it and
    // gives the points awarded (0 when not counted or when the box is not open). A failed write
    // throws to the caller.
    int record(const QString& userId, BadgeAction action, const std::optional<QString>& key = {});
    // The valid list stored under "badge_thresholds" in "be_settings", else the default list.
    QList<int> thresholds() const;
    static QString dayKey(const QDate& date);

Q_SIGNALS:
    void changed();

private:
    BadgeService() = default;
};

// Badge hook of content and tool screens: counts the action for the logged-in user (with the
// usage statistics too); does nothing when nobody is logged in. Never throws.
void recordBadge(BadgeAction action, const std::optional<QString>& key = {});

}  // namespace davo
