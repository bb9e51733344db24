/*
 * Finds the document row of a barcode in a gzip-compressed JSON index and downloads the PDFs that
 * the row links to. ensureLoaded reads, checks and applies the index once; forBarcode then answers
 * from memory and gives none before that load. cihazdaki and indir derive the same file name from
 * an address, so a finished download is what a later lookup finds. A failed index read ends as an
 * empty index, while a failed download throws an error carrying the user's message.
 */
#include "drugs/kub_repository.h"

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <memory>

#include "core/app_settings.h"
#include "core/net/http_client.h"
#include "core/net/http_fetch.h"
#include "core/record_fields.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "utils/atomic_file.h"
#include "utils/gzip_text.h"
#include "utils/json_text.h"
#include "utils/mask_home_dir.h"
#include "utils/number_range.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/asset_bundle.h"
#include "utils/test_resets.h"

namespace davo {

const QString kKubAssetPath = QStringLiteral("assets/data/davo_kub.json.gz");

namespace {

using std::chrono::milliseconds;

// A function-local static is built on first use, whatever the order of static initialisation.
// Resetting the pointer ends the life of any reference that instance() gave out before.
std::unique_ptr<KubRepository>& slot() {
    static std::unique_ptr<KubRepository> repository;
    return repository;
}

// Kept outside the repository because the path must outlive the instance that resetForTests drops;
// the next instance copies it.
QString& testIndexPath() {
    static QString path;
    return path;
}

// A position past the row's end and an empty text both give none, so a short row is accepted: with
// five cells, positions 5 and 6 simply have no link.
std::optional<QString> cell(const QJsonArray& row, int position) {
    if (position >= row.size()) return std::nullopt;
    const QString text = jsonValueText(row.at(position));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QDate> dateOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const auto parsed = record_fields::parseIso(text->trimmed());
    if (!parsed) return std::nullopt;
    return parsed->date();
}

// A missing key reads as undefined, so optional fields pass; only a present value of another type
// fails.
bool textOrNull(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() || v.isString();
}

bool numberOrNull(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() || v.isDouble();
}

// Throws for an index of the wrong shape; the caller then applies an empty one.
void checkShape(const QJsonObject& index) {
    // Only the containers are checked here. The contents of an entry or row are left to
    // forBarcode, so one odd cell does not cost the whole index.
    const QJsonValue ilac = index.value(QStringLiteral("ilac"));
    if (!ilac.isUndefined() && !ilac.isNull()) {
        if (!ilac.isObject()) throw std::runtime_error("ilac");
        for (const QJsonValue& entry : ilac.toObject())
            if (!entry.isArray()) throw std::runtime_error("ilac entry");
    }
    const QJsonValue kub = index.value(QStringLiteral("kub"));
    if (!kub.isUndefined() && !kub.isNull()) {
        if (!kub.isArray()) throw std::runtime_error("kub");
        for (const QJsonValue& row : kub.toArray())
            if (!row.isArray()) throw std::runtime_error("kub row");
    }
    if (!textOrNull(index.value(QStringLiteral("kaynak"))) ||
        !textOrNull(index.value(QStringLiteral("kaynakTarihi"))) ||
        !textOrNull(index.value(QStringLiteral("inceleme"))) ||
        !numberOrNull(index.value(QStringLiteral("eslesen"))) ||
        !numberOrNull(index.value(QStringLiteral("ilacSayisi"))))
        throw std::runtime_error("kunye");
}

// Each step throws on its own failure, and ensureLoaded turns them all into the empty index.
QJsonObject readIndex(const QString& overridePath) {
    QByteArray compressed;
    if (overridePath.isEmpty()) {
        compressed = AssetBundle::load(kKubAssetPath);
    } else {
        QFile file(overridePath);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("index missing");
        compressed = file.readAll();
    }
    const auto bytes = gunzipBytes(compressed);
    if (!bytes) throw std::runtime_error("gzip");
    const auto text = decodeUtf8Strict(*bytes);
    if (!text) throw std::runtime_error("utf-8");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) throw std::runtime_error("json");
    return doc.object();
}

// ---- download ----

const QString kConnectionPrefix = QStringLiteral("Belge indirilemedi (bağlantı): ");

// The flag is false because a connection failure says nothing about whether the document was
// replaced.
KubIndirmeHatasi connectionFailure(const QString& reason) {
    return KubIndirmeHatasi(kConnectionPrefix + reason, false);
}

// Why an address may not be fetched: only https, plain http only from the loopback host (tests).
std::optional<QString> refusalOf(const QString& address) {
    // The parsed address is dropped; only whether parsing throws, and which type, decides the
    // answer.
    try {
        parseHttpUri(address, true);
        return std::nullopt;
    } catch (const HttpsOnlyException&) {
        return QStringLiteral("Belgeler yalnız güvenli (https) adreslerden indirilir.");
    } catch (const HttpFetchException&) {
        return QStringLiteral("Belge adresi geçerli bir https adresi değil.");
    }
}

}  // namespace

