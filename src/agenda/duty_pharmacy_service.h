#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "agenda/duty_pharmacy.h"

namespace davo {

// One provider's duty list as fetched. Stored under "duty:" and the provider's id as the JSON
// text of toMap: "providerId", "province", "date" (ISO local date-time or null), "fetchedAt" (ISO
// local date-time), "items".
struct DutyList {
    QString providerId;
    QString province;
    std::optional<QDate> date;  // the day the list is for; none when the source did not say
    QDateTime fetchedAt;
    QList<DutyPharmacy> items;  // the source's order

    // The distinct non-empty districts, trimmed, in code-unit order.
    QStringList districts() const;
    bool isForDay(const QDate& day) const { return date && *date == day; }
    QVariantMap toMap() const;
    // None unless a map with a readable "fetchedAt" and a list under "items".
    static std::optional<DutyList> tryFrom(const QVariant& value);
};

struct DutyLoad {
    DutyList list;
    std::optional<QString> warning;  // set when a stored list stands in for a failed fetch
};

inline const QString kDutyFormatChangedWarning = QStringLiteral("Kaynağın yanıt biçimi değişmiş olabilir.");
inline const QString kDutyFormatUnreadable =
    QStringLiteral("Kaynağın yanıt biçimi beklenenden farklı; liste okunamadı.");

// The pharmacies of the list in the district (all without one) whose folded name, address,
// district and neighbourhood contain the folded search text; by district, then name, in
// code-unit order.
QList<DutyPharmacy> shownDutyPharmacies(const DutyList& list, const std::optional<QString>& district,
                                        const QString& search);
// The home panel's line: "Yükleniyor…" without a list, else the count, " eczane" and the first two
// names ("…" when there are more).
QString dutyHomeSummary(const std::optional<DutyList>& list);

// Fetches a province's duty list and keeps the last one of each provider in "be_settings". A
// stored list is served without request while it is for today and under 3 hours old; a failed
// fetch falls back to the stored list, however old, with a warning. Keeps nothing in memory.
class DutyPharmacyService {
public:
    using JsonGetter = std::function<QCoro::Task<QJsonValue>(QString)>;
    static constexpr qint64 kFreshSeconds = 3 * 60 * 60;

    static DutyPharmacyService& instance();

    // The stored list; none when absent, not a text, malformed or rejected by tryFrom.
    std::optional<DutyList> cached(const DutyProvider& provider) const;
    // Throws HttpFetchException when the fetch or the reading of the answer fails and nothing is
    // stored; other failures (a failed write) pass on.
    QCoro::Task<DutyLoad> load(const DutyProvider& provider, bool force = false);

    static QString key(const DutyProvider& provider);
    bool isFresh(const DutyList& list) const;

    // Tests: another JSON getter (an empty one restores the shared fetch routine).
    static void setJsonGetterForTests(JsonGetter getter);

private:
    DutyPharmacyService() = default;
};

}  // namespace davo
