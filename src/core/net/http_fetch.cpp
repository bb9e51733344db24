/*
 * Performs HTTP requests as coroutines and returns the body as text or parsed JSON, with failures
 * raised as HttpFetchException. A public call first checks the address, so a bad one fails before
 * a client is made or a log entry written. `send` then times and logs the request around sendRaw,
 * which waits for the response head and collects the body in chunks. The two share a SendProgress,
 * through which the log learns the status even when the request ends in an exception.
 */
#include "core/net/http_fetch.h"

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <algorithm>

#include "core/net/http_client.h"
#include "core/net/net_log.h"
#include "core/user_text.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace http_messages {
QString statusMessage(int status) {
    return QStringLiteral("Sunucu %1 döndürdü.").arg(status);
}

QString connectionErrorMessage(const QString& clientText) {
    return QStringLiteral("Bağlantı hatası: ") + maskHomeDir(clientText);
}
}  // namespace http_messages

namespace {

using namespace http_messages;
using std::chrono::milliseconds;

const QByteArray kJsonContentType = QByteArrayLiteral("application/json; charset=utf-8");

// Wakes the request when the response head arrives or the reply ends.

// What the request learnt before it ended, for the log: the status once the head arrived and the
// body bytes read so far.
struct SendProgress {
    std::optional<int> status;
    qint64 bytes = 0;
};

// Matches these exact spellings only. parseHttpUri uses it to let plain http through to this
// computer where https is otherwise required.
bool isLoopbackHost(const QString& host) {
    const QString h = host.toLower();
    return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") ||
           h == QLatin1String("[::1]") || h == QLatin1String("::1");
}

}  // namespace

std::optional<int> replyStatus(const QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

namespace {

// The head of a redirect that the client goes on to follow is not the response head: the reply
// announces it, then follows (or ends with a redirect error, or with the 3xx status itself when it
// cannot follow).
bool isFollowingRedirect(const QNetworkReply* reply) {
    // A finished reply is not following anything more, so a 3xx status it ended with is its real
    // answer. 304 is missing from the codes below because it is no redirect; it counts as a final
    // head at once.
    const std::optional<int> status = replyStatus(reply);
    if (reply->isFinished() || !status) return false;
    switch (*status) {
        case 301:
        case 302:
        case 303:
        case 305:
        case 307:
        case 308:
            return true;
        default:
            return false;
    }
}

}  // namespace

ReplyWake::ReplyWake(QNetworkReply* reply, bool watchData) {
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWake::fire);
    connect(reply, &QNetworkReply::finished, this, &ReplyWake::fire);
    if (watchData) connect(reply, &QNetworkReply::readyRead, this, &ReplyWake::fire);
}

// Joins several signals into one wake for each arming: when the head and the end arrive together,
// `moved` is emitted once.
void ReplyWake::fire() {
    if (!armed_) return;
    // Cleared before the signal, because code that runs inside `moved` may arm again; clearing it
    // afterwards would lose that.
    armed_ = false;
    Q_EMIT moved();
}

bool replyHeadKnown(const QNetworkReply* reply) {
    // A finished reply counts even without a status; otherwise a refused connection would be
    // waited on until the timeout.
    return reply->isFinished() || (replyStatus(reply) && !isFollowingRedirect(reply));
}

// The failure of a reply that ended with a network error, in the user's words.
HttpFetchException describeReplyError(const QNetworkReply* reply) {
    switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return HttpFetchException(kNoConnection);
        case QNetworkReply::SslHandshakeFailedError:
            return HttpFetchException(kCertificate);
        case QNetworkReply::TimeoutError:
            return HttpFetchException(kTimeout);
        case QNetworkReply::ProtocolFailure:
            return HttpFetchException(kUnreadable);
        default:
            break;
    }
    return HttpFetchException(connectionErrorMessage(reply->errorString()));
}

