// Documents that a data pack announces by address only, brought onto the device when first
// opened (or all of a pack's at once), verified against their record and kept.
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <QPromise>
#include <algorithm>
#include <memory>

#include "core/document_store.h"
#include "core/net/http_client.h"
#include "core/net/http_fetch.h"
#include "core/user_text.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/pack_address.h"
#include "datapacks/pack_digest.h"
#include "kb/menu_opening.h"
#include "utils/number_range.h"

namespace davo {

namespace {

using namespace std::chrono_literals;

// Limits the wait for the response head and then each single wait for more data, not the whole
// transfer, so a slow download goes on as long as data keeps arriving.
constexpr auto kDocumentTimeout = 30s;

const QString kNotFound = QStringLiteral("Belge veritabanında bulunamadı.");
const QString kBadAddress = QStringLiteral("Belgenin indirileceği adres geçersiz.");
const QString kTooLarge = QStringLiteral("İndirilen belge beklenenden büyük; kaydedilmedi.");
const QString kNoConnection = QStringLiteral(
    "Bu belge henüz cihaza indirilmemiş. İndirmek için internet bağlantısı gerekiyor; "
    "bağlantı kurulunca yeniden açın.");
const QString kDigestMismatch = QStringLiteral("İndirilen belgenin sağlama toplamı tutmuyor; kaydedilmedi.");

bool isNonEmptyText(const QVariant& value) {
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}

// The recorded size in bytes; 0 (unknown) when absent, not a number or out of range.
qint64 recordedSize(const QVariantMap& record) {
    const std::optional<qint64> size = truncatedInt64(record.value(QStringLiteral("size")));
    return size && *size > 0 ? *size : 0;
}

// An id that fails the validity check gives none without the store's raw() being asked for it.
std::optional<QVariantMap> storedRecord(const DocumentBlobStore& blobs, const QString& id) {
    return isValidDocumentId(id) ? blobs.raw(id) : std::nullopt;
}

}  // namespace

bool DataPackService::documentNeedsDownload(const QString& documentId) const {
    // The davo:: qualifier is needed: without it the name would find this member first and the
    // call would recurse.
    return davo::documentNeedsDownload(documentId);
}

// Starts one download per id and lets later callers wait for it. A caller that joins a running
// download gets no progress calls, because its callback is not passed on. The arguments are taken
// by value since they must outlive the suspension.
QCoro::Task<void> DataPackService::ensureDocument(QString documentId, DocumentProgressCallback onProgress) {
    QFuture<void> flight = documentsInFlight_.value(documentId);
    if (!documentsInFlight_.contains(documentId)) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        flight = promise->future();
        // Inserted before the coroutine starts: a download that ends without suspending, as when
        // the bytes are already stored, removes the entry at once, and a later insert would leave
        // a finished future behind for this id.
        documentsInFlight_.insert(documentId, flight);
        // Runs on by itself; whoever asks for the id meanwhile waits for the same future.
        [](DataPackService* self, QString id, DocumentProgressCallback progress,
           std::shared_ptr<QPromise<void>> done) -> QCoro::Task<void> {
            try {
                QCoro::Task<void> download = self->downloadDocument(id, progress);
                co_await std::move(download);
            } catch (...) {
                // The failure is kept in the promise, so it reaches those waiting on the future
                // and does not end in this detached coroutine.
                done->setException(std::current_exception());
            }
            // Removed before finish() wakes the waiters, so one that asks again after a failure
            // starts a new download and does not get the old result.
            self->documentsInFlight_.remove(id);
            done->finish();
        }(this, documentId, std::move(onProgress), promise);
    }
    co_await flight;
}

QCoro::Task<QUrl> DataPackService::documentUri(QString url) {
    const QString manifestAddress = remoteManifestUrl();
    if (!lastRemote_) {
        try {
            QCoro::Task<DataPackManifest> fetching = fetchRemoteManifest(manifestAddress);
            co_await std::move(fetching);
        } catch (...) {
            // Without a manifest the documents resolve against its address.
        }
    }
    const QString base =
        lastRemote_ && lastRemote_->filesBaseUrl ? *lastRemote_->filesBaseUrl : manifestAddress;
    // The base is checked by itself first, so an unset host shows up as
    // DataPackNotConfiguredError. The result is checked again because an absolute `url` replaces
    // the base entirely, scheme and host included.
    const QUrl checkedBase = checkedPackUrl(base);
    co_return checkedPackUrl(checkedBase.resolved(QUrl(url.trimmed())).toString());
}