KubRepository& KubRepository::instance() {
    std::unique_ptr<KubRepository>& r = slot();
    if (!r) {
        r.reset(new KubRepository);
        r->indexPath_ = testIndexPath();
    }
    return *r;
}

void KubRepository::resetForTests(const QString& indexPath) {
    testIndexPath() = indexPath;
    slot().reset();
}

// ayarla sets the loaded flag on both paths, so a damaged index is not read again on later calls.
void KubRepository::ensureLoaded() {
    if (yuklendi_) return;
    try {
        const QJsonObject index = readIndex(indexPath_);
        checkShape(index);
        ayarla(index);
    } catch (const std::exception&) {
        ayarla(QJsonObject());
    }
}

void KubRepository::ayarla(const QJsonObject& index) {
    yuklendi_ = true;
    ilac_.clear();
    kub_.clear();
    // toObject and toArray give empty containers for an absent or null section, which checkShape
    // lets through.
    const QJsonObject ilac = index.value(QStringLiteral("ilac")).toObject();
    for (auto it = ilac.begin(); it != ilac.end(); ++it) ilac_.insert(it.key(), it.value().toArray());
    for (const QJsonValue& row : index.value(QStringLiteral("kub")).toArray()) kub_ << row.toArray();
    // An empty object is how ensureLoaded reports failure, and it leaves no colophon. An index
    // that merely lacks a usable date still gets one, with the date unset.
    if (index.isEmpty()) {
        kunye_.reset();
        return;
    }
    const QJsonValue tarih = index.value(QStringLiteral("kaynakTarihi"));
    kunye_ = KubKunyesi{index.value(QStringLiteral("kaynak")).toString(),
                        tarih.isString() ? dateOf(tarih.toString()) : std::nullopt};
}

// An entry [12, "marka"] takes row 12 with match kind "marka"; a bare [12] takes the same row with
// kind "ad". With 100 rows, index 99 is the last accepted and 100 gives none.
std::optional<KubBelgesi> KubRepository::forBarcode(const QString& barcode) const {
    const auto it = ilac_.constFind(barcode.trimmed());
    if (it == ilac_.constEnd() || it->isEmpty()) return std::nullopt;
    const QJsonValue first = it->at(0);
    if (!first.isDouble()) return std::nullopt;
    // Outside data: the whole part is range-checked before it becomes an index.
    const std::optional<qint64> index = truncatedInt64(first.toDouble());
    if (!index || *index < 0 || *index >= kub_.size()) return std::nullopt;
    const QJsonArray& row = kub_[static_cast<int>(*index)];
    KubBelgesi b;
    b.urunAdi = cell(row, 0).value_or(QString());
    b.ekBilgi = cell(row, 2).value_or(QString());
    b.kubTarihi = dateOf(cell(row, 3));
    b.ktTarihi = dateOf(cell(row, 4));
    b.kubUrl = cell(row, 5);
    b.ktUrl = cell(row, 6);
    b.eslesme = it->size() >= 2 ? jsonValueText(it->at(1)) : QStringLiteral("ad");
    return b;
}

