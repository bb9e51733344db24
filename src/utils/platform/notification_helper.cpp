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
        lock_.reset();
        finish(QStringLiteral("başka bir yardımcı zaten çalışıyor."));
        return false;
    }
    desktop_ = std::make_unique<FreedesktopNotifications>(busAddress_);
    if (AssetBundle::exists(QStringLiteral("assets/icons/davo.svg")))
        FreedesktopNotifications::setIconPath(AssetBundle::path(QStringLiteral("assets/icons/davo.svg")));
    // The plan is replaced by renaming a new file over it: the folder tells of that.
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QFileInfo(notification_plan::planPath()).absolutePath());
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { reload(); });
    reload();
    return true;
}

void NotificationHelper::reload() {
    if (done_) return;
    const notification_plan::ReadResult plan = notification_plan::read();
    if (plan.status == notification_plan::ReadResult::Missing) return finish(QStringLiteral("plan yok."));
    if (plan.status == notification_plan::ReadResult::Damaged)
        return finish(QStringLiteral("plan dosyası okunamadı, yok sayıldı (%1): %2")
                          .arg(plan.problem, notification_plan::planPath()));

    const QDateTime now = QDateTime::currentDateTime();
    QList<ScheduledNotice> due;
    QList<ScheduledNotice> later;
    for (const ScheduledNotice& n : plan.entries) (n.at <= now ? due : later).append(n);
    for (const ScheduledNotice& n : due) {
        QString error;
        if (!desktop_->notify(n.id, n.title, n.body, &error))
            log(QStringLiteral("bildirim gösterilemedi: ") + error);
    }
    if (!due.isEmpty()) {
        try {
            notification_plan::dropShown(due);
        } catch (const std::exception& e) {
            log(QString::fromUtf8(e.what()));
        }
    }
    if (later.isEmpty()) return finish(QStringLiteral("planda bekleyen bildirim kalmadı."));
    nextDue_ = later.first().at;
    const qint64 wait = std::clamp<qint64>(now.msecsTo(nextDue_), 0, kLongestSleepMs);
    timer_.setTimerType(wait < 60000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(int(wait));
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