// Fetches one document into memory, checks its digest and stores it in its record. Nothing is
// written before the digest matches, so a failed download leaves the record as it was. Failures of
// the address, the transfer and the digest are turned into DocumentDownloadException with a text
// for the user.
QCoro::Task<void> DataPackService::downloadDocument(QString documentId, DocumentProgressCallback onProgress) {
    DocumentBlobStore blobs = DocumentStore::blobs();
    if (blobs.hasBytes(documentId)) co_return;
    const std::optional<QVariantMap> record = storedRecord(blobs, documentId);
    if (!record || !isNonEmptyText(record->value(QStringLiteral("url"))) ||
        record->value(QStringLiteral("sha256")).typeId() != QMetaType::QString)
        throw DocumentDownloadException(kNotFound);
    // dataPackSha256 gives lower-case hex, so the recorded digest is lowered before the two are
    // compared.
    const QString expectedSha = record->value(QStringLiteral("sha256")).toString().toLower();

    QUrl url;
    try {
        QCoro::Task<QUrl> resolving = documentUri(record->value(QStringLiteral("url")).toString());
        url = co_await std::move(resolving);
    } catch (const DataPackNotConfiguredError&) {
        // An unset data host is not a bad address: the service simply is not configured.
        throw DocumentDownloadException(kServiceNotConfigured);
    } catch (const DataPackFormatError&) {
        throw DocumentDownloadException(kBadAddress);
    }

    const qint64 expected = recordedSize(*record);
    // With no recorded size the body may not outgrow what the document store takes.
    const qint64 limit = expected > 0 ? expected : kMaxDocumentBytes;
    QByteArray body;
    {
        // The declaration order matters: destruction runs in reverse, so the check, which is given
        // a raw pointer to the reply, goes before the reply, and the reply before its manager,
        // which would otherwise delete it as a child.
        const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
        const std::unique_ptr<QNetworkReply> reply(client->get(newVerifiedRedirectRequest(url)));
        RedirectCheck redirects(reply.get(), refusedPackRedirect);
        try {
            co_await awaitResponseHead(reply.get(), kDocumentTimeout);
            for (;;) {
                // Read before readAll(): when the reply has already finished, the read that
                // follows takes the last bytes, and the loop can end without losing any.
                const bool ended = reply->isFinished();
                const QByteArray chunk = reply->readAll();
                if (!chunk.isEmpty()) {
                    // Tested before appending, so the body does not grow past the limit. With a
                    // limit of 1000, 900 bytes held and a chunk of 200 make 1100 and stop the
                    // download; exactly 1000 passes. A body that is too short is left to the
                    // digest check.
                    if (body.size() + chunk.size() > limit) {
                        reply->abort();
                        throw DocumentDownloadException(kTooLarge);
                    }
                    body.append(chunk);
                    if (onProgress)
                        onProgress(expected > 0 ? std::optional(std::clamp(
                                                      double(body.size()) / double(expected), 0.0, 1.0))
                                                : std::nullopt);
                }
                if (ended) break;
                const bool more = co_await qCoro(reply.get()).waitForReadyRead(kDocumentTimeout);
                // A wait that brings no data is a timeout only while the reply is still running;
                // if it has finished, another round drains it and ends the loop.
                if (!more && !reply->isFinished()) {
                    reply->abort();
                    throw HttpFetchException(http_messages::kTimeout);
                }
            }
            if (reply->error() != QNetworkReply::NoError) throw describeReplyError(reply.get());
        } catch (const DocumentDownloadException&) {
            throw;
        } catch (const HttpFetchException& e) {
            // Asked first, so a refused redirect is reported as a bad address whatever error the
            // reply ended with. After that a server status is named, and failures without one
            // count as no connection.
            if (redirects.refusal()) throw DocumentDownloadException(kBadAddress);
            if (e.statusCode())
                throw DocumentDownloadException(
                    QStringLiteral("Belge indirilemedi: sunucu %1 döndürdü.").arg(*e.statusCode()));
            throw DocumentDownloadException(kNoConnection, true);
        } catch (...) {
            if (redirects.refusal()) throw DocumentDownloadException(kBadAddress);
            throw DocumentDownloadException(kNoConnection, true);
        }
    }

    if (dataPackSha256(body) != expectedSha) throw DocumentDownloadException(kDigestMismatch);
    // A pack install or removal may have replaced the record meanwhile: bytes are stored only for
    // the record they were fetched for.
    const std::optional<QVariantMap> now = storedRecord(blobs, documentId);
    if (!now || now->value(QStringLiteral("sha256")) != record->value(QStringLiteral("sha256")))
        throw DocumentDownloadException(kNotFound);
    // Builds on the record just read, not the one from before the download, so other members
    // changed meanwhile are kept. The recorded size is replaced by the real one.
    QVariantMap stored = *now;
    stored.insert(QStringLiteral("size"), static_cast<qint64>(body.size()));
    stored.insert(QStringLiteral("bytes"), body);
    blobs.write(documentId, stored);
    blobs.flush();
}

