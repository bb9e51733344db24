#pragma once

#include <QDate>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A decision found by the public decision search: not a case yet, only what identifies it.
// Stored with one-letter keys ("s", "c", "e", "k", "d", "w") beside "id".
struct CaseCandidate {
    QString source = QStringLiteral("danistay");
    QString id;
    QString court;
    QString caseNo;
    QString decisionNo;
    std::optional<QDate> date;  // stored as the ISO text of its local midnight
    QString keyword;

    // A map with a non-null "id"; none otherwise. A missing source reads as "danistay".
    static std::optional<CaseCandidate> tryFrom(const QJsonValue& value);
    QVariantMap toMap() const;

    // "<source>:<id>", the key in the cache and in the seen list.
    QString key() const;
    // "<court>, E. <caseNo>, K. <decisionNo>".
    QString citation() const;
    // The decision's page at the search service: "/getDokuman?id=…&arananKelime=…", both values
    // encoded as query components.
    QString url() const;
};

// The calendar day of year, month and day, where a month outside 1..12 rolls the year and a day
// beyond the month's end rolls into the following month (day 31 of month 2 is early March).
QDate rolledDate(int year, int month, int day);

}  // namespace davo
