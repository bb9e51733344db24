/*
 * Converts birthdays and special days between stored records and structs, and works out when each
 * one next falls. fromMap() and toRecord() are mirror images that share their keys and the enum
 * name functions, so a change on one side needs the same change on the other. Date questions first
 * reduce the starting moment to its calendar day; a special day then follows its repeat mode, and
 * month periods are walked with advancePeriod(). Stored names that match no enum value fall back
 * to a default instead of failing.
 */
#include "reminders/special_day.h"

#include <algorithm>

#include "core/record_dates.h"
#include "core/record_fields.h"
#include "reminders/reminder_ids.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

using record_dates::optionalDateTime;
using record_dates::requiredDateTime;
using record_dates::stored;
using record_fields::nullable;
using record_fields::optionalBool;
using record_fields::optionalInt;
using record_fields::optionalText;
using record_fields::requiredText;

namespace {

const QString kBirthdayKind = QStringLiteral("Doğum günü");
const QString kSpecialDayKind = QStringLiteral("Özel gün");

// Drops the time of day, so that a date falling today still counts as not past when asked in the
// afternoon.
QDateTime startDay(const std::optional<QDateTime>& from) {
    return dateOnly(from.value_or(Clock::now()));
}

// True for a missing key as well as for a stored null, since value() gives an invalid QVariant for
// a missing key and that is null too.
bool isAbsent(const QVariantMap& map, const QString& key) {
    return map.value(key).isNull();
}

}  // namespace

Birthday Birthday::fromMap(const QVariantMap& map) {
    Birthday b;
    b.id = requiredText(map, "id", kBirthdayKind);
    // A record without a name still loads, with an empty one; the id and the two dates go through
    // the required readers instead.
    b.fullName = optionalText(map, "fullName", kBirthdayKind).value_or(QString());
    b.birthDate = requiredDateTime(map, "birthDate", kBirthdayKind);
    b.note = optionalText(map, "note", kBirthdayKind);
    b.createdAt = requiredDateTime(map, "createdAt", kBirthdayKind);
    return b;
}

// The keys must stay as fromMap() reads them: renaming one here alone would lose the name or note
// on the next read, or leave the id or a date missing.
OrderedRecord Birthday::toRecord() const {
    return {{{"id", id},
             {"fullName", fullName},
             {"birthDate", stored(birthDate)},
             {"note", nullable(note)},
             {"createdAt", stored(createdAt)}}};
}

QString Birthday::reminderId() const {
    return reminder_ids::kBirthday + id;
}

// Only the month and day of birth matter. Born on 12 March 1990 and asked from 20 March 2025, the
// answer is 12 March 2026; asked on 12 March itself, it is that same day.
QDateTime Birthday::nextOccurrenceFrom(std::optional<QDateTime> from) const {
    return nextOccurrenceOfMonthDay(birthDate.date().month(), birthDate.date().day(), startDay(from));
}

