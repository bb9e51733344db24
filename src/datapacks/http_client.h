#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace davo {

// At most this many redirects are followed for one request.
inline constexpr int kMaxRedirects = 5;

// The one place where HTTP clients for outside requests are made: the fetch routine and every
// download use it, so they share one redirect rule. Redirects are followed, at most five, and
// never from https down to plain http. Each request gets a client of its own.
std::unique_ptr<QNetworkAccessManager> newHttpClient();
QNetworkRequest newHttpRequest(const QUrl& url);

}  // namespace davo
