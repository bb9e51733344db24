#include "app/startup.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QObject>
#include <QThread>
#include <optional>

#include "accounts/auth_controller.h"
#include "accounts/usage_service.h"
#include "accounts/usage_tracker.h"
#include "agenda/recall_watcher.h"
#include "app/app_database.h"
#include "app/area_logic.h"
#include "app/standard_health_sources.h"
#include "backup/auto_backup_service.h"
#include "business/attachment_store.h"
#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/instance_lock.h"
#include "core/platform_errors.h"
#include "core/user_text.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/remote_notice_service.h"
#include "datapacks/veri_kaynaklari_durum.h"
#include "feedback/central_services.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/document_migration.h"
#include "kb/menu_seed_service.h"
#include "kb/menu_store.h"
#include "kb/nav_history.h"
#include "murv/util/murv_error.h"
#include "reminders/notification_follower.h"
#include "reminders/notification_service.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/allocator.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/platform/desktop_entry.h"

namespace davo {

namespace {

// Completed at most once, by the first call of the install screen's callback.
class InstallSignal : public QObject {
    Q_OBJECT
public:
    bool done = false;
    void complete() {
        if (done) return;
        done = true;
        Q_EMIT completed();
    }
Q_SIGNALS:
    void completed();
};

// Runs one awaited step; its failure ends start-up with the step named as the stack.
template <typename F>
void awaited(int number, const char* name, F&& step) {
    try {
        step();
    } catch (const StartupError&) {
        throw;
    } catch (const AlreadyRunningError& e) {
        throw StartupError(userText(e),
                           QStringLiteral("_startup, adım %1: %2").arg(number).arg(QLatin1String(name)),
                           StartupError::Kind::AlreadyRunning);
    } catch (const std::exception& e) {
        throw StartupError(userText(e),
                           QStringLiteral("_startup, adım %1: %2").arg(number).arg(QLatin1String(name)));
    } catch (...) {
        throw StartupError(QStringLiteral("Bilinmeyen hata"),
                           QStringLiteral("_startup, adım %1: %2").arg(number).arg(QLatin1String(name)));
    }
}

std::optional<QString> currentUserId() {
    const auto& user = AuthController::instance().currentUser();
    return user ? std::optional(user->id) : std::nullopt;
}

void startLegacyDocumentMove() {
    PlatformErrors::start(QStringLiteral("migrateLegacyDocuments"), [] {
        DocumentBlobStore blobs = DocumentStore::blobs();
        DocumentMigrationInput input;
        // The items of the content box (not the code-list entries), from wherever the content
        // store serves them now; rewritten items go back through the store. Only items with a
        // stored file or of the document kind take part in the move, so only those are turned
        // into maps: a plain note never reaches it.
        input.readItems = []() -> std::optional<QList<QVariantMap>> {
            QList<QVariantMap> maps;
            for (const ContentItem& item : ContentRepository::boxItems())
                if (item.fileId || item.type == ContentType::document) maps << item.toMap();
            return maps;
        };
        input.writeItems = [](const QMap<QString, QVariantMap>& items) {
            for (auto it = items.begin(); it != items.end(); ++it) ContentStore::write(it.key(), it.value());
        };
        input.fullBoxSectionRunning = [] {
            return ContentStore::isReleased() && !ContentStore::servesFromMemory();
        };
        input.allowedRoot = BoxStore::homeDirectory();
        migrateLegacyDocuments(blobs, input);
    });
}

bool& recordingInstalled() {
    static bool installed = false;
    return installed;
}

QtMessageHandler& previousMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Stores one error in the error list, on the UI thread that owns the boxes.
void recordOnUiThread(const QString& message, const std::optional<QString>& stack, const QString& place) {
    auto record = [message, stack, place] { UsageService::instance().recordError(message, stack, place); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread())
        record();
    else
        QMetaObject::invokeMethod(app, record, Qt::QueuedConnection);
}

void recordToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Recording may itself log; such a message is only printed.
    thread_local bool recording = false;
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !recording) {
        recording = true;
        const QString place =
            Startup::toolkitErrorPlace(QString::fromUtf8(context.category ? context.category : ""),
                                       QString::fromUtf8(context.function ? context.function : ""));
        // Qt's messages carry no stack.
        recordOnUiThread(maskHomeDir(message), std::nullopt, maskHomeDir(place));
        recording = false;
    }
    if (previousMessageHandler())
        previousMessageHandler()(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

StartupError::StartupError(const QString& error, const QString& stack, Kind kind)
    : std::runtime_error(maskHomeDir(error).toStdString()),
      error_(maskHomeDir(error)),
      stack_(maskHomeDir(stack)),
      kind_(kind) {}

QString Startup::toolkitErrorPlace(const QString& category, const QString& function) {
    const QString library = category.isEmpty() ? QStringLiteral("default") : category;
    const QString context = function.trimmed();
    return context.isEmpty() ? library : library + QStringLiteral(" · ") + context;
}

void Startup::reportEventError(const QString& message, const QString& receiver) {
    const QString place = maskHomeDir(toolkitErrorPlace(QStringLiteral("widgets"), receiver));
    if (recordingInstalled()) recordOnUiThread(maskHomeDir(message), std::nullopt, place);
    qWarning().noquote() << QStringLiteral("Olay işlenirken hata (%1): %2").arg(place, maskHomeDir(message));
}

void Startup::installErrorRecording() {
    if (recordingInstalled()) return;
    recordingInstalled() = true;
    previousMessageHandler() = qInstallMessageHandler(recordToolkitMessage);

    PlatformErrors::Hook previous = PlatformErrors::hook();
    PlatformErrors::hook() = [previous](const QString& error, const QString& stack) {
        recordOnUiThread(maskHomeDir(error),
                         stack.isEmpty() ? std::nullopt : std::optional(maskHomeDir(stack)),
                         QStringLiteral("platform"));
        if (previous) previous(error, stack);
        return false;  // the default report still happens
    };
}

QCoro::Task<void> Startup::run(InstallScreenHost showInstall, AfterFirstWindow afterFirstWindow) {
    DataHealthSources::installStandard(standardDataHealthSources());
    // Before anything reads the reminder sources or the other hooks the areas fill.
    registerAllAreaLogic();
    awaited(1, "AppDatabase.openBoxes", [] { AppDatabase::openBoxes(); });
    awaited(2, "AppSettings.load", [] { AppSettings::instance().load(); });
    awaited(3, "UsageService.setCurrentUserProvider", [] {
        auto& usage = UsageService::instance();
        usage.setCurrentUserProvider(currentUserId);
        // After the release the boxes are closed; visits are read from the stores in memory.
        usage.setMenuNodeReader([](const QString& id) -> std::optional<QVariantMap> {
            const QVariant v = MainBoxes::menu().get(id);
            return v.typeId() == QMetaType::QVariantMap ? std::optional(v.toMap()) : std::nullopt;
        });
        usage.setContentItemReader([](const QString& id) { return ContentStore::read(id); });
    });
    awaited(4, "NavHistory.onVisit", [] {
        NavHistory::onVisit() = [](const QString& ref) {
            PlatformErrors::start(QStringLiteral("UsageService.recordNavVisit"),
                                  [ref] { UsageService::instance().recordNavVisit(ref); });
        };
    });
    awaited(5, "_installErrorRecording", [] { installErrorRecording(); });
    PlatformErrors::start(QStringLiteral("UsageService.prune"), [] { UsageService::instance().prune(); });
    awaited(7, "UsageTracker.start", [] { UsageTracker::instance().start(); });
    PlatformErrors::start(QStringLiteral("DataPackService.loadExtraRoots"),
                          [] { DataPackService::instance().loadExtraRoots(); });
    awaited(9, "RecallWatcher.start", [] { RecallWatcher::instance().start(); });

    bool install = false;
    awaited(10, "DataPackService.shouldAutoInstallBundled",
            [&] { install = DataPackService::instance().shouldAutoInstallBundled() && showInstall; });
    if (install) {
        InstallSignal signal;
        showInstall([&signal] { signal.complete(); });
        if (!signal.done) co_await qCoro(&signal, &InstallSignal::completed);
    }

    awaited(11, "AppDatabase.seedDefaults", [] { AppDatabase::seedDefaults(); });
    // Copies of attachments opened in an earlier run are not left lying around.
    PlatformErrors::start(QStringLiteral("AttachmentStore.clearOpenedCopies"),
                          [] { AttachmentStore::clearOpenedCopies(AppFolders::temporary()); });
    awaited(13, "AuthController.tryAutoLogin", [] { AuthController::instance().tryAutoLogin(); });
    awaited(14, "CentralServices.start", [] {
        // Without a central address feedback and library submissions stay on this device.
        const QString baseUrl = CentralServices::configuredBaseUrl();
        if (baseUrl.isEmpty()) return;
        CentralServices* started = nullptr;
        try {
            started = &CentralServices::start(baseUrl);
        } catch (const HttpFetchException& e) {
            // A malformed or plain-http address: nothing leaves the device.
            qInfo().noquote() << QStringLiteral("Merkezî hizmet adresi kullanılamıyor: ") + e.message();
            return;
        }
        CentralServices& services = *started;
        FeedbackChannel::setInstance(services.feedback());
        PlatformErrors::start(QStringLiteral("CentralServices.syncAll"), [&services] { services.syncAll(); });
    });
    // The daily freshness check of the data sources is for accounts that publish content only.
    if (AuthController::instance().canPublish())
        PlatformErrors::start(QStringLiteral("VeriKaynaklariDurum.otomatikDenetle"),
                              [] { VeriKaynaklariDurum::instance().otomatikDenetle(); });
    awaited(15, "MenuSeedService.run", [] { MenuSeedService::run(); });
    awaited(16, "MenuStore.release", [] { MenuStore::release(); });
    awaited(16, "CodeListStore.release", [] { CodeListStore::release(); });
    // The boxes' own copies of the records are gone now; the memory they held goes back to the
    // system instead of waiting, unused, under everything the window builds next.
    returnFreedMemory();
    PlatformErrors::start(QStringLiteral("AutoBackupService.maybeRunAutoBackup"),
                          [] { AutoBackupService::maybeRunAutoBackup(); });
    // Only opened here: decoding the drug list waits for the first window, and a screen that needs
    // the list sooner loads it from the open box itself.
    AppDatabase::openReferenceBoxes();
    // Until the content store is released its readers decode the box start-up opened, so the first
    // window and whatever comes before the release see every item; a bulk job running on that box
    // holds the release back until it ends. The document move reads every item, so it follows.
    auto lateWork = [] {
        PlatformErrors::start(QStringLiteral("AppDatabase.loadReferenceData"),
                              [] { AppDatabase::loadReferenceData(); });
        ContentStore::releaseInSteps([] {
            // The box's own copies of the records are gone now.
            returnFreedMemorySoon();
            startLegacyDocumentMove();
        });
    };
    if (afterFirstWindow)
        afterFirstWindow(lateWork);
    else
        lateWork();
    PlatformErrors::start(QStringLiteral("RemoteNoticeService.refresh"), [] {
        // Not awaited: the update works from the manifest the refresh fetched.
        []() -> QCoro::Task<void> {
            co_await RemoteNoticeService::instance().refresh();
            co_await DataPackAutoUpdate::instance().run();
        }();
    });
    PlatformErrors::start(QStringLiteral("NotificationService.resync"),
                          [] { NotificationService::resync(); });
    // From here on every change of a reminder's record brings the plan up to date.
    NotificationFollower::start();
    // Later starts come from the desktop's applications menu; the entry follows the build if it
    // moves.
    PlatformErrors::start(QStringLiteral("desktop_entry.ensureMenuEntry"), [] {
        desktop_entry::ensureMenuEntry(QCoreApplication::applicationFilePath(),
                                       AssetBundle::path(QStringLiteral("assets/icons/davo.svg")));
    });
    co_return;
}

}  // namespace davo

#include "startup.moc"
