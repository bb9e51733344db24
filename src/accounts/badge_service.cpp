/*
 * Counts user actions per day, keeps a point total and derives a rank from it. record() reads one
 * user's map from the activity box, applies the daily cap and the once-per-key rule, drops old
 * days, reports a promotion and writes the map back. The rank is not stored: it is worked out from
 * the points and the thresholds whenever it is needed. recordBadge() does the same for the
 * logged-in user and also feeds the usage statistics, logging failures instead of passing them on.
 */
#include "accounts/badge_service.h"

#include <QDebug>
#include <QVariantMap>

#include "accounts/auth_controller.h"
#include "accounts/usage_service.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"
#include "utils/clock.h"

namespace davo {

namespace {
const char kActivityBox[] = "user_activity";
const char kSettingsBox[] = "be_settings";
const char* const kThresholdsKey = settings_keys::kBadgeThresholds;
constexpr qint64 kKeepDaysSeconds = 45LL * 24 * 3600;

// The position of a name is its level, and buildUserRanks() pairs it with the threshold at the
// same index. The order and the count of 15 must therefore match the threshold lists.
const QStringList& rankNames() {
    static const QStringList names{"Çaylak Er",  "Uzman Çavuş", "Astsubay",   "Asteğmen",  "Teğmen",
                                   "Üsteğmen",   "Yüzbaşı",     "Binbaşı",    "Yarbay",    "Albay",
                                   "Tuğgeneral", "Tümgeneral",  "Korgeneral", "Orgeneral", "Mareşal"};
    return names;
}

}  // namespace

const BadgeActionInfo& badgeActionInfo(BadgeAction action) {
    // Looked up by the enum's numeric value, so the entries must stand in the order of
    // BadgeAction. The stored name is part of saved records: renaming it would restart the day's
    // count. All three actions award 0 points here, so they raise counts but not the total.
    static const QList<BadgeActionInfo> list{
        {BadgeAction::login, "login", "Giriş yapmak", 0, 1, false},
        {BadgeAction::openContent, "openContent", "İçerik (not/belge) açmak", 0, 10, true},
        {BadgeAction::useTool, "useTool", "Araç kullanmak (etkileşim, doz ayarı, barkod, ilaç veritabanı)", 0,
         5, true},
    };
    return list.at(static_cast<int>(action));
}

const QList<int>& defaultRankThresholds() {
    static const QList<int> list{0,    20,   60,   120,  200,  320,  480, 700,
                                 1000, 1400, 1900, 2500, 3200, 4000, 5000};
    return list;
}

bool isValidRankThresholds(const QList<int>& thresholds) {
    // The size is tested first because first() must not be called on an empty list.
    if (thresholds.size() != 15 || thresholds.first() != 0) return false;
    for (int i = 1; i < thresholds.size(); ++i)
        if (thresholds[i] <= thresholds[i - 1]) return false;
    return true;
}

QList<UserRank> buildUserRanks(const QList<int>& thresholds) {
    const QList<int>& t = isValidRankThresholds(thresholds) ? thresholds : defaultRankThresholds();
    QList<UserRank> ranks;
    for (int i = 0; i < 15; ++i) ranks.append({rankNames().at(i), t.at(i), i});
    return ranks;
}

// With the default list, 130 points reach 0, 20, 60 and 120 but not 200, which gives level 3.
// Negative points reach no threshold and keep the first rank.
UserRank rankForPoints(qint64 points, const QList<int>& thresholds) {
    const QList<UserRank> ranks = buildUserRanks(thresholds);
    UserRank best = ranks.first();
    for (const UserRank& r : ranks)
        if (r.minPoints <= points && r.level > best.level) best = r;
    return best;
}

BadgeService& BadgeService::instance() {
    static BadgeService* service = new BadgeService;
    return *service;
}

QString BadgeService::dayKey(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QList<int> BadgeService::thresholds() const {
    if (!BoxStore::isBoxOpen(kSettingsBox)) return defaultRankThresholds();
    const QVariant stored = BoxStore::box(kSettingsBox).get(kThresholdsKey);
    // One unusable entry discards the whole stored list, since a partly replaced list could break
    // the rising order.
    if (stored.typeId() != QMetaType::QVariantList) return defaultRankThresholds();
    QList<int> list;
    for (const QVariant& v : stored.toList()) {
        if (!isStoredNumber(v)) return defaultRankThresholds();
        const double d = v.toDouble();
        // Not finite or beyond a threshold's range: the list is unusable (and the cast undefined).
        if (!(d > -2147483649.0 && d < 2147483648.0)) return defaultRankThresholds();
        // The cast drops the fraction before the order is checked: 20.2 and 20.8 both become 20,
        // and the list is then refused as not rising.
        list.append(static_cast<int>(d));
    }
    return isValidRankThresholds(list) ? list : defaultRankThresholds();
}

int BadgeService::record(const QString& userId, BadgeAction action, const std::optional<QString>& key) {
    if (!BoxStore::isBoxOpen(kActivityBox)) return 0;
    DataBox& box = BoxStore::box(kActivityBox);
    const BadgeActionInfo& info = badgeActionInfo(action);
    const QDateTime now = Clock::now();
    const QString today = dayKey(now.date());

    // The record has three entries: "days" maps a day to counts per action name, "keys" maps a day
    // to the tags already counted, and "points" is the running total.
    QVariantMap rec = recordMap(box.get(userId));
    QVariantMap days = recordMap(rec.value("days"));
    QVariantMap keys = recordMap(rec.value("keys"));
    QVariantMap todayCounts = recordMap(days.value(today));

    const qint64 count = storedInteger(todayCounts.value(info.name)).value_or(0);
    // With a cap of 1, the second login of a day finds count 1 and returns here, before anything
    // is written.
    if (count >= info.dailyCap) return 0;
    if (info.oncePerKey) {
        QVariantList todayKeys = keys.value(today).toList();
        // The action name keeps equal keys of different actions apart, as in "openContent:42" and
        // "useTool:42". Without a key the tag is just "openContent:", so such calls count once a
        // day together.
        const QString tag = info.name + ":" + key.value_or(QString());
        if (todayKeys.contains(tag)) return 0;
        todayKeys.append(tag);
        keys.insert(today, todayKeys);
    }
    todayCounts.insert(info.name, count + 1);
    days.insert(today, todayCounts);

    // Only the last 45 days are kept; day keys sort by date as text.
    const QString cutoff = dayKey(now.addSecs(-kKeepDaysSeconds).date());
    for (QVariantMap* m : {&days, &keys})
        for (auto it = m->begin(); it != m->end();) it = it.key() < cutoff ? m->erase(it) : std::next(it);

    const qint64 oldPoints = storedInteger(rec.value("points")).value_or(0);
    const qint64 newPoints = oldPoints + info.points;
    rec.insert("points", newPoints);
    // Both ranks use the same thresholds, so a change of the settings alone is not reported as a
    // promotion. A jump over several ranks gives one report.
    const QList<int> t = thresholds();
    const UserRank oldRank = rankForPoints(oldPoints, t);
    const UserRank newRank = rankForPoints(newPoints, t);
    if (newRank.level > oldRank.level)
        UsageService::instance().recordPromotion(oldRank.name, newPoints, newRank.name, userId);

    rec.insert("days", days);
    rec.insert("keys", keys);
    // Counts, tags and points go out in a single write, so they stay in step. An exception before
    // this line leaves the stored record as it was.
    box.put(userId, rec);
    Q_EMIT changed();
    return info.points;
}

// Logins do not need this hook, because AuthController::becomeCurrent() records them directly.
void recordBadge(BadgeAction action, const std::optional<QString>& key) {
    const auto& user = AuthController::instance().currentUser();
    if (!user) return;
    // Two independent records: a failed usage write must not cost the badge count.
    try {
        UsageService::instance().recordBadgeAction(action, key);
    } catch (const std::exception& e) {
        qWarning() << "Kullanım kaydı yazılamadı:" << e.what();
    }
    try {
        BadgeService::instance().record(user->id, action, key);
    } catch (const std::exception& e) {
        qWarning() << "Rozet kaydı yazılamadı:" << e.what();
    }
}

}  // namespace davo
