#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <optional>

#include "agenda/case_candidate.h"

namespace davo {

// The result of one scan: candidates newest first (undated last), when it started, and the
// message of every term whose search failed.
struct CaseScan {
    QList<CaseCandidate> items;
    QDateTime at;
    QList<QPair<QString, QString>> errors;  // term → message, in term order
};

// Searches the Council of State's public decision search for new decisions by keyword, on the
// user's request only. Keeps the candidates of the last scan in which a term succeeded
// ("cases:cache", "cases:at") and the keys the user dealt with ("cases:seen", at most 2000) in
// "be_settings"; holds nothing in memory. With the settings box closed reads give nothing and
// writes are skipped.
class CaseCandidateService {
public:
    static CaseCandidateService& instance();

    static inline const QStringList kDefaultKeywords{QStringLiteral("eczacı"), QStringLiteral("eczane")};
    static constexpr int kMaxTerms = 4;
    static constexpr int kPageSize = 30;
    static constexpr int kMaxSeen = 2000;

    // One request for the term: the first page of decisions, in the service's order. Fails with
    // HttpFetchException.
    QCoro::Task<QList<CaseCandidate>> search(QString term);
    // The first four non-blank terms one after another; a failed term is recorded and the next
    // goes on. Decisions before `since` (default a year back) are dropped, the first term to find
    // a decision keeps it. The cache is written unless every term failed.
    QCoro::Task<CaseScan> scan(QStringList keywords = kDefaultKeywords,
                               std::optional<QDateTime> since = std::nullopt);

    QList<CaseCandidate> cached() const;
    QStringList seen() const;  // oldest first
    int newCount() const;
    void markSeen(const QStringList& keys);
    static std::optional<QDateTime> lastScan();

    // The request body for a term.
    static QJsonObject payload(const QString& term, int pageSize = kPageSize);
    // "d.m.yyyy" read as three whole numbers; none for another shape or a day that does not exist.
    static std::optional<QDate> parseDate(const QString& text);
    // The reply of one search read into candidates; throws HttpFetchException with the service's
    // messages when its shape is not the expected one.
    static QList<CaseCandidate> readReply(const QJsonValue& reply, const QString& term);
    // `today` with the month lowered by `months` at midnight: across year ends, a day missing in
    // the target month rolling forward.
    static QDateTime monthsBack(const QDate& today, int months);
};

}  // namespace davo
