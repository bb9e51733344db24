#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace davo {

// At most this many redirects are followed for one request.
inline constexpr int kMaxRedirects = 5;

// The one place where HTTP clients for outside requests are made: the fetch routine and every
// download use it, so they share one redirect rule. Redirects are followed, at most five, and
// never from https down to plain http. Each request gets a client of its own.
std::unique_ptr<QNetworkAccessManager> newHttpClient();
QNetworkRequest newHttpRequest(const QUrl& url);

// Tests hand in a maker of clients (one that records what is asked of it); an empty function
// restores the real one.
using HttpClientMaker = std::function<std::unique_ptr<QNetworkAccessManager>()>;
void setHttpClientMakerForTests(HttpClientMaker maker);

}  // namespace davo

namespace davo {

// Shows every redirect target of a reply to `check` before the client follows it; the reply must
// have been requested with newVerifiedRedirectRequest. A target `check` refuses (its answer is
// the refusal text) aborts the reply, and the text is kept for the caller.
class RedirectCheck : public QObject {
public:
    using Check = std::function<std::optional<QString>(const QUrl& target)>;
    RedirectCheck(QNetworkReply* reply, Check check);
    const std::optional<QString>& refusal() const { return refusal_; }

private:
    std::optional<QString> refusal_;
};

// As newHttpRequest, but each redirect waits for a RedirectCheck to allow it.
QNetworkRequest newVerifiedRedirectRequest(const QUrl& url);

}  // namespace davo