// `total` counts the pack's documents, `count` those without bytes that have an address. Unknown
// sizes add 0 to `bytes`, so the sum can be too low: with one document stored, one of 1000 bytes
// and one of unknown size, the result is total 3, count 2, bytes 1000.
PendingDocuments DataPackService::pendingDocuments(const DataPackExtra& extra) const {
    PendingDocuments pending;
    const QStringList ids = extraFileIds(extra);
    pending.total = int(ids.size());
    const DocumentBlobStore blobs = DocumentStore::blobs();
    for (const QString& id : ids) {
        if (blobs.hasBytes(id)) continue;
        const std::optional<QVariantMap> record = storedRecord(blobs, id);
        if (!record || record->value(QStringLiteral("url")).typeId() != QMetaType::QString) continue;
        ++pending.count;
        pending.bytes += recordedSize(*record);
    }
    return pending;
}

// Downloads one document after another. The first failure ends the run with its exception, while
// documents stored before it stay, so a new run takes up only the rest.
QCoro::Task<int> DataPackService::downloadAllDocuments(DataPackExtra extra,
                                                       DataPackProgressCallback onProgress) {
    // Lives in the coroutine frame, so the job lasts across the awaits until the run ends or
    // throws.
    const JobGuard guard = beginJob();
    struct Noted {
        QString id;
        qint64 size;
    };
    // The list and the total are fixed before the first download, so the share of progress does
    // not shift while documents arrive.
    QList<Noted> noted;
    qint64 total = 0;
    {
        const DocumentBlobStore blobs = DocumentStore::blobs();
        for (const QString& id : extraFileIds(extra)) {
            if (!documentNeedsDownload(id)) continue;
            const qint64 size = recordedSize(storedRecord(blobs, id).value_or(QVariantMap()));
            noted.append({id, size});
            total += size;
        }
    }
    qint64 done = 0;
    for (qsizetype i = 0; i < noted.size(); ++i) {
        const QString label = QStringLiteral("Belgeler indiriliyor (%1/%2)").arg(i + 1).arg(noted.size());
        const qint64 before = done;
        const qint64 size = noted[i].size;
        if (onProgress)
            onProgress(label, total > 0 ? std::optional(double(before) / double(total)) : std::nullopt);
        // Maps one document's fraction onto the whole run. With sizes 300 and 100, half of the
        // second gives (300 + 0.5 * 100) / 400 = 0.875. `before` is a copy because `done` moves
        // on; without a total or a fraction the progress is reported as unknown.
        const DocumentProgressCallback own = [onProgress, label, before, size,
                                              total](std::optional<double> fraction) {
            if (!onProgress) return;
            if (total <= 0 || !fraction) return onProgress(label, std::nullopt);
            onProgress(label,
                       std::clamp((double(before) + *fraction * double(size)) / double(total), 0.0, 1.0));
        };
        QCoro::Task<void> one = ensureDocument(noted[i].id, own);
        co_await std::move(one);
        // Adds the recorded size, the same figure that went into `total`, and not the bytes
        // received.
        done += size;
    }
    co_return int(noted.size());
}

}  // namespace davo
