/*
 * Converts a found decision to and from its stored map and derives its key, citation and page
 * address from the fields. tryFrom and toMap must agree on the one-letter keys, or candidates
 * already stored lose those fields. The date arithmetic used for scan periods is here too.
 */
#include "agenda/case_candidate.h"

#include <QJsonObject>
#include <QLocale>
#include <QUrl>
#include <cmath>

#include "agenda/agenda_endpoints.h"
#include "utils/json_text.h"

namespace davo {

namespace {

QString fieldText(const QJsonObject& o, const QString& key) {
    return jsonValueText(o.value(key));
}

// Blanks become "+" after encoding, when a real plus sign is already "%2B", so the two stay
// distinct: "a+b c" gives "a%2Bb+c".
QString queryComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
}

}  // namespace

QDate rolledDate(int year, int month, int day) {
    const int zeroBased = month - 1;
    // C++ division rounds towards zero, so months below 1 need their own formula. Year 2024 with
    // month -1 gives zeroBased -2 and yearShift -1, hence month 11 of 2023.
    const int yearShift = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
    const int m = zeroBased - yearShift * 12 + 1;
    // Counting from the first of the month always starts at a day that exists; day 31 of February
    // 2025 is 1 February plus 30 days, 3 March.
    return QDate(year + yearShift, m, 1).addDays(day - 1);
}

// Only the id is required. A date that cannot be read leaves the candidate undated instead of
// rejecting it.
std::optional<CaseCandidate> CaseCandidate::tryFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    if (id.isNull() || id.isUndefined()) return std::nullopt;
    CaseCandidate c;
    const QJsonValue source = o.value(QStringLiteral("s"));
    if (!source.isNull() && !source.isUndefined()) c.source = jsonValueText(source);
    c.id = jsonValueText(id);
    c.court = fieldText(o, QStringLiteral("c"));
    c.caseNo = fieldText(o, QStringLiteral("e"));
    c.decisionNo = fieldText(o, QStringLiteral("k"));
    // The search term that found the decision; url() passes it on to the decision page.
    c.keyword = fieldText(o, QStringLiteral("w"));
    const QString d = fieldText(o, QStringLiteral("d"));
    QDateTime at = QDateTime::fromString(d, Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(d, Qt::ISODate);
    if (at.isValid()) c.date = at.date();
    return c;
}

QVariantMap CaseCandidate::toMap() const {
    return {
        {QStringLiteral("s"), source},
        {QStringLiteral("id"), id},
        {QStringLiteral("c"), court},
        {QStringLiteral("e"), caseNo},
        {QStringLiteral("k"), decisionNo},
        {QStringLiteral("d"), date ? QVariant(QDateTime(*date, QTime(0, 0)).toString(Qt::ISODateWithMs))
                                   : QVariant::fromValue(nullptr)},
        {QStringLiteral("w"), keyword},
    };
}

// The source is part of the key, so equal ids from different sources do not collide.
QString CaseCandidate::key() const {
    return source + QLatin1Char(':') + id;
}

QString CaseCandidate::citation() const {
    return court + QStringLiteral(", E. ") + caseNo + QStringLiteral(", K. ") + decisionNo;
}

QString CaseCandidate::url() const {
    // The id is encoded too: a stored id is outside text and must not add parameters of its own.
    return AgendaEndpoints::decisionSearchBase() + QStringLiteral("/getDokuman?id=") + queryComponent(id) +
           QStringLiteral("&arananKelime=") + queryComponent(keyword);
}

}  // namespace davo
