/*
 * Keeps the tax calendar: works out each item's next due date, marks periods as done, and stores
 * items in "be_tax_deadlines". The next due date drives the rest: its year and month form the
 * cycle key, the stored key of the last completed cycle is compared with it, and the list is
 * sorted by it. No timer resets a finished item; its mark stops matching once the due date has
 * passed.
 */
#include "business/tax_deadline_repository.h"

#include <QVariantList>
#include <algorithm>
#include <limits>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/number_range.h"
#include "utils/sorted_by_key.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Vergi takvimi");

RegisterBox<TaxDeadlineItem> store() {
    return RegisterBox<TaxDeadlineItem>(TaxDeadlineRepository::kBox);
}

// A stored month: the whole part of a number, range-checked before it becomes an int (a huge or
// non-finite double has no int, and converting it is undefined).
int monthNumber(const QVariant& value) {
    // A value of 3.7 gives 3, while 1e12 fails the range test. The dereference at the end relies
    // on failField throwing and not returning.
    const std::optional<qint64> whole = record_fields::isNumber(value) ? truncatedInt64(value) : std::nullopt;
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        record_fields::failField(kKind, QStringLiteral("monthsDue"), QStringLiteral("sayı listesi"));
    return int(*whole);
}

}  // namespace

QVariantMap TaxDeadlineItem::toMap() const {
    QVariantList months;
    for (int m : monthsDue) months << m;
    return {{"id", id},
            {"title", title},
            {"monthsDue", months},
            {"dayOfMonth", dayOfMonth},
            {"note", record_fields::nullable(note)},
            {"lastCompletedCycleKey", record_fields::nullable(lastCompletedCycleKey)},
            {"createdAt", record_dates::stored(createdAt)}};
}

TaxDeadlineItem TaxDeadlineItem::fromMap(const QVariantMap& map) {
    TaxDeadlineItem item;
    item.id = record_fields::requiredText(map, "id", kKind);
    item.title = record_fields::optionalText(map, "title", kKind).value_or(QString());
    for (const QVariant& month : record_fields::optionalList(map, "monthsDue", kKind))
        item.monthsDue << monthNumber(month);
    // nextOccurrence takes first() as the earliest month, so the order is restored on reading.
    // Items made by add keep the caller's order, which must already be ascending.
    std::sort(item.monthsDue.begin(), item.monthsDue.end());
    item.dayOfMonth = record_fields::optionalInt(map, "dayOfMonth", 1, kKind);
    item.note = record_fields::optionalText(map, "note", kKind);
    item.lastCompletedCycleKey = record_fields::optionalText(map, "lastCompletedCycleKey", kKind);
    item.createdAt = record_dates::requiredDateTime(map, "createdAt", kKind);
    return item;
}

QDateTime TaxDeadlineItem::nextOccurrence(std::optional<QDateTime> from) const {
    // Dropping the time keeps an item due today current all day; at 15:00 its midnight date would
    // otherwise count as past.
    const QDateTime base = dateOnly(from.value_or(Clock::now()));
    const QDate day = base.date();
    // Step 12 is needed for an item with a single month whose day has just passed. With months 2,
    // 5, 8, 11 and day 17, starting on 18 November 2025, step 0 is too early, December and January
    // are not listed, and step 3 gives 17 February 2026.
    for (int i = 0; i <= 12; ++i) {
        const QDateTime candidate = clampedMonthDay(day.year(), day.month() + i, dayOfMonth);
        if (monthsDue.contains(candidate.date().month()) && candidate >= base) return candidate;
    }
    // An empty month list always ends here, since no candidate can match it.
    return clampedMonthDay(day.year() + 1, monthsDue.isEmpty() ? day.month() : monthsDue.first(), dayOfMonth);
}

QString TaxDeadlineItem::currentCycleKey(std::optional<QDateTime> from) const {
    return nextOccurrence(from).toString(QStringLiteral("yyyy-MM"));
}

// For a monthly item due on the 26th, a mark set on 20 March holds that month's key; from 27 March
// the key is April's, so the item is open again.
bool TaxDeadlineItem::isDoneForCurrentCycle(std::optional<QDateTime> from) const {
    return lastCompletedCycleKey && *lastCompletedCycleKey == currentCycleKey(from);
}

QList<TaxDeadlineItem> TaxDeadlineRepository::all() const {
    const QDateTime now = Clock::now();
    return sortedByKey(store().decoded(),
                       [&now](const TaxDeadlineItem& item) { return item.nextOccurrence(now); });
}

TaxDeadlineItem TaxDeadlineRepository::add(const QString& title, const QList<int>& months, int dayOfMonth,
                                           const std::optional<QString>& note) const {
    TaxDeadlineItem item;
    item.id = newRecordId();
    item.title = title.trimmed();
    item.monthsDue = months;
    item.dayOfMonth = dayOfMonth;
    item.note = note;
    item.createdAt = Clock::now();
    store().put(item);
    return item;
}

void TaxDeadlineRepository::update(const TaxDeadlineItem& item) const {
    store().put(item);
}

void TaxDeadlineRepository::remove(const QString& id) const {
    store().remove(id);
}

void TaxDeadlineRepository::markCompletedCurrentCycle(TaxDeadlineItem& item) const {
    // Works on a copy so that the caller's item stays unchanged if storing throws.
    TaxDeadlineItem next = item;
    next.lastCompletedCycleKey = item.currentCycleKey();
    update(next);
    item = next;
}

void TaxDeadlineRepository::markIncompleteCurrentCycle(TaxDeadlineItem& item) const {
    TaxDeadlineItem next = item;
    // Clears the mark whichever period it names.
    next.lastCompletedCycleKey.reset();
    update(next);
    item = next;
}

void TaxDeadlineRepository::seedDefaultsIfEmpty() {
    const QString boxName = QStringLiteral("be_tax_deadlines");
    // A box that is not empty is left alone, so the user's own items are not mixed with defaults.
    if (!seedableEmptyBox(boxName)) return;
    const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Seed {
        // Plain UTF-8 bytes, which is why the title goes through fromUtf8 below; "Geçici" has a
        // letter outside ASCII.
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
        // Writes the raw map without going through TaxDeadlineItem, so its keys must match those
        // fromMap reads.
        box.putAll({{id, item}});
    }
}

}  // namespace davo
