/*
 * Finds recall links not met before and reports them once. Both timers lead to check(), which
 * passes its gates (open settings box, switch on, last look at least three hours old), awaits the
 * announcement service, compares the result with the stored links, and then writes the box,
 * notifies and emits. What lasts between runs lives in the settings box, which can be absent, so
 * the readers fall back to empty values. The object itself holds just its timers and the started
 * flag.
 */
#include "agenda/recall_watcher.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <exception>

#include "agenda/announcement_service.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "reminders/notification_service.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const QString kSeenKey = QStringLiteral("recall:seen");
const QString kAtKey = QStringLiteral("recall:at");
const QString kUnreadKey = QStringLiteral("recall:unread");
constexpr qint64 kIntervalMs = 3LL * 60 * 60 * 1000;

}  // namespace

RecallWatcher& RecallWatcher::instance() {
    // Allocated once and never deleted, so the QObject and its timers are not torn down during
    // static destruction, after the application object is gone.
    static RecallWatcher* watcher = new RecallWatcher;
    return *watcher;
}

void RecallWatcher::start() {
    if (started_) return;
    started_ = true;
    first_ = new ClockTimer(this);
    first_->setSingleShot(true);
    connect(first_, &ClockTimer::timeout, this, &RecallWatcher::runCheckSwallowingErrors);
    first_->start(20 * 1000);
    periodic_ = new ClockTimer(this);
    connect(periodic_, &ClockTimer::timeout, this, &RecallWatcher::runCheckSwallowingErrors);
    periodic_->start(int(kIntervalMs));
}

void RecallWatcher::resetForTests() {
    delete first_;
    delete periodic_;
    started_ = false;
}

void RecallWatcher::runCheckSwallowingErrors() {
    // `self` is a parameter, not a capture: parameters are copied into the coroutine frame, while
    // captures would die with this temporary lambda at the first suspension.
    [](RecallWatcher* self) -> QCoro::Task<void> {
        try {
            auto look = self->check();
            co_await look;
        } catch (const std::exception& e) {
            qDebug().noquote() << "Geri çekme denetimi başarısız:" << e.what();
        } catch (...) {
        }
    }(this);
}

bool RecallWatcher::isEnabled() const {
    return settingBool(settings_keys::kRecallEnabled, true);
}

void RecallWatcher::setEnabled(bool enabled) {
    storeSetting(settings_keys::kRecallEnabled, enabled);
    Q_EMIT changed();
}

int RecallWatcher::unreadCount() const {
    DataBox* box = settingsBox();
    if (!box) return 0;
    const QVariant v = box->get(kUnreadKey);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // QVariant would convert the text "5" or `true` to a number, so both types are refused here.
    if (!ok || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::Bool) return 0;
    // The clamp keeps the cast and the later addition in check() within int: -4 reads as 0,
    // 5000000 as 1000000.
    return int(std::clamp<qlonglong>(n, 0, 1000000));
}

void RecallWatcher::markRead() {
    if (unreadCount() == 0) return;
    if (DataBox* box = settingsBox()) box->put(kUnreadKey, 0);
    Q_EMIT changed();
}

bool RecallWatcher::hasBaseline() const {
    DataBox* box = settingsBox();
    // Only the type is tested, so a stored "[]" counts: after a first look at an empty page, the
    // next recall is reported.
    return box && box->get(kSeenKey).typeId() == QMetaType::QString;
}

QStringList RecallWatcher::seen() const {
    DataBox* box = settingsBox();
    if (!box) return {};
    const QVariant stored = box->get(kSeenKey);
    if (stored.typeId() != QMetaType::QString) return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    QStringList out;
    QSet<QString> known;
    for (const QJsonValue& v : doc.array()) {
        const QString link = v.isString() ? v.toString() : v.toVariant().toString();
        if (known.contains(link)) continue;
        known.insert(link);
        out << link;
    }
    return out;
}

std::optional<QDateTime> RecallWatcher::lastCheck() {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(kAtKey);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QDateTime at = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!at.isValid() || at > Clock::now()) return std::nullopt;
    return at;
}

int RecallWatcher::notificationId(const QString& url) {
    // FNV-1a over the UTF-8 bytes: the same link gives the same id in every run.
    quint32 hash = 2166136261u;
    for (const char c : url.toUtf8()) {
        // The cast matters where char is signed: a byte such as 0xC4 would otherwise be
        // sign-extended and give another id.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // Clearing the top bit keeps the id non-negative as an int.
    return int(hash & 0x7fffffffu);
}

QCoro::Task<QList<Announcement>> RecallWatcher::check() {
    if (!settingsBox()) co_return QList<Announcement>();
    if (!isEnabled()) co_return QList<Announcement>();
    const QDateTime now = Clock::now();
    if (const std::optional<QDateTime> last = lastCheck(); last && last->msecsTo(now) < kIntervalMs)
        co_return QList<Announcement>();

    auto load = AnnouncementService::instance().load(AnnouncementKind::recall);
    const AnnouncementResult result = co_await load;
    // A failed load leaves "recall:at" untouched, so the next timer tick may try again.
    if (result.error) co_return QList<Announcement>();
    // Fetched again because the box may have been closed while the load was awaited.
    DataBox* box = settingsBox();
    if (!box) co_return QList<Announcement>();

    QStringList merged = seen();
    QSet<QString> known(merged.begin(), merged.end());
    QList<Announcement> fresh;
    for (const Announcement& a : result.items) {
        if (known.contains(a.url)) continue;
        known.insert(a.url);
        merged << a.url;
        fresh << a;
    }
    // Must be read before the links are stored below, since that write is what creates the
    // baseline.
    const bool baseline = hasBaseline();
    // Drops from the front, where the oldest links are: 405 links become mid(5), the last 400.
    if (merged.size() > kSeenCap) merged = merged.mid(merged.size() - kSeenCap);
    box->put(kSeenKey, QString::fromUtf8(
                           QJsonDocument(QJsonArray::fromStringList(merged)).toJson(QJsonDocument::Compact)));
    box->put(kAtKey, now.toString(Qt::ISODateWithMs));
    if (!baseline || fresh.isEmpty()) co_return QList<Announcement>();

    box->put(kUnreadKey, unreadCount() + int(fresh.size()));
    // Three new recalls give three notifications; four give one, with the first two titles and the
    // count 4.
    if (fresh.size() > 3) {
        NotificationService::showNow(fresh[0].title + QStringLiteral(" · ") + fresh[1].title, kSummaryId,
                                     QStringLiteral("TİTCK: ") + QString::number(fresh.size()) +
                                         QStringLiteral(" yeni geri çekme duyurusu"));
    } else {
        for (const Announcement& a : fresh)
            NotificationService::showNow(a.title, notificationId(a.url),
                                         QStringLiteral("TİTCK geri çekme duyurusu"));
    }
    Q_EMIT changed();
    co_return fresh;
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { RecallWatcher::instance().resetForTests(); });
}  // namespace

}  // namespace davo
