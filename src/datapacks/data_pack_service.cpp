/*
 * Downloads, verifies and installs data packs, and keeps the stores recoverable when an install
 * fails or is cut short. A remote install reads the manifest, tries a fitting delta, then the full
 * pack; downloadThen checks the digest before any byte reaches installStream, which both remote
 * and bundled installs go through. The state shared between runs lives in the meta box: the
 * installed version, a marker for an unfinished install, and the version of a kept full pack whose
 * file lies beside the boxes. installStream sets the marker before it writes and removes it last,
 * so a marker found later means the stores may be mixed. The public install methods hold a
 * JobGuard, so one install runs at a time.
 */
#include "datapacks/data_pack_service.h"

#include <qcoro/qcoronetworkreply.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <memory>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/net/http_client.h"
#include "core/net/http_fetch.h"
#include "core/net/net_log.h"
#include "core/net/outside_endpoints.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/pack_address.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/content_store_task.h"
#include "kb/menu_repository.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/sha256_hash.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

using namespace data_pack_messages;
using namespace std::chrono_literals;

const QString kMetaBox = QStringLiteral("data_pack_meta");
const QString kInstalledVersion = QStringLiteral("installedVersion");
const QString kInstalledAt = QStringLiteral("installedAt");
const QString kInstalledSource = QStringLiteral("installedSource");
const QString kInstallIncomplete = QStringLiteral("installIncomplete");
// The last full pack installed from outside, kept beside the boxes: an install that fails, or is
// cut short, goes back to it rather than to the shipped pack.
const QString kKeptPackVersion = QStringLiteral("keptPackVersion");
const QString kKeptPackFile = QStringLiteral("davo_kurulu_paket.gz");

// While the kept pack goes back in: that install neither falls back again nor keeps a pack.
bool& fallingBack() {
    // One flag for the whole process, because the nested installStream call has no parameter that
    // tells it that it is a fallback.
    static bool flag = false;
    return flag;
}

// Holds the flag for a scope and clears it on exceptions too. As a local of a coroutine it lives
// across co_await, so the flag stays set until the awaited install has ended. The destructor sets
// false rather than an earlier value, which is enough because a fallback does not start another
// one.
struct KeptPackInstall {
    KeptPackInstall() { fallingBack() = true; }
    ~KeptPackInstall() { fallingBack() = false; }
    KeptPackInstall(const KeptPackInstall&) = delete;
    KeptPackInstall& operator=(const KeptPackInstall&) = delete;
};
const QString kRemoteManifestUrl = QStringLiteral("remoteManifestUrl");

const QString kDownloading = QStringLiteral("İndiriliyor");
const QString kPreparing = QStringLiteral("Veriler hazırlanıyor");

constexpr auto kManifestTimeout = 15s;
constexpr auto kPackTimeout = 30s;
// A UTF-8 byte sequence never carries fewer UTF-16 units than a third of its bytes, so a body
// above this many bytes cannot fit the manifest's character limit: it is not read any further.
constexpr qint64 kMaxManifestBytes = DataPackService::kMaxManifestChars * 3;

std::unique_ptr<DataPackService>& storage() {
    static std::unique_ptr<DataPackService> service;
    return service;
}

// The refused redirect, when there was one, stands for whatever failure the reply then showed.
[[noreturn]] void rethrowWithRefusal(const RedirectCheck& redirects) {
    if (redirects.refusal()) throw DataPackFormatError(*redirects.refusal());
    throw;
}

// The file's place and the system's reason, with the user's home folder masked.
QString fileError(const QString& what, const QFile& file) {
    return maskHomeDir(QStringLiteral("%1 (%2): %3").arg(what, file.fileName(), file.errorString()));
}

// The temporary file of a download, deleted when the download ends whatever happened.
struct TempFileRemover {
    QString path;
    ~TempFileRemover() { QFile::remove(path); }
};