QString KubRepository::klasor() {
    return QDir(AppFolders::applicationSupport()).filePath(QStringLiteral("kub"));
}

// The address is hashed exactly as given, so two spellings of one address make two files. The name
// has 44 characters, 40 hex digits and the extension.
QString KubRepository::dosyaAdi(const QString& address) {
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".pdf");
}

// At least five bytes are needed, which is why cihazdaki reads five: the bare four-byte mark is
// refused.
bool KubRepository::pdfMi(const QByteArray& bytes) {
    return bytes.size() > 4 && bytes.startsWith("%PDF");
}

std::optional<QString> KubRepository::cihazdaki(const QString& address) const {
    QDir().mkpath(klasor());
    const QString path = klasor() + QLatin1Char('/') + dosyaAdi(address);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only a whole PDF counts: a file that is not one is downloaded again.
    if (!pdfMi(file.read(5))) return std::nullopt;
    return path;
}

// The address is taken by value because the coroutine outlives the call's arguments. It runs in
// three stages: wait for the reply's head, collect the body, then check and store it.
QCoro::Task<QString> KubRepository::indir(QString address) {
    if (const auto refusal = refusalOf(address)) throw connectionFailure(*refusal);
    const QUrl url = parseHttpUri(address, true);
    // Copied before the first suspension; no later step reads a member of the repository.
    const qint64 maxBytes = maxBytes_;

    // Declared before the reply so that it is destroyed after it. A manager deletes the replies it
    // still owns, and the reply's own pointer would then delete it twice.
    const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
    QNetworkRequest request = newHttpRequest(url);
    // Every redirect target passes the same test as the address itself before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader("User-Agent", "DAVO (eczaci odasi) KUB");
    const std::unique_ptr<QNetworkReply> reply(client->get(request));
    auto refusedRedirect = std::make_shared<std::optional<QString>>();
    QNetworkReply* r = reply.get();
    QObject::connect(r, &QNetworkReply::redirected, r, [r, refusedRedirect](const QUrl& target) {
        if (const auto refusal = refusalOf(target.toString())) {
            *refusedRedirect = QStringLiteral("Yönlendirilen adres kabul edilmedi. ") + *refusal;
            // Queued, so the abort runs after the redirected signal has been handled and not
            // inside it.
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        // Under the user-verified policy the redirect is followed only once this signal is
        // emitted.
        Q_EMIT r->redirectAllowed();
    });

    // One deadline covers head and body together: if the head takes 50 of the 60 seconds, 10
    // remain for the body.
    const QDeadlineTimer deadline(kTimeoutMs);
    ReplyWake moved(r, true);
    const auto timedOut = [&] { return deadline.hasExpired(); };
    // Stops a reply that is still running, then hands the failure back so the caller can throw it.
    auto fail = [&](const KubIndirmeHatasi& failure) -> KubIndirmeHatasi {
        if (!r->isFinished()) r->abort();
        return failure;
    };

    while (!replyHeadKnown(r)) {
        bool woke = false;
        if (!timedOut()) {
            moved.arm();
            woke = (co_await qCoro(&moved, &ReplyWake::moved, milliseconds(deadline.remainingTime())))
                       .has_value();
        }
        // The head is tested again because it may have arrived just as the wait ran out.
        if (!woke && !replyHeadKnown(r)) throw fail(connectionFailure(http_messages::kTimeout));
    }
    // Comes before the status and error checks, so that a refused redirect is reported with its
    // own reason and not as an aborted reply.
    if (*refusedRedirect) throw fail(connectionFailure(**refusedRedirect));
    const std::optional<int> status = replyStatus(r);
    if (!status) throw fail(connectionFailure(describeReplyError(r).message()));
    // Only these two statuses mean the link itself is gone, so only they set the flag that offers
    // the search page; a 503 asks for a later retry.
    if (*status == 404 || *status == 410)
        throw fail(KubIndirmeHatasi(
            QStringLiteral("TİTCK bu belgeyi yenilemiş olabilir (bağlantı artık geçersiz)."), true));
    if (*status != 200)
        throw fail(KubIndirmeHatasi(
            QStringLiteral("TİTCK yanıtı: %1. Biraz sonra yeniden deneyin.").arg(*status), false));

    const QString tooLarge = QStringLiteral("Belge %1 MB sınırından büyük.").arg(kMaxBytes / (1024 * 1024));
    // A declared length over the limit ends the download before the body is collected. The running
    // count below covers a missing or too small declaration.
    const QVariant declared = r->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > maxBytes) throw fail(connectionFailure(tooLarge));
    QByteArray body;
    for (;;) {
        // Noted before reading: if the reply had already ended, this readAll takes the last bytes
        // and the loop may stop.
        const bool ended = r->isFinished();
        body += r->readAll();
        if (body.size() > maxBytes) throw fail(connectionFailure(tooLarge));
        if (ended) break;
        bool woke = false;
        if (!timedOut()) {
            moved.arm();
            woke = (co_await qCoro(&moved, &ReplyWake::moved, milliseconds(deadline.remainingTime())))
                       .has_value();
        }
        // A wait that ran out is a timeout only when nothing is left to read and the reply is
        // still open.
        if (!woke && !r->isFinished() && r->bytesAvailable() == 0)
            throw fail(connectionFailure(http_messages::kTimeout));
    }
    // A reply can break off after status 200, and this keeps such a partial body from being
    // stored. It has already finished, so there is nothing to abort.
    if (r->error() != QNetworkReply::NoError) throw connectionFailure(describeReplyError(r).message());

    // Status 200 may still bring a web page in place of the document, so the first bytes decide.
    if (!pdfMi(body))
        throw KubIndirmeHatasi(
            QStringLiteral("TİTCK PDF yerine başka bir sayfa döndürdü; belge yenilenmiş olabilir."), true);
    QDir().mkpath(klasor());
    const QString path = klasor() + QLatin1Char('/') + dosyaAdi(address);
    try {
        // Written under a temporary name first, so a broken write never leaves a partial PDF.
        writeFileAtomically(path, body);
    } catch (const FileWriteError& e) {
        throw KubIndirmeHatasi(QStringLiteral("Belge cihaza kaydedilemedi: ") + maskHomeDir(userText(e)),
                               false);
    }
    co_return path;
}

