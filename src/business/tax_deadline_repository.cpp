#include "business/tax_deadline_repository.h"

#include <QVariantList>
#include <algorithm>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/sorted_by_key.h"
#include "utils/tr_date.h"

namespace davo {

TaxDeadlineItem TaxDeadlineItem::fromMap(const QVariantMap& map) {
    const QString kind = QStringLiteral("Vergi takvimi");
    TaxDeadlineItem item;
    item.id = record_fields::requiredText(map, "id", kind);
    item.title = record_fields::optionalText(map, "title", kind).value_or(QString());
    for (const QVariant& month : record_fields::optionalList(map, "monthsDue", kind)) {
        if (!record_fields::isNumber(month))
            record_fields::failField(kind, "monthsDue", QStringLiteral("sayı listesi"));
        item.monthsDue << int(month.toDouble());
    }
    std::sort(item.monthsDue.begin(), item.monthsDue.end());
    item.dayOfMonth = record_fields::optionalInt(map, "dayOfMonth", 1, kind);
    item.lastCompletedCycleKey = record_fields::optionalText(map, "lastCompletedCycleKey", kind);
    return item;
}

QDateTime TaxDeadlineItem::nextOccurrence(std::optional<QDateTime> from) const {
    const QDateTime base = dateOnly(from.value_or(Clock::now()));
    const QDate day = base.date();
    for (int i = 0; i <= 12; ++i) {
        const QDateTime candidate = clampedMonthDay(day.year(), day.month() + i, dayOfMonth);
        if (monthsDue.contains(candidate.date().month()) && candidate >= base) return candidate;
    }
    return clampedMonthDay(day.year() + 1, monthsDue.isEmpty() ? day.month() : monthsDue.first(), dayOfMonth);
}

QString TaxDeadlineItem::currentCycleKey() const {
    return nextOccurrence().toString(QStringLiteral("yyyy-MM"));
}

QList<TaxDeadlineItem> TaxDeadlineRepository::all() const {
    return sortedByKey(
        decodeAll<TaxDeadlineItem>(BoxStore::box(kBox).values(), &TaxDeadlineItem::fromMap, kBox),
        [](const TaxDeadlineItem& item) { return item.nextOccurrence(); });
}

void TaxDeadlineRepository::seedDefaultsIfEmpty() {
    const QString boxName = QStringLiteral("be_tax_deadlines");
    if (!seedableEmptyBox(boxName)) return;
    const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Seed {
        const char* title;
        QVariantList months;
        int day;
    };
    const Seed seeds[] = {
        {"KDV Beyannamesi", everyMonth, 26},
        {"Muhtasar ve Prim Hizmet Beyannamesi", everyMonth, 26},
        {"Geçici Vergi Beyannamesi", {2, 5, 8, 11}, 17},
    };
    DataBox& box = BoxStore::box(boxName);
    for (const Seed& seed : seeds) {
        const QString id = newRecordId();
        const QVariantMap item{
            {"id", id},
            {"title", QString::fromUtf8(seed.title)},
            {"monthsDue", seed.months},
            {"dayOfMonth", seed.day},
            {"note",
             QStringLiteral("Genel bilgi amaçlıdır; güncel mevzuatı ve tarihi muhasebecinizle teyit edin.")},
            {"lastCompletedCycleKey", QVariant()},
            {"createdAt", nowIsoText()},
        };
        box.putAll({{id, item}});
    }
}

}  // namespace davo
