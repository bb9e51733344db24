#include "utils/platform/notification_helper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <algorithm>
#include <cstring>

#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/dbus/freedesktop_notifications.h"
#include "utils/platform/notification_plan.h"

namespace davo {

namespace {

constexpr char kLockName[] = "bildirim-yardimcisi.lock";
// The helper looks at the clock at least this often, so a clock set forward or a machine that
// slept past a due time is caught up with.
constexpr qint64 kLongestSleepMs = 10 * 60 * 1000;
// A notification the service would not take is tried again after this long.
constexpr qint64 kRetryMs = 60 * 1000;
// The one notification that stands for the due entries beyond the first few.
constexpr int kSummaryId = 5458773;

void log(const QString& text) {
    qInfo().noquote() << QStringLiteral("Bildirim yardımcısı: ") + text;
}

}  // namespace

NotificationHelper::NotificationHelper(const QString& busAddress, QObject* parent)
    : QObject(parent), busAddress_(busAddress) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { reload(); });
}

NotificationHelper::~NotificationHelper() = default;

bool NotificationHelper::start() {
    lock_ = std::make_unique<QLockFile>(AppFolders::applicationSupport() + QLatin1Char('/') +
                                        QLatin1String(kLockName));
    // A lock left by a helper that died is taken over (its process is gone).
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const QLockFile::LockError why = lock_->error();
        lock_.reset();
        if (why == QLockFile::LockFailedError) {
            finish(QStringLiteral("başka bir yardımcı zaten çalışıyor."));
            return false;
        }
        // No lock can be taken where nothing can be written; what is due is shown all the same.
        log(QStringLiteral("veri klasörüne yazılamıyor, kilit dosyası oluşturulamadı (%1); bildirimler "
                           "kilitsiz gösteriliyor.")
                .arg(AppFolders::applicationSupport()));
    }
    desktop_ = std::make_unique<FreedesktopNotifications>(busAddress_);
    if (AssetBundle::exists(QStringLiteral("assets/icons/davo.svg")))
        FreedesktopNotifications::setIconPath(AssetBundle::path(QStringLiteral("assets/icons/davo.svg")));
    // The plan is replaced by renaming a new file over it: the folder tells of that.
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QFileInfo(notification_plan::planPath()).absolutePath());
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { planFolderChanged(); });
    reload();
    return true;
}

void NotificationHelper::planFolderChanged() {
    // Lock files come and go beside the plan (ours too); only a new or removed plan matters.
    if (!done_ && notification_plan::stamp() != planStamp_) reload();
}

void NotificationHelper::reload() {
    if (done_) return;
    planStamp_ = notification_plan::stamp();
    const notification_plan::ReadResult plan = notification_plan::read();
    if (plan.status == notification_plan::ReadResult::Missing) return finish(QStringLiteral("plan yok."));
    if (plan.status == notification_plan::ReadResult::Damaged)
        return finish(QStringLiteral("plan dosyası okunamadı, yok sayıldı (%1): %2")
                          .arg(plan.problem, notification_plan::planPath()));
    if (plan.skipped > 0) log(QStringLiteral("plandaki %1 girdi okunamadı, atlandı.").arg(plan.skipped));

    const QDateTime now = QDateTime::currentDateTime();
    QList<ScheduledNotice> due;
    QList<ScheduledNotice> later;
    for (const ScheduledNotice& n : plan.entries) {
        if (shown_.contains(notification_plan::noticeKey(n))) continue;
        (n.at <= now ? due : later).append(n);
    }
    const bool retry = !showDue(due);
    if (later.isEmpty() && !retry) return finish(QStringLiteral("planda bekleyen bildirim kalmadı."));
    nextDue_ = later.isEmpty() ? now.addMSecs(kRetryMs) : later.first().at;
    qint64 wait = std::clamp<qint64>(now.msecsTo(nextDue_), 0, kLongestSleepMs);
    if (retry) wait = std::min(wait, kRetryMs);
    timer_.setTimerType(wait < 60000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(int(wait));
}

bool NotificationHelper::showDue(QList<ScheduledNotice> due) {
    if (due.isEmpty()) return true;
    bool allTaken = true;
    QList<ScheduledNotice> handled;
    const auto show = [&](int id, const QString& title, const QString& body) {
        QString error;
        if (desktop_->notify(id, title, body, &error)) return true;
        log(QStringLiteral("bildirim gösterilemedi, sonra yeniden denenecek: ") + error);
        allTaken = false;
        return false;
    };
    const qsizetype oneByOne = std::min<qsizetype>(due.size(), kShownAtOnce);
    for (qsizetype i = 0; i < oneByOne; ++i)
        if (show(due[i].id, due[i].title, due[i].body)) handled.append(due[i]);
    const QList<ScheduledNotice> rest = due.mid(oneByOne);
    if (!rest.isEmpty() &&
        show(kSummaryId, QStringLiteral("DAVO"),
             QStringLiteral("%1 hatırlatma daha var; DAVO'yu açarak görebilirsiniz.").arg(rest.size())))
        handled.append(rest);
    for (const ScheduledNotice& n : handled) shown_.insert(notification_plan::noticeKey(n));
    if (handled.isEmpty()) return allTaken;
    try {
        notification_plan::dropShown(handled);
    } catch (const std::exception& e) {
        // Shown entries stay out of this run all the same; one line says why the plan keeps them.
        if (!rewriteLogged_) log(QString::fromUtf8(e.what()));
        rewriteLogged_ = true;
    }
    return allTaken;
}

void NotificationHelper::finish(const QString& why) {
    if (done_) return;
    done_ = true;
    timer_.stop();
    nextDue_ = {};
    log(why);
    if (lock_) lock_->unlock();
    QMetaObject::invokeMethod(this, &NotificationHelper::finished, Qt::QueuedConnection);
}

bool isNotificationHelperMode(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], notification_plan::kHelperArgument) == 0) return true;
    return false;
}

int runNotificationHelper(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The same names as the program's, so the helper finds the same data folder.
    QCoreApplication::setApplicationName(QStringLiteral("DAVO"));
    QCoreApplication::setOrganizationName(QStringLiteral("DAVO"));
    NotificationHelper helper;
    QObject::connect(&helper, &NotificationHelper::finished, &app, &QCoreApplication::quit);
    helper.start();
    return QCoreApplication::exec();
}

}  // namespace davo
