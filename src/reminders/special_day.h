#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/ordered_record.h"

namespace davo {

// A person's birthday in "be_birthdays", stored under its id.
struct Birthday {
    QString id;
    QString fullName;
    QDateTime birthDate;  // local midnight when picked in the form
    std::optional<QString> note;
    QDateTime createdAt;

    static Birthday fromMap(const QVariantMap& map);
    OrderedRecord toRecord() const;
    QVariantMap toMap() const { return toRecord().toMap(); }
    QString reminderId() const;

    // The birth month and day on or after the calendar day of `from` (default now); 29 February
    // falls on 28 February in other years.
    QDateTime nextOccurrenceFrom(std::optional<QDateTime> from = std::nullopt) const;
    int ageAt(const QDateTime& moment) const { return moment.date().year() - birthDate.date().year(); }
    int ageAtNextOccurrence() const { return ageAt(nextOccurrenceFrom()); }
    // Completed years today: one less while this year's birthday (by month and day) is still ahead.
    int age() const;
};

enum class SpecialDayRepeatMode { yearly, oneTime, periodic };
QString specialDayRepeatModeName(SpecialDayRepeatMode mode);
// A name that matches none reads as yearly.
SpecialDayRepeatMode specialDayRepeatModeFromString(const QString& name);

enum class PeriodUnit { gun, hafta, ay };
QString periodUnitName(PeriodUnit unit);
QString periodUnitLabel(PeriodUnit unit);  // "Gün", "Hafta", "Ay"
// A name that matches none reads as days.
PeriodUnit periodUnitFromString(const QString& name);

// A special day in "be_special_days": repeated every year, once, or every so many days, weeks or
// months from a start date.
struct SpecialDay {
    static constexpr int kMaxPeriodSteps = 100000;

    QString id;
    QString title;
    std::optional<QString> note;
    std::optional<QString> trackingTypeId;
    SpecialDayRepeatMode repeatMode = SpecialDayRepeatMode::yearly;
    int day = 1;
    int month = 1;
    std::optional<int> year;
    std::optional<QDateTime> periodStartDate;
    std::optional<PeriodUnit> periodUnit;
    int periodInterval = 1;
    QDateTime createdAt;

    static SpecialDay fromMap(const QVariantMap& map);
    OrderedRecord toRecord() const;
    QVariantMap toMap() const { return toRecord().toMap(); }
    QString reminderId() const;

    // The next occurrence counted from the calendar day of `from` (default now), at local
    // midnight. Yearly: this year's date unless already past, else next year's. One-time: the
    // stored year's date (the current year when none is stored), possibly in the past. Periodic:
    // the start date stepped forward until it is not before that day, at most kMaxPeriodSteps
    // steps (a start that old stays in the past).
    QDateTime nextOccurrenceFrom(std::optional<QDateTime> from = std::nullopt) const;
    // One step of the period: the interval (at least 1) in calendar days, weeks or months.
    QDateTime advancePeriod(const QDateTime& date) const;
    // A one-time day whose date lies before today.
    bool isOneTimePast() const;
};

}  // namespace davo