namespace {

// The failure is built by the caller before the abort here. That order matters: abort sets the
// reply's own error to a cancellation, which would hide the real cause from describeReplyError.
[[noreturn]] void failAndCancel(QNetworkReply* reply, const HttpFetchException& failure) {
    if (!reply->isFinished()) reply->abort();
    throw failure;
}

QNetworkReply* start(QNetworkAccessManager& client, const QUrl& url, const QByteArray& method,
                     const std::optional<QByteArray>& body, const HttpHeaders& headers) {
    QNetworkRequest request = newHttpRequest(url);
    // setRawHeader replaces an earlier value of the same name whatever its case.
    request.setRawHeader("User-Agent", kUserAgent.toUtf8());
    // Applied after the User-Agent, so a caller may replace that, but before the Content-Type,
    // which is fixed for requests with a body.
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    if (body) request.setRawHeader("Content-Type", kJsonContentType);
    // This call carries no body, so a GET that has one goes through sendCustomRequest at the end.
    if (method == "GET" && !body) return client.get(request);
    if (method == "POST") return client.post(request, body.value_or(QByteArray()));
    return client.sendCustomRequest(request, method, body.value_or(QByteArray()));
}

// Performs one request with a client of its own: the head within `timeout`, then each next chunk
// within `timeout` again, the body capped at `maxBytes`, and all of it within `total`.
QCoro::Task<QString> sendRaw(QUrl url, std::optional<QByteArray> body, HttpHeaders headers, qint64 maxBytes,
                             QByteArray method, SendProgress& progress, milliseconds timeout,
                             milliseconds total) {
    const QDeadlineTimer overall(total);
    auto nextWait = [&] {
        // The smaller of the two limits applies: with a step timeout of 20 s and 5 s left of the
        // total, the next wait is 5 s.
        return std::min(timeout, milliseconds(std::max<qint64>(0, overall.remainingTime())));
    };
    // Declared before the reply so that it is destroyed after it. The client is the reply's
    // parent; going first, it would delete the reply and the unique_ptr would delete it again.
    const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
    const std::unique_ptr<QNetworkReply> reply(start(*client, url, method, body, headers));

    co_await awaitResponseHead(reply.get(), nextWait(), &progress.status);

    QByteArray buffer;
    for (;;) {
        // Taken before reading: once the reply has ended, the readAll below collects the rest, and
        // the loop may stop without losing the last chunk.
        const bool ended = reply->isFinished();
        buffer += reply->readAll();
        progress.bytes = buffer.size();
        // A body of exactly maxBytes is accepted; one byte more cancels the download, so an
        // endless body cannot fill the memory.
        if (buffer.size() > maxBytes) failAndCancel(reply.get(), HttpFetchException(kTooLarge));
        if (ended) break;
        if (overall.hasExpired() || !co_await qCoro(reply.get()).waitForReadyRead(nextWait()))
            failAndCancel(reply.get(), HttpFetchException(kTimeout));
    }
    // A status of 200 says nothing about the rest of the body. A connection lost halfway shows up
    // here, and the partial text is not returned.
    if (reply->error() != QNetworkReply::NoError) throw describeReplyError(reply.get());
    co_return QString::fromUtf8(buffer);
}

// Writes the request's log entry; the log never fails the request.
void logRequest(const QString& job, qint64 ms, const SendProgress& progress, const QUrl& url, qint64 bytes,
                const std::optional<QString>& error) {
    try {
        NetLog::instance().record(job, ms, progress.status, url, bytes, error);
    } catch (const std::exception& e) {
        qWarning().noquote() << "İstek kaydı yazılamadı:" << maskHomeDir(QString::fromUtf8(e.what()));
    }
}

// The parameters are taken by value because a coroutine outlives the call expression that started
// it; references to temporaries would dangle after the first suspension.
QCoro::Task<QString> send(QUrl url, HttpHeaders headers, QString job, milliseconds timeout,
                          std::optional<QByteArray> body = std::nullopt, qint64 maxBytes = kDefaultMaxBytes,
                          QByteArray method = QByteArrayLiteral("GET"),
                          milliseconds total = kDefaultTotalTimeout) {
    QElapsedTimer clock;
    clock.start();
    // Lives in this coroutine's frame, which stays alive while sendRaw is awaited, so the
    // reference passed to it remains valid.
    SendProgress progress;
    try {
        QString text = co_await sendRaw(url, body, headers, maxBytes, method, progress, timeout, total);
        logRequest(job, clock.elapsed(), progress, url, progress.bytes, std::nullopt);
        co_return text;
    } catch (const HttpFetchException& failure) {
        logRequest(job, clock.elapsed(), progress, url, 0, failure.message());
        throw;
    }
}

QJsonValue decodeJsonReply(const QString& text) {
    std::optional<QJsonValue> value = parseJsonText(text);
    if (!value) throw HttpFetchException(kBadJson);
    return *value;
}

}  // namespace

