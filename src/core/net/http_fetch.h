#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkReply;

namespace davo {

// A failed outside request. `message` is the Turkish sentence shown unchanged; `statusCode` is set
// only when the server answered with a status other than 200.
class HttpFetchException : public std::runtime_error {
public:
    explicit HttpFetchException(const QString& message, std::optional<int> statusCode = std::nullopt)
        : std::runtime_error(message.toStdString()), message_(message), statusCode_(statusCode) {}
    QString message() const { return message_; }
    std::optional<int> statusCode() const { return statusCode_; }

private:
    QString message_;
    std::optional<int> statusCode_;
};

// An address refused before anything is sent because it is plain http where only https is taken
// (kHttpsOnly), so callers can tell it apart without reading the message.
class HttpsOnlyException : public HttpFetchException {
public:
    using HttpFetchException::HttpFetchException;
};

// The fixed texts a failed request carries.
namespace http_messages {
inline const QString kBadAddress = QStringLiteral("Adres geçerli bir http(s) adresi olmalı.");
inline const QString kHttpsOnly = QStringLiteral("Veri paketi adresi https olmalı.");
inline const QString kTooLarge = QStringLiteral("Yanıt beklenenden büyük.");
inline const QString kTimeout = QStringLiteral("Sunucu zamanında yanıt vermedi.");
inline const QString kNoConnection = QStringLiteral("İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.");
inline const QString kCertificate = QStringLiteral("Güvenli bağlantı kurulamadı (sertifika).");
inline const QString kUnreadable = QStringLiteral("Yanıt okunamadı.");
inline const QString kBadJson = QStringLiteral("Sunucu geçerli JSON döndürmedi.");
// "Bağlantı hatası: " and the client's own text, with the home folder masked: no message names
// the user's folder.
QString connectionErrorMessage(const QString& clientText);
// "Sunucu 404 döndürdü."
QString statusMessage(int status);
}  // namespace http_messages

inline const QString kUserAgent = QStringLiteral("DAVO/1.0 (eczacilik bilgi uygulamasi)");
inline const QString kDefaultJob = QStringLiteral("dış kaynak");
inline constexpr qint64 kDefaultMaxBytes = 4194304;  // 4 MiB
// A whole request, head and body: 4 MiB arrive in seconds on any line that is usable at all.
inline constexpr std::chrono::milliseconds kDefaultTotalTimeout = std::chrono::seconds(60);

// Header names compare without regard to case; a later value for the same name wins.
using HttpHeaders = QList<QPair<QString, QString>>;

struct HttpGetOptions {
    HttpHeaders headers;
    QString job = kDefaultJob;
    qint64 maxBytes = kDefaultMaxBytes;
    // For the response head, and again for each next chunk of the body.
    std::chrono::milliseconds timeout = std::chrono::seconds(15);
    // For the whole request, so a server that drips a byte now and then cannot hold it open.
    std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;
};

// The one address check of outside requests: the text trimmed, an http or https scheme and a
// host. With `httpsOnly` plain http is accepted only for the loopback host. An address that is
// empty or only a path was built from a host setting nobody filled in: it fails with
// kServiceNotConfigured before anything is sent; plain http where only https is taken fails with
// HttpsOnlyException.
QUrl parseHttpUri(const QString& text, bool httpsOnly = false);
// Whether an address built from a host setting names a host at all (see parseHttpUri).
bool hasServerAddress(const QString& text);

// Every outside request goes through these three; each call is written to the request log under
// its job label, and every failure is an HttpFetchException. None takes longer than its total
// time limit (kDefaultTotalTimeout unless the options say otherwise). Only status 200 counts as success;
// the body is read as UTF-8 with malformed bytes replaced.
QCoro::Task<QString> httpGetText(QString url, HttpGetOptions options = {});
// GET with "Accept: application/json" (15 seconds); a body that is not JSON fails with kBadJson
// after the request has been logged as a success.
QCoro::Task<QJsonValue> httpGetJson(QString url);
// POST of `body` as JSON (20 seconds); the reply is decoded as in httpGetJson.
QCoro::Task<QJsonValue> httpPostJson(QString url, QJsonValue body, HttpHeaders headers = {},
                                     QString job = kDefaultJob);

// For downloads made with a client of their own (newHttpClient), in the same words as the fetch
// routine: the reply's HTTP status once known; whether the answer's head is there (a redirect
// that is being followed is not the answer); the failure of a reply that ended with an error.
std::optional<int> replyStatus(const QNetworkReply* reply);
bool replyHeadKnown(const QNetworkReply* reply);
HttpFetchException describeReplyError(const QNetworkReply* reply);
// Waits for the response head of `reply` (redirects followed) at most `timeout` and gives its
// status, which is 200: a time-out, a failed connection or any other status is thrown (the reply
// aborted). `seenStatus` gets the status of the head whenever one arrived, also on failure.
QCoro::Task<int> awaitResponseHead(QNetworkReply* reply, std::chrono::milliseconds timeout,
                                   std::optional<int>* seenStatus = nullptr);

// Wakes a coroutine that waits on a reply: after each arm(), `moved` is emitted once, at the
// first of the reply's head, end or (when watched) data. An awaited signal resumes its waiter
// through a queued call, so a signal emitted twice before the waiter runs would call into a
// waiter that is already gone; one emission per arm() keeps that from happening. Arm right
// before awaiting, and look at the reply again after every wake.
class ReplyWake : public QObject {
    Q_OBJECT
public:
    ReplyWake(QNetworkReply* reply, bool watchData);
    void arm() { armed_ = true; }
Q_SIGNALS:
    void moved();

private:
    void fire();
    bool armed_ = false;
};

// Any JSON text, scalars included; none for text that is not JSON.
std::optional<QJsonValue> parseJsonText(const QString& text);

}  // namespace davo