int Birthday::age() const {
    const QDate today = Clock::today();
    const QDate birth = birthDate.date();
    // Born on 15 June 1990: on 14 June 2025 the years differ by 35 but the birthday is still
    // ahead, so the age is 34; a day later it is 35.
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

// These texts are what toRecord() stores. Changing one would make records already saved with it
// read back as yearly.
QString specialDayRepeatModeName(SpecialDayRepeatMode mode) {
    switch (mode) {
        case SpecialDayRepeatMode::oneTime:
            return QStringLiteral("oneTime");
        case SpecialDayRepeatMode::periodic:
            return QStringLiteral("periodic");
        case SpecialDayRepeatMode::yearly:
            // Leaves the switch for the final return, so a value outside the enum also gets a
            // name. Having no default label lets a compiler warn when a new mode is not handled.
            break;
    }
    return QStringLiteral("yearly");
}

SpecialDayRepeatMode specialDayRepeatModeFromString(const QString& name) {
    // Matches against the names used for writing, so the texts live in one place. A new mode must
    // be added to this list too, or it would be saved correctly and read back as yearly.
    for (SpecialDayRepeatMode m :
         {SpecialDayRepeatMode::yearly, SpecialDayRepeatMode::oneTime, SpecialDayRepeatMode::periodic})
        if (specialDayRepeatModeName(m) == name) return m;
    return SpecialDayRepeatMode::yearly;
}

QString periodUnitName(PeriodUnit unit) {
    switch (unit) {
        case PeriodUnit::hafta:
            return QStringLiteral("hafta");
        case PeriodUnit::ay:
            return QStringLiteral("ay");
        case PeriodUnit::gun:
            break;
    }
    return QStringLiteral("gun");
}

// For display only: the label "Gün" differs from the stored name "gun", so periodUnitFromString()
// must not be given labels.
QString periodUnitLabel(PeriodUnit unit) {
    switch (unit) {
        case PeriodUnit::hafta:
            return QStringLiteral("Hafta");
        case PeriodUnit::ay:
            return QStringLiteral("Ay");
        case PeriodUnit::gun:
            break;
    }
    return QStringLiteral("Gün");
}

PeriodUnit periodUnitFromString(const QString& name) {
    // A new unit has to join this list, or its stored name would read back as days.
    for (PeriodUnit u : {PeriodUnit::gun, PeriodUnit::hafta, PeriodUnit::ay})
        if (periodUnitName(u) == name) return u;
    return PeriodUnit::gun;
}

SpecialDay SpecialDay::fromMap(const QVariantMap& map) {
    SpecialDay s;
    s.id = requiredText(map, "id", kSpecialDayKind);
    s.title = optionalText(map, "title", kSpecialDayKind).value_or(QString());
    s.note = optionalText(map, "note", kSpecialDayKind);
    s.trackingTypeId = optionalText(map, "trackingTypeId", kSpecialDayKind);
    // Older records have no "repeatMode", only whether the day comes back every year.
    const bool recurringYearly = optionalBool(map, "isRecurringYearly", true, kSpecialDayKind);
    // Tests for the key itself, not its value: a null "repeatMode" means yearly and the old flag
    // is ignored, while a missing key lets the flag decide. With no "repeatMode" and
    // "isRecurringYearly" false, the day becomes one-time.
    if (map.contains(QStringLiteral("repeatMode"))) {
        const std::optional<QString> mode = optionalText(map, "repeatMode", kSpecialDayKind);
        s.repeatMode = mode ? specialDayRepeatModeFromString(*mode) : SpecialDayRepeatMode::yearly;
    } else {
        s.repeatMode = recurringYearly ? SpecialDayRepeatMode::yearly : SpecialDayRepeatMode::oneTime;
    }
    s.day = optionalInt(map, "day", 1, kSpecialDayKind);
    s.month = optionalInt(map, "month", 1, kSpecialDayKind);
    // Left unset when absent or null, so the reader's default of 0 is not taken for a year;
    // nextOccurrenceFrom() then uses the year of its starting day.
    if (!isAbsent(map, "year")) s.year = optionalInt(map, "year", 0, kSpecialDayKind);
    s.periodStartDate = optionalDateTime(map, "periodStartDate", kSpecialDayKind);
    // An absent unit stays unset and is written back as null; the date calculations count it as
    // days.
    if (const std::optional<QString> unit = optionalText(map, "periodUnit", kSpecialDayKind))
        s.periodUnit = periodUnitFromString(*unit);
    s.periodInterval = optionalInt(map, "periodInterval", 1, kSpecialDayKind);
    s.createdAt = requiredDateTime(map, "createdAt", kSpecialDayKind);
    return s;
}

OrderedRecord SpecialDay::toRecord() const {
    // The old "isRecurringYearly" flag is not written. Saving an older record therefore moves it
    // to "repeatMode", which fromMap() prefers from then on.
    return {{{"id", id},
             {"title", title},
             {"note", nullable(note)},
             {"trackingTypeId", nullable(trackingTypeId)},
             {"repeatMode", specialDayRepeatModeName(repeatMode)},
             {"day", day},
             {"month", month},
             {"year", year ? QVariant(*year) : QVariant()},
             {"periodStartDate", stored(periodStartDate)},
             {"periodUnit", periodUnit ? QVariant(periodUnitName(*periodUnit)) : QVariant()},
             {"periodInterval", periodInterval},
             {"createdAt", stored(createdAt)}}};
}

QString SpecialDay::reminderId() const {
    return reminder_ids::kSpecialDay + id;
}

QDateTime SpecialDay::advancePeriod(const QDateTime& date) const {
    // An interval of 0 or less would not move the date forward, and the month walk in
    // nextOccurrenceFrom() would spin up to its step limit.
    const int n = qMax(1, periodInterval);
    // Calendar days, not 24-hour spans: across a daylight-saving change a span would land on
    // 23:00 of the day before.
    switch (periodUnit.value_or(PeriodUnit::gun)) {
        case PeriodUnit::hafta:
            return date.addDays(qint64(n) * 7);
        case PeriodUnit::ay:
            return addMonths(date, n);
        case PeriodUnit::gun:
            break;
    }
    return date.addDays(n);
}

QDateTime SpecialDay::nextOccurrenceFrom(std::optional<QDateTime> from) const {
    const QDateTime today = startDay(from);
    switch (repeatMode) {
        case SpecialDayRepeatMode::oneTime:
            // Not rolled over to the next year when past, which is what lets isOneTimePast()
            // recognise it.
            return clampedMonthDay(year.value_or(today.date().year()), month, day);
        case SpecialDayRepeatMode::periodic: {
            // Without a start date the period starts on the asked day, so that day itself is the
            // answer.
            QDateTime date = periodStartDate ? dateOnly(*periodStartDate) : today;
            if (periodUnit.value_or(PeriodUnit::gun) != PeriodUnit::ay) {
                // Steps of whole days: jump straight to the first one not before today instead
                // of walking a daily period that started years ago one day at a time.
                const qint64 span =
                    qint64(qMax(1, periodInterval)) * (periodUnit == PeriodUnit::hafta ? 7 : 1);
                const qint64 behind = date.date().daysTo(today.date());
                if (behind <= 0) return date;
                // Division rounded up. Every 2 weeks from 1 March, asked on 20 March: span 14,
                // behind 19, (19 + 13) / 14 = 2 steps, giving 29 March. Exactly 14 days behind
                // gives 1 step and lands on the asked day.
                const qint64 steps = std::min<qint64>((behind + span - 1) / span, kMaxPeriodSteps);
                return date.addDays(steps * span);
            }
            // Months differ in length, so there is no fixed span to divide by and the date is
            // walked step by step. A start on or after the asked day is returned unchanged.
            for (int step = 0; step < kMaxPeriodSteps && date < today; ++step) date = advancePeriod(date);
            return date;
        }
        case SpecialDayRepeatMode::yearly:
            break;
    }
    return nextOccurrenceOfMonthDay(month, day, today);
}

bool SpecialDay::isOneTimePast() const {
    // Both sides are calendar days, so a one-time day dated today is not past yet. Other modes
    // answer false before a date is worked out.
    return repeatMode == SpecialDayRepeatMode::oneTime && nextOccurrenceFrom() < dateOnly(Clock::now());
}

}  // namespace davo
