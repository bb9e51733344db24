/*
 * Creates network clients and requests that share one redirect rule, and lets a caller judge each
 * redirect target first.
 */
#include "core/net/http_client.h"

#include "utils/test_resets.h"

namespace davo {

namespace {
// Held in a function so that it exists at first use, whatever the order of static initialisation.
HttpClientMaker& clientMaker() {
    static HttpClientMaker maker;
    return maker;
}
}  // namespace

void setHttpClientMakerForTests(HttpClientMaker maker) {
    clientMaker() = std::move(maker);
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { setHttpClientMakerForTests({}); });
}  // namespace

std::unique_ptr<QNetworkAccessManager> newHttpClient() {
    auto client = clientMaker() ? clientMaker()() : std::make_unique<QNetworkAccessManager>();
    client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The caller owns the reply, as sendRaw does with its unique_ptr; automatic deletion would
    // delete it a second time.
    client->setAutoDeleteReplies(false);
    return client;
}

QNetworkRequest newHttpRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

}  // namespace davo

namespace davo {

// The reply is the parent, so the check is destroyed with it.
RedirectCheck::RedirectCheck(QNetworkReply* reply, Check check) : QObject(reply) {
    connect(reply, &QNetworkReply::redirected, this, [this, reply, check](const QUrl& target) {
        if (refusal_) return;
        // A relative target is made absolute first: "/b" becomes that path on the current host.
        refusal_ = check(reply->url().resolved(target));
        if (refusal_)
            reply->abort();
        else
            Q_EMIT reply->redirectAllowed();
    });
}

QNetworkRequest newVerifiedRedirectRequest(const QUrl& url) {
    QNetworkRequest request = newHttpRequest(url);
    // Replaces the policy set by newHttpRequest; its redirect limit stays.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

}  // namespace davo