// "olcu_etken" is not listed because there the active substance agrees as well as brand and dose.
bool KubBelgesi::kontrolEdilmeli() const {
    return eslesme == QLatin1String("olcu") || eslesme == QLatin1String("marka");
}

QString KubBelgesi::eslesmeAciklamasi() const {
    if (eslesme == QLatin1String("ad")) return QStringLiteral("ürün adı aynı");
    if (eslesme == QLatin1String("olcu_etken")) return QStringLiteral("marka, doz ve etkin madde aynı");
    if (eslesme == QLatin1String("marka"))
        return QStringLiteral("yalnız marka (TİTCK'de bu markanın tek ürünü var) — ürünü kontrol edin");
    return QStringLiteral("marka ve doz aynı (firma ya da etkin madde yazımı farklı) — ürünü kontrol edin");
}

// A blank or whitespace-only setting falls back to the built-in page.
QString kubListeSayfasi() {
    const QString address = settingText(settings_keys::kKubListPage).trimmed();
    return address.isEmpty() ? QStringLiteral("https://www.titck.gov.tr/kubkt") : address;
}

// Day and month are padded to two digits: 1 March 2025 gives "01.03.2025".
QString kubTarihYazisi(const QDate& date) {
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

namespace {
// Registered during static initialisation; the call without a path also sends the next instance
// back to the shipped asset.
const TestResets::On kTestReset(ResetStage::State, [] { KubRepository::resetForTests(); });
}  // namespace

}  // namespace davo
