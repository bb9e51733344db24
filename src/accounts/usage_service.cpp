/*
 * Keeps usage counters, rank promotions and an error log in one box. The counters go through
 * changeToday, which loads the record of the current day, lets a callback alter it and writes it
 * back; changeUser does the same one level deeper for a single user. Promotions and errors are
 * capped lists that drop their oldest entries. Who is logged in and how menu records are found
 * come from replaceable functions, which the constructor fills with defaults. prune removes day
 * records past the keeping time.
 */
#include "accounts/usage_service.h"

#include <QCryptographicHash>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/stored_number.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
const char kBox[] = "usage_stats";
const char kErrors[] = "errors";
const char kPromos[] = "promos";
constexpr int kMaxErrors = 200;
constexpr int kMaxPromos = 500;
constexpr int kMessageCut = 300;
constexpr int kStackCut = 500;
constexpr qint64 kKeepSeconds = 400LL * 24 * 3600;
constexpr int kMaxMenuDepth = 40;

// The box is looked up on each call, so one opened or closed later is noticed; callers must test
// the pointer for null.
DataBox* openBox() {
    return BoxStore::isBoxOpen(kBox) ? &BoxStore::box(kBox) : nullptr;
}

QString nowText() {
    return Clock::now().toLocalTime().toString(Qt::ISODateWithMs);
}

// A count that is absent or cannot be read starts from zero: with "n" missing, a bump by 1 stores
// 1, and the next one stores 2.
void bump(QVariantMap& map, const QString& key, qint64 by) {
    map.insert(key, storedInteger(map.value(key)).value_or(0) + by);
}

// A stored list with every entry that is not a map replaced by an empty map.
QVariantList storedList(DataBox& box, const QString& key) {
    QVariantList list = box.get(key).toList();
    for (QVariant& entry : list) entry = recordMap(entry);
    return list;
}

// New entries are appended, so the front holds the oldest: with 203 entries and a limit of 200,
// the first 3 go.
void trimOldest(QVariantList& list, int max) {
    if (list.size() > max) list.erase(list.begin(), list.begin() + (list.size() - max));
}

std::optional<QVariantMap> readFromBox(const QString& boxName, const QString& id) {
    if (!BoxStore::isBoxOpen(boxName)) return std::nullopt;
    const QVariant v = BoxStore::box(boxName).get(id);
    if (!isRecordMap(v)) return std::nullopt;
    return recordMap(v);
}
}  // namespace

UsageService& UsageService::instance() {
    static UsageService* service = new UsageService;
    return *service;
}

UsageService::UsageService() {
    // The reset doubles as the initial set-up: it installs the default provider and readers, so
    // none of the three functions is empty at the start.
    resetForTests();
}

void UsageService::resetForTests() {
    userProvider_ = [] { return std::optional<QString>(); };
    menuReader_ = [](const QString& id) { return readFromBox("menu_nodes", id); };
    contentReader_ = [](const QString& id) { return readFromBox("content_items", id); };
}

void UsageService::setCurrentUserProvider(UserProvider provider) {
    userProvider_ = std::move(provider);
}
void UsageService::setMenuNodeReader(RecordReader reader) {
    menuReader_ = std::move(reader);
}
void UsageService::setContentItemReader(RecordReader reader) {
    contentReader_ = std::move(reader);
}

std::optional<QString> UsageService::currentUserId() const {
    return userProvider_ ? userProvider_() : std::nullopt;
}

QString UsageService::usageDayKey(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QString> UsageService::userDigest(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    const QByteArray hex = QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hex.left(8));
}

// The callback may alter several fields, as recordModule does, and they all land in a single put.
// If it throws, nothing is written.
void UsageService::changeToday(const std::function<void(QVariantMap&)>& change) {
    DataBox* box = openBox();
    if (!box) return;
    const QString key = "d:" + usageDayKey(Clock::now().date());
    QVariantMap day = recordMap(box->get(key));
    change(day);
    box->put(key, day);
}

namespace {
// Applies a change to the per-user map of a day record.
void changeUser(QVariantMap& day, const QString& userId, const std::function<void(QVariantMap&)>& change) {
    // The nested maps are copies, so the altered user has to go back into users and users back
    // into the day, or the change is lost.
    QVariantMap users = recordMap(day.value("u"));
    QVariantMap user = recordMap(users.value(userId));
    change(user);
    users.insert(userId, user);
    day.insert("u", users);
}
}  // namespace

void UsageService::recordLogin(const QString& userId) {
    changeToday([&](QVariantMap& day) { changeUser(day, userId, [](QVariantMap& u) { bump(u, "n", 1); }); });
}

void UsageService::addActiveSeconds(const QString& userId, qint64 seconds) {
    if (seconds <= 0) return;
    changeToday(
        [&](QVariantMap& day) { changeUser(day, userId, [&](QVariantMap& u) { bump(u, "s", seconds); }); });
}

