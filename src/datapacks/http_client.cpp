/*
 * Builds network managers and requests with the same redirect policy set on both, the request
 * adding the limit on their number.
 */
#include "datapacks/http_client.h"

namespace davo {

std::unique_ptr<QNetworkAccessManager> newHttpClient() {
    auto client = std::make_unique<QNetworkAccessManager>();
    client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Replies are not deleted on finishing; the caller must delete them.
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