// Returns only for status 200 and throws for the rest, cancelling a reply that is still running.
// The body is left unread for the caller.
QCoro::Task<int> awaitResponseHead(QNetworkReply* reply, milliseconds timeout,
                                   std::optional<int>* seenStatus) {
    // One deadline covers the whole wait, redirects included: if a redirect wakes the loop after
    // 15 s of 20, the next wait has 5 s.
    const QDeadlineTimer headDeadline(timeout);
    {
        ReplyWake head(reply, false);
        while (!replyHeadKnown(reply)) {
            // Armed right after the check, without returning to the event loop in between, so no
            // signal can slip through unnoticed.
            head.arm();
            const auto woke =
                co_await qCoro(&head, &ReplyWake::moved, milliseconds(headDeadline.remainingTime()));
            // The head is checked again after a timeout, as it may have arrived just as the wait
            // ran out.
            if (!woke && !replyHeadKnown(reply)) failAndCancel(reply, HttpFetchException(kTimeout));
        }
    }
    const std::optional<int> status = replyStatus(reply);
    const QNetworkReply::NetworkError error = reply->error();
    // Stored before the checks below throw, so that the log entry of a failed request still shows,
    // for example, 404.
    if (seenStatus && status) *seenStatus = status;
    // These redirect errors come before the status test because the reply may still carry a 3xx
    // status, which would then be reported as the server's answer instead of the failed redirect.
    if (!status || error == QNetworkReply::TooManyRedirectsError ||
        error == QNetworkReply::InsecureRedirectError)
        failAndCancel(reply, describeReplyError(reply));
    // Other success codes, such as 204 or 206, are failures here too. The exception carries the
    // number beside its text.
    if (*status != 200) failAndCancel(reply, HttpFetchException(statusMessage(*status), *status));
    co_return *status;
}

bool hasServerAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    // A text that starts with a slash is taken as a path without a server in front of it, and is
    // reported as a missing setting rather than a malformed address.
    return !trimmed.isEmpty() && !trimmed.startsWith(u'/');
}

QUrl parseHttpUri(const QString& text, bool httpsOnly) {
    if (!hasServerAddress(text)) throw HttpFetchException(kServiceNotConfigured);
    // Strict mode rejects malformed text, such as a stray percent sign, where the default mode
    // would try to repair it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty())
        throw HttpFetchException(kBadAddress);
    // Thrown as a type of its own, so callers can tell this case from a malformed address.
    if (httpsOnly && scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        throw HttpsOnlyException(kHttpsOnly);
    return url;
}

std::optional<QJsonValue> parseJsonText(const QString& text) {
    // The document reader takes only objects and arrays; a scalar is read as the one member of an
    // array around it (anything that is not one JSON value stays invalid or gives more members).
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    // The text 5 becomes [5] and yields 5, while "1,2" gives two members and an empty text none,
    // so both are refused. The text null is a valid result, a JSON null, and differs from nullopt.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) return std::nullopt;
    return wrapped.array().first();
}

QCoro::Task<QString> httpGetText(QString url, HttpGetOptions options) {
    const QUrl address = parseHttpUri(url);
    co_return co_await send(address, options.headers, options.job, options.timeout, std::nullopt,
                            options.maxBytes, QByteArrayLiteral("GET"), options.totalTimeout);
}

QCoro::Task<QJsonValue> httpGetJson(QString url) {
    HttpGetOptions options;
    options.headers = {{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    const QString text = co_await httpGetText(url, options);
    co_return decodeJsonReply(text);
}

QCoro::Task<QJsonValue> httpPostJson(QString url, QJsonValue body, HttpHeaders headers, QString job) {
    const QUrl address = parseHttpUri(url);
    // A document can hold only an array or an object, so a scalar is wrapped and the brackets are
    // cut off again: the text hi is written as ["hi"] and sent as "hi".
    const QByteArray encoded =
        body.isArray()    ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
        : body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                          : QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    // The caller's headers follow, and a later header replaces an earlier one of the same name, so
    // a caller can choose another Accept.
    HttpHeaders all{{QStringLiteral("Accept"), QStringLiteral("application/json")}};
    all.append(headers);
    const QString text = co_await send(address, all, job, std::chrono::seconds(20), encoded, kDefaultMaxBytes,
                                       QByteArrayLiteral("POST"));
    co_return decodeJsonReply(text);
}

}  // namespace davo