void UsageService::recordModule(const QString& moduleKey) {
    const auto user = currentUserId();
    if (!user) return;
    changeToday([&](QVariantMap& day) {
        QVariantMap modules = recordMap(day.value("m"));
        bump(modules, moduleKey, 1);
        day.insert("m", modules);
        changeUser(day, *user, [](QVariantMap& u) { bump(u, "a", 1); });
    });
}

void UsageService::recordBadgeAction(BadgeAction action, const std::optional<QString>& key) {
    switch (action) {
        case BadgeAction::login:
            return;  // logins arrive through recordLogin
        case BadgeAction::openContent:
            recordModule(QStringLiteral("olay:icerik"));
            return;
        case BadgeAction::useTool:
            recordModule("arac:" + key.value_or(QString()));
            return;
    }
}

void UsageService::recordNavVisit(const QString& reference) noexcept {
    try {
        std::optional<QString> nodeId;
        if (reference.startsWith(QLatin1String("m:"))) {
            nodeId = reference.mid(2);
        } else if (reference.startsWith(QLatin1String("i:"))) {
            const auto item = contentReader_(reference.mid(2));
            if (!item) return;
            const QVariant node = item->value("menuNodeId");
            if (node.isNull() || node.toString().isEmpty()) return;
            nodeId = node.toString();
        } else {
            return;
        }
        std::optional<QString> title;
        // Climbs from the visited node through parentId and overwrites the title at each step, so
        // the last one belongs to the topmost node reached. For Soup under Food under Home the
        // titles run Soup, Food, Home, and "menu:Home" is counted. The step limit ends the climb
        // if parents form a loop; a missing parent ends it with the last title found.
        for (int step = 0; step < kMaxMenuDepth && nodeId; ++step) {
            const auto node = menuReader_(*nodeId);
            if (!node) break;
            title = node->value("title").toString();
            const QVariant parent = node->value("parentId");
            nodeId = parent.isNull() ? std::nullopt : std::optional<QString>(parent.toString());
        }
        if (title) recordModule("menu:" + *title);
    } catch (...) {
        // Counting a visit must never disturb the navigation.
    }
}

void UsageService::recordPromotion(const QString& previousRank, qint64 newPoints, const QString& newRank,
                                   const QString& userId) {
    DataBox* box = openBox();
    if (!box) return;
    QVariantList promos = storedList(*box, kPromos);
    promos.append(
        QVariantMap{{"t", nowText()}, {"u", userId}, {"f", previousRank}, {"r", newRank}, {"p", newPoints}});
    trimOldest(promos, kMaxPromos);
    box->put(kPromos, promos);
}

void UsageService::recordError(const QString& message, const std::optional<QString>& stack,
                               const QString& where) noexcept {
    try {
        DataBox* box = openBox();
        if (!box) return;
        // Masked and cut before the comparison, because the stored entry holds the message in that
        // form; comparing the raw text would miss repeats of long messages.
        const QString m = maskHomeDir(message).left(kMessageCut);
        const QString w = maskHomeDir(where);
        QVariantList errors = storedList(*box, kErrors);
        QVariantMap last = errors.isEmpty() ? QVariantMap{} : errors.last().toMap();
        // Only the newest entry is compared: the sequence A, A, B, A gives three entries, the
        // first with a count of 2. A repeat renews the time but keeps the stack and user digest of
        // the first occurrence.
        if (!errors.isEmpty() && last.value("m") == m && last.value("w") == w) {
            last.insert("c", storedInteger(last.value("c")).value_or(1) + 1);
            last.insert("t", nowText());
            errors.last() = last;
        } else {
            QVariantMap entry{{"t", nowText()}, {"m", m}, {"w", w}};
            if (stack) entry.insert("s", maskHomeDir(*stack).left(kStackCut));
            const auto user = currentUserId();
            const auto digest = user ? userDigest(*user) : std::nullopt;
            entry.insert("u", digest ? QVariant(*digest) : QVariant());
            entry.insert("c", 1);
            errors.append(entry);
        }
        trimOldest(errors, kMaxErrors);
        box->put(kErrors, errors);
        // Repeats count here too, so the day's total can exceed the number of entries added to the
        // log.
        changeToday([](QVariantMap& day) { bump(day, "e", 1); });
    } catch (...) {
        // Recording an error must never raise one of its own.
    }
}

int UsageService::prune() {
    DataBox* box = openBox();
    if (!box) return 0;
    // Year, month and day stand in fixed width from largest to smallest, so comparing the keys as
    // text orders them by date. The cutoff day itself is kept, since the test is strictly less.
    const QString cutoff = "d:" + usageDayKey(Clock::now().addSecs(-kKeepSeconds).date());
    QVariantList old;
    for (const QVariant& k : box->keys()) {
        if (k.typeId() != QMetaType::QString) continue;
        const QString key = k.toString();
        if (key.startsWith(QLatin1String("d:")) && key < cutoff) old.append(key);
    }
    if (!old.isEmpty()) box->removeAll(old);
    return static_cast<int>(old.size());
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { UsageService::instance().resetForTests(); });
}  // namespace

}  // namespace davo
