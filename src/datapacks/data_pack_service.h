#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "datapacks/data_pack_installer.h"
#include "datapacks/data_pack_manifest.h"
#include "datapacks/pack_stream.h"

namespace davo {

class DataBox;

// A label ("İndiriliyor", "Veriler hazırlanıyor") and a fraction from 0 to 1, none while the
// total is unknown.
using DataPackProgressCallback = std::function<void(const QString& label, std::optional<double> fraction)>;

// Progress of one document download: a fraction from 0 to 1, none while the size is unknown.
using DocumentProgressCallback = std::function<void(std::optional<double> fraction)>;

// Documents of an extra pack still to be downloaded: their recorded sizes summed, how many they
// are, and how many documents the pack's items reference in all.
struct PendingDocuments {
    qint64 bytes = 0;
    int count = 0;
    int total = 0;
};

// Another pack download, install or removal is running; nothing was started.
class DataPackBusyError : public std::runtime_error {
public:
    DataPackBusyError();
    QString message() const { return QString::fromUtf8(what()); }
};

// The fixed texts of the service's own failures.
namespace data_pack_messages {
inline const QString kBusy = QStringLiteral("Başka bir veri paketi işlemi sürüyor; bitince yeniden deneyin.");
inline const QString kManifestTooLarge = QStringLiteral("Manifest beklenenden büyük.");
inline const QString kPackTooLarge =
    QStringLiteral("İndirilen paket beklenenden büyük; indirme kesildi, paket kurulmadı.");
inline const QString kDigestMismatch =
    QStringLiteral("İndirilen paketin sağlama toplamı tutmuyor; paket kurulmadı.");
}  // namespace data_pack_messages

// The box "data_pack_meta" when it is open (start-up opens it), else nullptr; every data-pack
// service reads and writes its records here and does nothing while it is closed.
DataBox* dataPackMeta();
// The text stored under `key`, none when the box holds no text there.
std::optional<QString> storedText(const DataBox& box, const QString& key);

// The client of the data packs: the record of the installed pack in "data_pack_meta", the shipped
// and the published manifest, verified downloads into one temporary file and installs through
// the streaming installer inside the content stores' full-box section.
//
// Keys of "data_pack_meta" kept here: "installedVersion", "installedAt" (ISO-8601 local),
// "installedSource" ("bundled" | "remote"), "remoteManifestUrl", and "installIncomplete" (set
// before an install writes and dropped only after it succeeded: while it stands the stores may
// hold a mixture of two packs, so no version counts as installed).
//
// Pack downloads, installs and removals hold one service-wide lock; a second job fails at once
// with DataPackBusyError.
class DataPackService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxManifestChars = 65536;
    static constexpr qint64 kUnknownSizeLimit = 600000000;
    static inline const QString kTempFileName = QStringLiteral("davo_data_pack_download.gz");
    static inline const QString kBundledPackAsset = QStringLiteral("assets/data/davo_data_pack.ndjson.gz");
    static inline const QString kBundledManifestAsset = QStringLiteral("assets/data/manifest.json");

    static DataPackService& instance();
    // Tests: a new service (no manifest kept, no lock held, the default signature check).
    static void resetForTests();

    std::optional<QString> installedVersion() const;
    std::optional<QDateTime> installedAt() const;
    std::optional<QString> installedSource() const;
    // An install began and has not finished successfully.
    bool installIncomplete() const;
    // A pack was installed, or an install was left unfinished (the stores hold pack data either
    // way): updates are offered and installed by themselves only then.
    bool hasPackData() const;

    // The stored address trimmed, else the default one: the data host's "/manifest.json", or
    // empty while no data host is set.
    QString remoteManifestUrl() const;
    void setRemoteManifestUrl(const QString& address);
    static QString defaultManifestUrl();

    // GET of the manifest, logged as "veri paketi manifesti"; kept as the last remote manifest.
    QCoro::Task<DataPackManifest> fetchRemoteManifest(QString address);
    QCoro::Task<std::optional<DataPackManifest>> checkRemoteUpdate(QString address);
    const std::optional<DataPackManifest>& lastRemoteManifest() const { return lastRemote_; }

    // The delta for the installed version first, the full pack when there is none or it fails.
    QCoro::Task<DataPackInstallSummary> downloadAndInstall(QString manifestAddress, DataPackManifest manifest,
                                                           DataPackProgressCallback onProgress = {});
    QCoro::Task<DataPackInstallSummary> installBundled(DataPackProgressCallback onProgress = {});

    std::optional<DataPackManifest> bundledManifest() const;
    std::optional<DataPackManifest> newerBundledManifest() const;
    bool shouldAutoInstallBundled() const;

    // Root menu ids of the shipped extra packs; read from the shipped manifest once.
    QSet<QString> loadExtraRoots();
    const QSet<QString>& extraRoots() const { return extraRoots_; }