// The manifest request itself: one client of its own, no headers, the head within 15 seconds and
// the whole body within 15 seconds of it.
QCoro::Task<DataPackManifest> readManifest(QUrl url, DataPackService::ManifestSignatureCheck signature,
                                           NetLogProbe& probe) {
    // Declaration order matters: locals are destroyed in reverse, so the redirect check goes
    // before the reply it watches, and the reply before the client that made it.
    const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
    const std::unique_ptr<QNetworkReply> reply(client->get(newVerifiedRedirectRequest(url)));
    RedirectCheck redirects(reply.get(), refusedPackRedirect);
    QByteArray body;
    try {
        co_await awaitResponseHead(reply.get(), kManifestTimeout, &probe.status);
        const QDeadlineTimer bodyDeadline(kManifestTimeout);
        for (;;) {
            // Read before readAll, so a reply that has finished is drained once more before the
            // loop ends and its last bytes are not lost.
            const bool ended = reply->isFinished();
            body += reply->readAll();
            if (body.size() > kMaxManifestBytes) {
                reply->abort();
                throw DataPackFormatError(kManifestTooLarge);
            }
            if (ended) break;
            // The time left shrinks with each round, as the deadline covers the whole body and not
            // a single wait. The floor of 1 ms keeps the wait positive once the deadline has run
            // out.
            const auto left = std::chrono::milliseconds(std::max<qint64>(1, bodyDeadline.remainingTime()));
            const bool more = co_await qCoro(reply.get()).waitForReadyRead(left);
            if (!more || bodyDeadline.hasExpired()) {
                // A reply that finished during the wait is not a timeout: the loop goes round once
                // more, collects what is left and ends through the flag.
                if (reply->isFinished()) continue;
                reply->abort();
                throw HttpFetchException(http_messages::kTimeout);
            }
        }
        if (reply->error() != QNetworkReply::NoError) throw describeReplyError(reply.get());
    } catch (const DataPackFormatError&) {
        throw;
    } catch (...) {
        rethrowWithRefusal(redirects);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (utf8.hasError()) throw HttpFetchException(http_messages::kUnreadable);
    probe.bytes = text.size();
    // The byte limit alone is not enough: an ASCII body one character over the limit has about a
    // third of the allowed bytes, passes the check in the loop and is stopped here.
    if (text.size() > DataPackService::kMaxManifestChars) throw DataPackFormatError(kManifestTooLarge);
    // The check sees the decoded text before anything is parsed from it. Only an exception from it
    // stops the manifest, and with no check set this step is skipped.
    if (signature) signature(text);
    co_return DataPackManifest::parse(text);
}

}  // namespace

DataPackBusyError::DataPackBusyError() : std::runtime_error(kBusy.toStdString()) {}

DataPackService& DataPackService::instance() {
    if (!storage()) storage().reset(new DataPackService());
    return *storage();
}

void DataPackService::resetForTests() {
    storage().reset();
}

// The flag is cleared before the signal, so a listener that asks during changed() already sees the
// service as free. A guard that holds no service does nothing.
DataPackService::JobGuard::~JobGuard() {
    if (!service_) return;
    service_->busy_ = false;
    Q_EMIT service_->changed();
}

// The caller has to keep the returned guard for as long as the job runs; dropping it early would
// let a second install write to the same stores and the same temporary file.
DataPackService::JobGuard DataPackService::beginJob() {
    if (busy_) throw DataPackBusyError();
    busy_ = true;
    Q_EMIT changed();
    return JobGuard(this);
}

void DataPackService::setManifestSignatureCheck(ManifestSignatureCheck check) {
    signatureCheck_ = std::move(check);
}

// Null while the box is closed. Readers in this file then report nothing stored and writers skip
// their step, so callers must test the pointer.
DataBox* dataPackMeta() {
    return BoxStore::isBoxOpen(kMetaBox) ? &BoxStore::box(kMetaBox) : nullptr;
}

