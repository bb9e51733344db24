/*
 * Keeps birthdays and special days in their two boxes and joins them into one list ordered by
 * date. Reading decodes a whole box again on each call and sorts by next occurrence; adding makes
 * the id and creation time, then saves through the same write() as updating. The joined list wraps
 * each record in a variant together with its date, and removal uses the variant's type to find the
 * right box.
 */
#include "reminders/special_day_repository.h"

#include <algorithm>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/sorted_by_key.h"

namespace davo {

namespace {

// Works for both record types because each has nextOccurrenceFrom(). Called without a day, it
// counts from the clock's today, so the order can change overnight with no record edited.
template <typename T>
QList<T> byNextOccurrence(const QList<T>& records) {
    return sortedByKey(records, [](const T& r) { return r.nextOccurrenceFrom(); });
}

// The record's own id is the box key, so an update must carry the id that add() returned.
template <typename T>
void write(const QString& box, const T& record) {
    BoxStore::box(box).put(record.id, QVariant::fromValue(record.toRecord()));
}

}  // namespace

QList<Birthday> BirthdayRepository::all() const {
    return byNextOccurrence(decodeAll<Birthday>(BoxStore::box(kBox), &Birthday::fromMap, kBox));
}

Birthday BirthdayRepository::add(const QDateTime& birthDate, const QString& fullName,
                                 const std::optional<QString>& note) const {
    Birthday b;
    b.id = newRecordId();
    b.fullName = fullName.trimmed();
    b.birthDate = birthDate;
    b.note = note;
    b.createdAt = Clock::now();
    write(kBox, b);
    return b;
}

void BirthdayRepository::update(const Birthday& birthday) const {
    write(kBox, birthday);
}

void BirthdayRepository::remove(const QString& id) const {
    BoxStore::box(kBox).remove(id);
}

QList<SpecialDay> SpecialDayRepository::all() const {
    return byNextOccurrence(decodeAll<SpecialDay>(BoxStore::box(kBox), &SpecialDay::fromMap, kBox));
}

SpecialDay SpecialDayRepository::add(const SpecialDay& draft) const {
    SpecialDay s = draft;
    s.id = newRecordId();
    s.title = draft.title.trimmed();
    // Clears what the chosen mode does not use. Day, month and interval are plain values with
    // defaults and are stored in every mode.
    if (s.repeatMode != SpecialDayRepeatMode::oneTime) s.year.reset();
    if (s.repeatMode != SpecialDayRepeatMode::periodic) {
        s.periodStartDate.reset();
        s.periodUnit.reset();
    }
    s.createdAt = Clock::now();
    write(kBox, s);
    return s;
}

void SpecialDayRepository::update(const SpecialDay& specialDay) const {
    write(kBox, specialDay);
}

void SpecialDayRepository::remove(const QString& id) const {
    BoxStore::box(kBox).remove(id);
}

QString ozelGunTuruName(OzelGunTuru kind) {
    return kind == OzelGunTuru::ozelGun ? QStringLiteral("ozelGun") : QStringLiteral("dogumGunu");
}

QString ozelGunTuruLabel(OzelGunTuru kind) {
    return kind == OzelGunTuru::ozelGun ? QStringLiteral("Özel gün") : QStringLiteral("Doğum günü");
}

OzelGunKaydi OzelGunKaydi::of(const SpecialDay& day) {
    // The date is fixed here: an entry kept past midnight still shows the date counted from the
    // day before, until the list is read again.
    return {day, day.nextOccurrenceFrom()};
}

OzelGunKaydi OzelGunKaydi::of(const Birthday& birthday) {
    return {birthday, birthday.nextOccurrenceFrom()};
}

OzelGunTuru OzelGunKaydi::kind() const {
    // The variant has just two alternatives, so whatever is not a special day is a birthday. A
    // third type would need its own test here and in CombinedSpecialDays::remove().
    return specialDay() ? OzelGunTuru::ozelGun : OzelGunTuru::dogumGunu;
}

QString OzelGunKaydi::id() const {
    // The generic lambda compiles for every alternative, so each record type in the variant must
    // have an id field, and reminderId() for the method below.
    return std::visit([](const auto& r) { return r.id; }, record);
}

QString OzelGunKaydi::reminderId() const {
    return std::visit([](const auto& r) { return r.reminderId(); }, record);
}

QList<OzelGunKaydi> CombinedSpecialDays::all() const {
    QList<OzelGunKaydi> out;
    for (const SpecialDay& s : specialDays_.all()) out << OzelGunKaydi::of(s);
    for (const Birthday& b : birthdays_.all()) out << OzelGunKaydi::of(b);
    // Each list arrives sorted, but one after the other they are not, so the joined list is sorted
    // again. It uses the stored dates instead of working them out a second time.
    return sortedByKey(out, [](const OzelGunKaydi& e) { return e.nextOccurrence; });
}

void CombinedSpecialDays::remove(const OzelGunKaydi& entry) const {
    // An id does not tell which box it belongs to; the record type does.
    if (entry.specialDay())
        specialDays_.remove(entry.id());
    else
        birthdays_.remove(entry.id());
}

}  // namespace davo