    // --- Extra packs (data_pack_extras.cpp) ---
    // Records in "data_pack_meta" per pack id: "extra:" (installed version), "extra_sha:" (file
    // digest), "extra_content:" (content digest, when the entry had one) and "extra_parent:" (for a
    // nested pack whose content came with its parent: the pack whose records it carries).
    //
    // The catalogue: the shipped manifest's extras, empty without one.
    QList<DataPackExtra> bundledExtras() const;
    bool isExtraRoot(const std::optional<QString>& menuId) const;
    // Below the pack's root (the root itself not counted); codes count two per code-list entry.
    SubtreeSize extraSize(const DataPackExtra& extra) const;
    // Content items plus code figure come to at least one: menus alone do not count.
    bool isExtraInstalled(const DataPackExtra& extra) const;
    bool extraRootPresent(const DataPackExtra& extra) const;
    std::optional<QString> extraInstalledVersion(const DataPackExtra& extra) const;
    bool extraUpdateAvailable(const DataPackExtra& extra) const;
    QList<DataPackExtra> nestedExtras(const DataPackExtra& extra) const;
    std::optional<DataPackExtra> parentExtra(const DataPackExtra& extra) const;
    // Gives records to nested packs whose content arrived with a recorded parent.
    void adoptNestedExtras(const std::optional<DataPackExtra>& only = std::nullopt);
    QCoro::Task<DataPackInstallSummary> installExtraBundled(DataPackExtra extra,
                                                            DataPackProgressCallback onProgress);
    QCoro::Task<DataPackInstallSummary> installExtraRemote(QString manifestAddress, DataPackExtra extra,
                                                           DataPackProgressCallback onProgress);
    // Removes the subtree below the root, the records of the pack and of its nested packs and the
    // pack's documents; gives the number of menus removed.
    int removeExtra(const DataPackExtra& extra);
    // Document ids of the items on the pack's root and below it, in the order of the items' ids.
    QStringList extraFileIds(const DataPackExtra& extra) const;

    // --- Documents delivered on demand (document_delivery.cpp) ---
    // No bytes stored for the id and a record with a non-empty "url" text.
    bool documentNeedsDownload(const QString& documentId) const;
    // Downloads, verifies and stores the document; DocumentDownloadException on failure. Callers
    // asking for an id that is downloading share that download (their progress is not called).
    QCoro::Task<void> ensureDocument(QString documentId, DocumentProgressCallback onProgress = {});
    PendingDocuments pendingDocuments(const DataPackExtra& extra) const;
    // Downloads every pending document of the pack in turn; the first failure ends the walk.
    QCoro::Task<int> downloadAllDocuments(DataPackExtra extra, DataPackProgressCallback onProgress);
    // Documents of at most this size are accepted when their record names none.
    static constexpr qint64 kMaxDocumentBytes = 26214400;

    // Downloads `file` (resolved against the manifest address) into the temporary file, checks
    // its size and digest, and hands the verified bytes to `then`. The caller holds the lock.
    using VerifiedPackJob = std::function<QCoro::Task<DataPackInstallSummary>(ByteChunkSource)>;
    QCoro::Task<DataPackInstallSummary> downloadThen(QString manifestAddress, QString file,
                                                     qint64 expectedBytes, QString expectedSha256,
                                                     DataPackProgressCallback onProgress,
                                                     VerifiedPackJob then);

    // The lock over every pack download, install and removal; released when the guard goes.
    class JobGuard {
    public:
        JobGuard(JobGuard&& other) noexcept : service_(std::exchange(other.service_, nullptr)) {}
        JobGuard(const JobGuard&) = delete;
        JobGuard& operator=(const JobGuard&) = delete;
        JobGuard& operator=(JobGuard&&) = delete;
        ~JobGuard();

    private:
        friend class DataPackService;
        explicit JobGuard(DataPackService* service) : service_(service) {}
        DataPackService* service_;
    };
    // Throws DataPackBusyError while another job holds the lock.
    JobGuard beginJob();
    bool isBusy() const { return busy_; }

    // Checks the manifest text between the size check and the parser; throws to refuse it. The
    // default accepts every text: the publisher does not sign its manifests yet.
    using ManifestSignatureCheck = std::function<void(const QString& text)>;
    void setManifestSignatureCheck(ManifestSignatureCheck check);

    // Writes the verified pack into the stores (the lock is the caller's).
    QCoro::Task<DataPackInstallSummary> installStream(ByteChunkSource pack,
                                                      DataPackProgressCallback onProgress,
                                                      QSet<QString> protectedRoots, QString source,
                                                      std::optional<QString> deltaFrom = std::nullopt);

Q_SIGNALS:
    // A pack was installed, or the busy state changed.
    void changed();

private:
    DataPackService() = default;
    static bool databaseIsEmpty();
    QCoro::Task<DataPackInstallSummary> installDownloaded(QString manifestAddress, DataPackManifest manifest,
                                                          DataPackProgressCallback onProgress);
    // The installer's (done, total) turned into "Veriler hazırlanıyor" and a fraction.
    static DataPackProgress preparingProgress(DataPackProgressCallback onProgress);
    // The streaming installer inside the content stores' full-box section, over the program's boxes.
    static QCoro::Task<DataPackInstallSummary> installIntoStores(ByteChunkSource pack,
                                                                 DataPackProgress progress,
                                                                 QSet<QString> protectedRoots,
                                                                 DataPackInstallOptions options);

    void checkExtraRoot(const DataPackExtra& extra) const;
    QCoro::Task<DataPackInstallSummary> installExtraStream(ByteChunkSource pack, DataPackExtra extra,
                                                           DataPackProgressCallback onProgress);
    std::optional<DataPackExtra> offeredExtra(const QString& id) const;

    QCoro::Task<void> downloadDocument(QString documentId, DocumentProgressCallback onProgress);
    QCoro::Task<QUrl> documentUri(QString url);

    std::optional<DataPackManifest> lastRemote_;
    QSet<QString> extraRoots_;
    bool busy_ = false;
    ManifestSignatureCheck signatureCheck_;
    QHash<QString, QFuture<void>> documentsInFlight_;
};

}  // namespace davo