// A value of another type counts as absent instead of being converted, so a damaged entry cannot
// pass as a version or an address.
std::optional<QString> storedText(const DataBox& box, const QString& key) {
    const QVariant value = box.get(key);
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

namespace {

QString keptPackPath() {
    const QString home = BoxStore::homeDirectory();
    return home.isEmpty() ? QString() : QDir(home).filePath(kKeptPackFile);
}

// Needs both halves, the file on disk and its version in the meta box. Callers rely on this when
// they open keptPackPath() after getting a value.
std::optional<QString> keptPackVersion() {
    DataBox* box = dataPackMeta();
    const QString path = keptPackPath();
    if (!box || path.isEmpty() || !QFileInfo::exists(path)) return std::nullopt;
    return storedText(*box, kKeptPackVersion);
}

// The verified pack just installed becomes the one to go back to; a failure only costs the
// fallback, never the install.
void keepInstalledPack(const QString& from, const QString& version) {
    const QString path = keptPackPath();
    DataBox* box = dataPackMeta();
    if (path.isEmpty() || !box || !QFileInfo::exists(from)) return;
    QFile in(from);
    // QSaveFile writes beside the target and replaces it on commit. Each early return below drops
    // the new copy and leaves the previously kept pack as it was.
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return;
    QByteArray chunk;
    // Copies in pieces of 1 << 20 = 1048576 bytes, so a large pack is not held in memory as a
    // whole.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (out.write(chunk) != chunk.size()) return;
    if (!out.commit()) return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Written only once the new file is in place; a copy that fails before that leaves the earlier
    // file and its version together.
    box->put(kKeptPackVersion, version);
}

void forgetKeptPack() {
    // Removing the version is what disables the fallback: keptPackVersion() then returns none even
    // if the file itself cannot be deleted.
    if (DataBox* box = dataPackMeta()) box->remove(kKeptPackVersion);
    const QString path = keptPackPath();
    if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace

std::optional<QString> DataPackService::installedVersion() const {
    DataBox* box = dataPackMeta();
    return box ? storedText(*box, kInstalledVersion) : std::nullopt;
}

std::optional<QDateTime> DataPackService::installedAt() const {
    const std::optional<QString> text =
        dataPackMeta() ? storedText(*dataPackMeta(), kInstalledAt) : std::nullopt;
    if (!text) return std::nullopt;
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return at.isValid() ? std::optional(at) : std::nullopt;
}

std::optional<QString> DataPackService::installedSource() const {
    DataBox* box = dataPackMeta();
    return box ? storedText(*box, kInstalledSource) : std::nullopt;
}

// Only the presence of the key counts. Its value is the time at which the install began and is not
// read here.
bool DataPackService::installIncomplete() const {
    DataBox* box = dataPackMeta();
    return box && box->containsKey(kInstallIncomplete);
}

// An unfinished install has no version but may already have written data, so it counts as well.
bool DataPackService::hasPackData() const {
    return installedVersion().has_value() || installIncomplete();
}

QString DataPackService::defaultManifestUrl() {
    // Without a data host there is no manifest address at all, not a bare path.
    const QString host = OutsideEndpoints::dataHost();
    return host.isEmpty() ? QString() : host + QStringLiteral("/manifest.json");
}

QString DataPackService::remoteManifestUrl() const {
    DataBox* box = dataPackMeta();
    const QString stored =
        box ? storedText(*box, kRemoteManifestUrl).value_or(QString()).trimmed() : QString();
    // A blank stored address counts as none. That matches setRemoteManifestUrl, where saving a
    // blank text removes the key and so brings the default back.
    return stored.isEmpty() ? defaultManifestUrl() : stored;
}

void DataPackService::setRemoteManifestUrl(const QString& address) {
    DataBox* box = dataPackMeta();
    if (!box) return;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        box->remove(kRemoteManifestUrl);
    else
        box->put(kRemoteManifestUrl, trimmed);
}

QCoro::Task<DataPackManifest> DataPackService::fetchRemoteManifest(QString address) {
    // The address is checked before any request is made, so a refused one fails without network
    // traffic.
    const QUrl url = checkedPackUrl(address);
    // Named first: GCC 12 mishandles temporaries with destructors inside a co_await expression.
    const std::function<QCoro::Task<DataPackManifest>(NetLogProbe&)> request =
        [url, signature = signatureCheck_](NetLogProbe& probe) {
            return readManifest(url, signature, probe);
        };
    QCoro::Task<DataPackManifest> logged = withNetLog<DataPackManifest>(url, request);
    DataPackManifest manifest = co_await std::move(logged);
    // Reached only after a successful read and parse; a failed fetch leaves the earlier manifest
    // in place.
    lastRemote_ = manifest;
    co_return manifest;
}

QCoro::Task<std::optional<DataPackManifest>> DataPackService::checkRemoteUpdate(QString address) {
    DataPackManifest manifest = co_await fetchRemoteManifest(address);
    // The installed version is read after the fetch has ended, so an install that completed in the
    // meantime is taken into account.
    if (isNewerDataPackVersion(manifest.version, installedVersion())) co_return manifest;
    co_return std::nullopt;
}

// Downloads into the temporary file, verifies it and only then runs the given job on it. The
// parameters are taken by value because a coroutine outlives the caller's expression. A failure
// before the job starts leaves the stores untouched.
QCoro::Task<DataPackInstallSummary> DataPackService::downloadThen(QString manifestAddress, QString file,
                                                                  qint64 expectedBytes,
                                                                  QString expectedSha256,
                                                                  DataPackProgressCallback onProgress,
                                                                  VerifiedPackJob then) {
    const QUrl base = checkedPackUrl(manifestAddress);
    // The file may be relative to the manifest: with a manifest at /packs/manifest.json, "full.gz"
    // becomes /packs/full.gz. A full address would replace the base entirely, which is why the
    // resolved result is checked again.
    const QUrl url = checkedPackUrl(base.resolved(QUrl(file.trimmed())).toString());
    // installStream builds this same path to copy the pack it keeps, so the two places must agree
    // on folder and name.
    const QString path = AppFolders::temporary() + u'/' + kTempFileName;
    TempFileRemover remover{path};
    {
        // This inner scope ends before the job runs, so the connection and the output file are
        // closed by the time the pack is read back.
        const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
        const std::unique_ptr<QNetworkReply> reply(client->get(newVerifiedRedirectRequest(url)));
        RedirectCheck redirects(reply.get(), refusedPackRedirect);
        QFile out(path);
        try {
            co_await awaitResponseHead(reply.get(), kPackTimeout);
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            // The manifest's size is preferred, then the announced length. With neither the value
            // is 0 and progress is reported without a fraction.
            const qint64 progressSize = expectedBytes > 0 ? expectedBytes : std::max<qint64>(announced, 0);
            // Allows a tenth more than the manifest states, rounded up: 1005 expected bytes give a
            // limit of 1106. An unknown size falls back to the fixed limit.
            const qint64 limit = expectedBytes > 0
                                     ? static_cast<qint64>(std::ceil(double(expectedBytes) * 1.1))
                                     : kUnknownSizeLimit;
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw DataPackDecodeError(fileError(QStringLiteral("Geçici dosya açılamadı"), out));
            Sha256Hash digest;
            qint64 total = 0;
            for (;;) {
                const bool ended = reply->isFinished();
                const QByteArray chunk = reply->readAll();
                if (!chunk.isEmpty()) {
                    total += chunk.size();
                    // Tested before the chunk is hashed or written, so the bytes that cross the
                    // limit do not reach the disk.
                    if (total > limit) {
                        reply->abort();
                        throw DataPackFormatError(kPackTooLarge);
                    }
                    digest.add(chunk);
                    if (out.write(chunk) != chunk.size())
                        throw DataPackDecodeError(
                            fileError(QStringLiteral("Geçici dosyaya yazılamadı"), out));
                    if (onProgress)
                        onProgress(kDownloading, progressSize > 0
                                                     ? std::optional(std::clamp(
                                                           double(total) / double(progressSize), 0.0, 1.0))
                                                     : std::nullopt);
                }
                if (ended) break;
                // Here the 30 seconds apply to each wait, unlike the manifest's deadline for the
                // whole body. A slow download may take long as long as data keeps arriving.
                const bool more =
                    co_await qCoro(reply.get()).waitForReadyRead(std::chrono::milliseconds(kPackTimeout));
                if (!more) {
                    if (reply->isFinished()) continue;
                    reply->abort();
                    throw HttpFetchException(http_messages::kTimeout);
                }
            }
            if (reply->error() != QNetworkReply::NoError) throw describeReplyError(reply.get());
            // QFile buffers its writes, so a full disk may show only now. Flushing explicitly
            // turns that into an error before the digest is compared.
            if (!out.flush())
                throw DataPackDecodeError(fileError(QStringLiteral("Geçici dosyaya yazılamadı"), out));
            out.close();
            // The digest was taken from the received chunks, not from a second read of the file.
            // toHex gives lower case, so the expected text is trimmed and lowered to match.
            if (QString::fromLatin1(digest.result().toHex()) != expectedSha256.trimmed().toLower())
                throw DataPackFormatError(kDigestMismatch);
        } catch (const DataPackFormatError&) {
            throw;
        } catch (const DataPackDecodeError&) {
            throw;
        } catch (...) {
            rethrowWithRefusal(redirects);
        }
    }
    const ByteChunkSource verified = fileChunks(path);
    QCoro::Task<DataPackInstallSummary> job = then(verified);
    // Awaited here rather than returned, because the source reads the file while the job runs and
    // the remover deletes it when this coroutine ends.
    co_return co_await std::move(job);
}

QCoro::Task<DataPackInstallSummary> DataPackService::installIntoStores(ByteChunkSource pack,
                                                                       DataPackProgress progress,
                                                                       QSet<QString> protectedRoots,
                                                                       DataPackInstallOptions options) {
    // The lambda captures this coroutine's parameters by reference. That holds because both stay
    // in the frame until the section below has been awaited; it must not be stored or run later.
    // It moves the pack out, so it is meant for a single run.
    const std::function<QCoro::Task<DataPackInstallSummary>()> write =
        [&]() -> QCoro::Task<DataPackInstallSummary> {
        DataBox& codeLists = BoxStore::box(QStringLiteral("code_lists"));
        DataBox& drugMeta = BoxStore::isBoxOpen(QStringLiteral("paid_drug_meta"))
                                ? BoxStore::box(QStringLiteral("paid_drug_meta"))
                                : BoxStore::openBox(QStringLiteral("paid_drug_meta"));
        DocumentBlobStore documents = DocumentStore::blobs();
        // The versions box is optional and goes in as null when it is closed, whereas the drug
        // meta box above is opened on demand.
        DataBox* versions = BoxStore::isBoxOpen(QStringLiteral("content_versions"))
                                ? &BoxStore::box(QStringLiteral("content_versions"))
                                : nullptr;
        QCoro::Task<DataPackInstallSummary> install = installDataPack(
            std::move(pack), codeLists, MainBoxes::content(), PaidDrugRepository::openBox(), drugMeta,
            documents, MainBoxes::menu(), progress, protectedRoots, versions, options);
        co_return co_await std::move(install);
    };
    QCoro::Task<DataPackInstallSummary> section = withFullBoxTask<DataPackInstallSummary>(write);
    co_return co_await std::move(section);
}

// The path shared by remote, delta, bundled and kept packs: mark the stores as unfinished, write
// them, then record the new version or go back to the kept pack. source is stored as given and
// also decides what happens to the kept pack. The caller must already hold the job guard, as this
// method does not take it.
QCoro::Task<DataPackInstallSummary> DataPackService::installStream(ByteChunkSource pack,
                                                                   DataPackProgressCallback onProgress,
                                                                   QSet<QString> protectedRoots,
                                                                   QString source,
                                                                   std::optional<QString> deltaFrom) {
    // Until the install has succeeded the stores may hold parts of two packs: no version may be
    // claimed for them in the meantime.
    if (DataBox* box = dataPackMeta()) {
        // The marker goes in before the version is removed, so a stop between the two lines still
        // leaves the stores marked as unfinished.
        box->put(kInstallIncomplete, Clock::now().toString(Qt::ISODateWithMs));
        box->remove(kInstalledVersion);
    }
    DataPackInstallOptions options;
    options.deltaFrom = deltaFrom;
    // A QCoro task starts running when it is created. An exception thrown inside it is held in the
    // task and comes out at the co_await below, inside the try.
    QCoro::Task<DataPackInstallSummary> section =
        installIntoStores(std::move(pack), preparingProgress(onProgress), protectedRoots, options);
    DataPackInstallSummary summary;
    std::exception_ptr failure;
    try {
        summary = co_await std::move(section);
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the exception is stored and the
        // fallback install runs after the handler.
        failure = std::current_exception();
    }
    if (failure) {
        // A full install that failed half-way goes back to the last good pack at once (a failed
        // delta is followed by its full pack anyway); the error still reaches the caller.
        const std::optional<QString> kept = keptPackVersion();
        if (kept && !deltaFrom && !fallingBack()) {
            const KeptPackInstall keptInstall;
            try {
                // Goes through this same method without a delta. If it succeeds, it records the
                // kept version and clears the marker by itself, even though the first error is
                // rethrown afterwards. The flag limits the nesting to one level.
                QCoro::Task<DataPackInstallSummary> back = installStream(
                    fileChunks(keptPackPath()), {}, protectedRoots, QStringLiteral("remote"), std::nullopt);
                co_await std::move(back);
            } catch (...) {
                // Left incomplete: the next start tries the kept pack again.
            }
        }
        std::rethrow_exception(failure);
    }
    // Only a full pack is kept, since the fallback installs the file without a base version. After
    // full pack 5 and a delta to 6, the kept pack is therefore still 5. During a fallback the
    // temporary file is not the pack being installed, so copying it would be wrong.
    if (source == QLatin1String("remote") && !deltaFrom && !fallingBack())
        keepInstalledPack(AppFolders::temporary() + u'/' + kTempFileName, summary.header.version);
    else if (source == QLatin1String("bundled"))
        forgetKeptPack();
    if (DataBox* box = dataPackMeta()) {
        box->put(kInstalledVersion, summary.header.version);
        box->put(kInstalledAt, Clock::now().toString(Qt::ISODateWithMs));
        box->put(kInstalledSource, source);
        // Removed last: a stop anywhere before this line leaves the marker, and the next start
        // repeats the install instead of trusting a half-written record.
        box->remove(kInstallIncomplete);
    }
    // The stores have changed underneath the repositories, so their caches are dropped and the
    // drugs reloaded before changed() is sent. Listeners that read at once then get the new data.
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    PaidDrugRepository& drugs = PaidDrugRepository::instance();
    drugs.load();
    drugs.releaseBox();
    Q_EMIT changed();
    co_return summary;
}

// Adapts byte counts to the caller's callback: 200 of 800 is reported as 0.25, and a total of 0 as
// no fraction. The callback may be empty, as it is when a failed install goes back to the kept
// pack.
DataPackProgress DataPackService::preparingProgress(DataPackProgressCallback onProgress) {
    return [onProgress](qint64 done, qint64 total) {
        if (onProgress)
            onProgress(kPreparing, total > 0 ? std::optional(double(done) / double(total)) : std::nullopt);
    };
}

QCoro::Task<DataPackInstallSummary> DataPackService::downloadAndInstall(QString manifestAddress,
                                                                        DataPackManifest manifest,
                                                                        DataPackProgressCallback onProgress) {
    // Lives in the coroutine frame until the job ends, so a delta attempt and the full pack after
    // it count as one job. If another job is running, the busy error reaches the caller when the
    // task is awaited.
    const JobGuard guard = beginJob();
    QCoro::Task<DataPackInstallSummary> job = installDownloaded(manifestAddress, manifest, onProgress);
    co_return co_await std::move(job);
}

QCoro::Task<DataPackInstallSummary> DataPackService::installDownloaded(QString manifestAddress,
                                                                       DataPackManifest manifest,
                                                                       DataPackProgressCallback onProgress) {
    QSet<QString> roots;
    for (const DataPackExtra& extra : manifest.extras) roots.insert(extra.root);
    // An unfinished install leaves no installed version, so only the full pack is tried then.
    const std::optional<QString> installed = installedVersion();
    if (const std::optional<DataPackDelta> delta = manifest.deltaFor(installed); installed && delta) {
        try {
            const VerifiedPackJob applyDelta = [this, onProgress, roots,
                                                from = *installed](ByteChunkSource pack) {
                return installStream(std::move(pack), onProgress, roots, QStringLiteral("remote"), from);
            };
            QCoro::Task<DataPackInstallSummary> job = downloadThen(manifestAddress, delta->file, delta->bytes,
                                                                   delta->sha256, onProgress, applyDelta);
            const DataPackInstallSummary summary = co_await std::move(job);
            // A delta that installs but ends at another version than the manifest's is not
            // accepted, and the full pack follows.
            if (summary.header.version == manifest.version) co_return summary;
        } catch (...) {
            // The full pack below replaces whatever the delta did.
        }
    }
    const VerifiedPackJob applyFull = [this, onProgress, roots](ByteChunkSource pack) {
        return installStream(std::move(pack), onProgress, roots, QStringLiteral("remote"));
    };
    QCoro::Task<DataPackInstallSummary> job =
        downloadThen(manifestAddress, manifest.file, manifest.bytes, manifest.sha256, onProgress, applyFull);
    co_return co_await std::move(job);
}

QCoro::Task<DataPackInstallSummary> DataPackService::installBundled(DataPackProgressCallback onProgress) {
    const JobGuard guard = beginJob();
    QSet<QString> roots;
    const std::optional<DataPackManifest> shipped = bundledManifest();
    if (shipped)
        for (const DataPackExtra& extra : shipped->extras) roots.insert(extra.root);
    // An install cut short goes back to the last good pack, never to an older shipped one.
    const std::optional<QString> kept = keptPackVersion();
    // The kept pack wins when it is at least as new as the shipped one, or when no shipped
    // manifest can be read: kept 7 beats shipped 6 or 7, while shipped 8 is installed instead of
    // kept 7.
    if (installIncomplete() && kept && (!shipped || !isNewerDataPackVersion(shipped->version, kept))) {
        // With the flag set, a failure here does not start the same kept pack again, and success
        // does not copy a leftover temporary file over it.
        const KeptPackInstall keptInstall;
        QCoro::Task<DataPackInstallSummary> job =
            installStream(fileChunks(keptPackPath()), onProgress, roots, QStringLiteral("remote"));
        co_return co_await std::move(job);
    }
    QByteArray bytes;
    try {
        // Loaded before installStream is called, so a missing asset fails while the stores and the
        // recorded version are still untouched.
        bytes = AssetBundle::load(kBundledPackAsset);
    } catch (const std::exception& e) {
        throw DataPackDecodeError(maskHomeDir(userText(e)));
    }
    QCoro::Task<DataPackInstallSummary> job =
        installStream(chunkedBytes(bytes), onProgress, roots, QStringLiteral("bundled"));
    co_return co_await std::move(job);
}

std::optional<DataPackManifest> DataPackService::bundledManifest() const {
    // A missing asset and an unreadable manifest give the same answer, none. Callers treat both as
    // nothing being shipped.
    try {
        return DataPackManifest::parse(QString::fromUtf8(AssetBundle::load(kBundledManifestAsset)));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<DataPackManifest> DataPackService::newerBundledManifest() const {
    std::optional<DataPackManifest> shipped = bundledManifest();
    if (shipped && isNewerDataPackVersion(shipped->version, installedVersion())) return shipped;
    return std::nullopt;
}

bool DataPackService::databaseIsEmpty() {
    return MainBoxes::menu().isEmpty() && ContentStore::length() == 0;
}

// The order of the tests matters: recovery from an unfinished install comes first and does not
// depend on which version is newer.
bool DataPackService::shouldAutoInstallBundled() const {
    const std::optional<DataPackManifest> shipped = bundledManifest();
    // A failed install left mixed data behind: the kept pack, or else the shipped one, makes the
    // stores whole again.
    if (installIncomplete() && keptPackVersion()) return true;
    if (!shipped) return false;
    // A failed install left mixed data behind: the shipped pack makes the stores whole again.
    if (installIncomplete()) return true;
    const std::optional<QString> installed = installedVersion();
    if (!isNewerDataPackVersion(shipped->version, installed)) return false;
    if (databaseIsEmpty()) return true;
    // The stores hold data here. They are replaced only if a pack version is recorded for them;
    // data without one is left alone.
    return installed.has_value();
}

QSet<QString> DataPackService::loadExtraRoots() {
    QSet<QString> roots;
    if (const std::optional<DataPackManifest> shipped = bundledManifest())
        for (const DataPackExtra& extra : shipped->extras) roots.insert(extra.root);
    // Replaces the remembered set even when no shipped manifest can be read, in which case it
    // becomes empty.
    extraRoots_ = roots;
    return roots;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { DataPackService::resetForTests(); });
}  // namespace

}  // namespace davo
