#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>

#include "core/user_text.h"

namespace davo {

// One outside request as the request log keeps it. Stored as a map:
//   at     ISO-8601 local text, when the request ended      job   the caller's label
//   host   host of the address                              path  path, without query or fragment
//   status HTTP status, only when a response head arrived   error failure text, only on failure
//   bytes  body bytes received (0 for a failed request)     ms    whole milliseconds of the call
struct NetLogEntry {
    QDateTime at;
    QString job;
    QString host;
    QString path;
    std::optional<int> status;
    std::optional<QString> error;
    qint64 bytes = 0;
    qint64 ms = 0;

    bool failed() const { return error.has_value(); }

    // Never fails: a missing or unreadable "at" gives the start of the epoch, other values of the
    // wrong kind give empty texts, no status and 0.
    static NetLogEntry fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};

// The log over a window of time.
struct NetLogSummary {
    int count = 0;
    int failed = 0;
    qint64 bytes = 0;
    // One pair per job label, largest count first (labels with equal counts in the order met).
    QList<QPair<QString, int>> byJob;
    // The failed entry with the latest `at`; of equal ones, the first met.
    std::optional<NetLogEntry> lastError;
};

// Filled in by a request made with a client of its own (see withNetLog).
struct NetLogProbe {
    std::optional<int> status;
    qint64 bytes = 0;
};

// The per-device record of outside requests, in the plain box "net_log" under the one key
// "entries": a list of entry maps, oldest first, at most 400 long. Nothing here ever reaches the
// network; the log is for the user and a support conversation. While the box is closed the log
// keeps nothing and reads as empty.
class NetLog {
public:
    static constexpr int kMaxEntries = 400;
    static NetLog& instance();

    // Appends one entry written now, dropping the oldest beyond 400. The error text is masked
    // (home folder) before it is stored. A failed write of the box is thrown; callers that make
    // requests catch it, so a request never fails because of its log.
    void record(const QString& job, qint64 ms, std::optional<int> status, const QUrl& url, qint64 bytes = 0,
                const std::optional<QString>& error = std::nullopt);
    // The stored entries, oldest first; elements that are not maps are skipped.
    QList<NetLogEntry> all() const;
    void clear();

    // The entries ending strictly after now minus `days` × 24 hours (all of them for 0 or less),
    // taken in the order given.
    static NetLogSummary summary(int days, const QList<NetLogEntry>& entries);
};

// The job label of the data-pack manifest fetch, the one request made with a client of its own
// that is logged.
inline const QString kManifestJob = QStringLiteral("veri paketi manifesti");

// Runs a request made with a client of its own and logs it under the manifest's job label: `body`
// sets the probe's status when the head arrives and its bytes to the size it read. The result or
// the failure passes through unchanged.
template <typename T>
QCoro::Task<T> withNetLog(QUrl url, std::function<QCoro::Task<T>(NetLogProbe&)> body) {
    QElapsedTimer clock;
    clock.start();
    NetLogProbe probe;
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        result.emplace(co_await body(probe));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        NetLog::instance().record(kManifestJob, clock.elapsed(), probe.status, url, probe.bytes,
                                  failure ? std::optional<QString>(userText(failure)) : std::nullopt);
    } catch (...) {
        // The log never fails a request.
    }
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*result);
}

// A byte count as short Turkish text: "512 B", "1,5 KB", "100 KB", "4,0 MB".
QString formatBytes(qint64 bytes);

}  // namespace davo
