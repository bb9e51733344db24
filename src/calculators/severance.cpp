/*
 * Works out what the end of an employment costs from two dates, a wage and a reason.
 * calculateSeverance turns the dates into a ServiceSpan and a notice band, makes severance depend
 * on the reason and on one full year of service, and prices severance, notice and unused leave
 * from different wage figures. It does no checks itself, so validateSeveranceInput has to run
 * first; estimatedSeveranceLoad makes its own checks and then takes the same path. Service and
 * notice band are both measured up to the day after the last day worked.
 */
#include "calculators/severance.h"

#include <QStringList>
#include <cmath>

#include "utils/tr_date.h"

namespace davo {

namespace {

// plusMonths and serviceSpan pass months past 12, so clampedMonthDay has to carry them into later
// years: month 14 of 2023 stands for February 2024.
QDate clampedDay(int year, int month, int day) {
    return clampedMonthDay(year, month, day).date();
}

// Adds the months in one step from the original date. Stepping month by month from the 31st would
// lose the day at the first short month and not regain it.
QDate plusMonths(const QDate& date, int months) {
    return clampedDay(date.year(), date.month() + months, date.day());
}

}  // namespace

// A new reason needs a case here and in terminationLegalRef, and an entry in kTerminationReasons;
// without a case its text comes back empty.
QString terminationLabel(TerminationReason reason) {
    switch (reason) {
        case TerminationReason::employerNoCause:
            return QStringLiteral("İşveren feshi (haklı neden olmadan)");
        case TerminationReason::employerMisconduct:
            return QStringLiteral("İşveren feshi — ahlak ve iyi niyet kurallarına uymayan hâller");
        case TerminationReason::employerHealthOrForceMajeure:
            return QStringLiteral("İşveren feshi — sağlık sebepleri, zorlayıcı sebepler, gözaltı/tutukluluk");
        case TerminationReason::employeeJustCause:
            return QStringLiteral("İşçinin haklı nedenle feshi");
        case TerminationReason::resignation:
            return QStringLiteral("İşçinin istifası (haklı neden olmadan)");
        case TerminationReason::militaryService:
            return QStringLiteral("Muvazzaf askerlik");
        case TerminationReason::retirement:
            return QStringLiteral(
                "Yaşlılık, emeklilik ya da malullük aylığı veya toptan ödeme almak için ayrılma");
        case TerminationReason::retirementExceptAge:
            return QStringLiteral(
                "Yaş dışındaki emeklilik şartlarını (sigortalılık süresi ve prim günü) "
                "tamamlayarak ayrılma");
        case TerminationReason::marriage:
            return QStringLiteral(
                "Kadın işçinin evlendiği tarihten itibaren bir yıl içinde kendi isteğiyle ayrılması");
        case TerminationReason::death:
            return QStringLiteral("İşçinin ölümü (tazminat kanuni mirasçılara ödenir)");
    }
    return {};
}

QString terminationLegalRef(TerminationReason reason) {
    switch (reason) {
        case TerminationReason::employerNoCause:
            return QStringLiteral("1475 m.14/1-1; 4857 m.17");
        case TerminationReason::employerMisconduct:
            return QStringLiteral("4857 m.25/II; 1475 m.14/1-1");
        case TerminationReason::employerHealthOrForceMajeure:
            return QStringLiteral("4857 m.25/I, III, IV; 1475 m.14/1-1");
        case TerminationReason::employeeJustCause:
            return QStringLiteral("4857 m.24; 1475 m.14/1-2");
        case TerminationReason::resignation:
            return QStringLiteral("4857 m.17");
        case TerminationReason::militaryService:
            return QStringLiteral("1475 m.14/1-3");
        case TerminationReason::retirement:
            return QStringLiteral("1475 m.14/1-4");
        case TerminationReason::retirementExceptAge:
            return QStringLiteral("1475 m.14/1-5");
        case TerminationReason::marriage:
            return QStringLiteral("1475 m.14/1 (son cümle)");
        case TerminationReason::death:
            return QStringLiteral("1475 m.14/1 (son cümle), m.14/14");
    }
    return {};
}

// Decides by exclusion: a reason added to the enum earns severance unless it is named here, while
// reasonNoticePayer gives it no payer by default.
bool earnsSeverance(TerminationReason reason) {
    return reason != TerminationReason::employerMisconduct && reason != TerminationReason::resignation;
}

NoticePayer reasonNoticePayer(TerminationReason reason) {
    if (reason == TerminationReason::employerNoCause) return NoticePayer::employer;
    if (reason == TerminationReason::resignation) return NoticePayer::employee;
    return NoticePayer::none;
}

// Scales to kuruş, rounds and scales back: 16356.1644 becomes 1635616 and then 16356.16.
double roundToKurus(double amount) {
    return std::round(amount * 100.0) / 100.0;
}

QString ServiceSpan::label() const {
    QStringList parts;
    if (years > 0) parts << QStringLiteral("%1 yıl").arg(years);
    if (months > 0) parts << QStringLiteral("%1 ay").arg(months);
    // A span with no years, months or days still prints "0 gün", so the label is never empty.
    if (days > 0 || (years == 0 && months == 0)) parts << QStringLiteral("%1 gün").arg(days);
    return parts.join(QLatin1Char(' '));
}

// Splits the service two ways: fullYears plus extraDays for the severance formula, and years,
// months and days for the label. Hired 15 January 2020 with last day 31 July 2024, `end` is 1
// August 2024 and the anniversary 15 January 2024, giving 4 years and 199 extra days, or 4 years 6
// months 17 days.
ServiceSpan serviceSpan(const QDate& hire, const QDate& lastDay) {
    const QDate end = lastDay.addDays(1);
    ServiceSpan span;
    span.fullYears = fullYearsBetween(hire, end);
    const QDate anniversary = clampedDay(hire.year() + span.fullYears, hire.month(), hire.day());
    int months = 0;
    // The <= counts a month that is completed exactly on `end`: hired 1 March with last day 31
    // March gives 1 month and 0 days.
    while (clampedDay(anniversary.year(), anniversary.month() + months + 1, anniversary.day()) <= end)
        ++months;
    span.months = months;
    span.extraDays = std::max<qint64>(0, anniversary.daysTo(end));
    span.days = std::max<qint64>(0, plusMonths(anniversary, months).daysTo(end));
    span.years = span.fullYears;
    return span;
}

// The limits are not symmetric: exactly 6 or 18 months falls in the higher band, exactly 36 months
// stays in the lower one. For a hire on 1 January 2021, an end of 1 July 2021 gives 4 weeks, 1
// January 2024 gives 6 and 2 January 2024 gives 8.
NoticeBand noticeBandFor(const QDate& hire, const QDate& end) {
    if (end < plusMonths(hire, 6))
        return {QStringLiteral("4857 m.17/2-a"), QStringLiteral("altı aydan az"), 2};
    if (end < plusMonths(hire, 18))
        return {QStringLiteral("4857 m.17/2-b"), QStringLiteral("altı aydan bir buçuk yıla kadar"), 4};
    if (end > plusMonths(hire, 36))
        return {QStringLiteral("4857 m.17/2-d"), QStringLiteral("üç yıldan fazla"), 8};
    return {QStringLiteral("4857 m.17/2-c"), QStringLiteral("bir buçuk yıldan üç yıla kadar"), 6};
}

std::optional<QString> validateSeveranceInput(const SeveranceInput& in) {
    if (in.exitDate < in.hireDate) return QStringLiteral("Çıkış tarihi işe giriş tarihinden önce olamaz.");
    // Written as !(x > 0) because NaN fails each comparison, so this form rejects it where x <= 0
    // would let it pass.
    if (!(in.grossMonthlyWage > 0)) return QStringLiteral("Son brüt aylık ücreti girin.");
    if (in.monthlyBenefits < 0 || in.annualBonus < 0) return QStringLiteral("Yan haklar eksi olamaz.");
    if (in.ceiling && !(*in.ceiling > 0)) return QStringLiteral("Kıdem tazminatı tavanı 0'dan büyük olmalı.");
    if (in.stampDutyPerMille && !(*in.stampDutyPerMille >= 0 && *in.stampDutyPerMille <= 1000))
        return QStringLiteral("Damga vergisi oranını binde olarak girin (0–1000).");
    if (in.unusedLeaveDays < 0) return QStringLiteral("Kullanılmayan izin günü eksi olamaz.");
    return std::nullopt;
}

SeveranceResult calculateSeverance(const SeveranceInput& in) {
    SeveranceResult r;
    r.span = serviceSpan(in.hireDate, in.exitDate);
    // The yearly bonus counts as a twelfth per month: 30000 wage, 2000 benefits and 12000 bonus
    // make 33000. The ceiling limits only `base`, so notice pay below still uses the full 33000,
    // and leave pay uses the bare 30000.
    const double dressed = in.grossMonthlyWage + in.monthlyBenefits + in.annualBonus / 12.0;
    r.ceilingApplied = in.ceiling.has_value() && dressed > *in.ceiling;
    const double base = r.ceilingApplied ? *in.ceiling : dressed;

    // The reason is tested before the length of service, so a resignation within the first year
    // reports the reason, not the missing year.
    if (!earnsSeverance(in.reason)) {
        r.ineligibleReason = QStringLiteral("Bu sona erme biçiminde kıdem tazminatı hakkı doğmaz (") +
                             terminationLegalRef(in.reason) + QStringLiteral(").");
    } else if (r.span.fullYears == 0) {
        r.ineligibleReason = QStringLiteral(
            "Hizmet bir yılı doldurmamış: 1475 m.14/1 ödemeyi her geçen tam yıl ve bir yıldan "
            "artan süre için öngörür, kıdem tazminatı doğmaz.");
    }
    r.eligible = !r.ineligibleReason.has_value();
    // Extra days are paid as a share of 365, also in leap years. With a base of 30000, 4 years and
    // 199 days give 120000 + 16356.16 = 136356.16.
    if (r.eligible) r.severance = roundToKurus(r.span.fullYears * base + base * r.span.extraDays / 365.0);

    r.noticeBand = noticeBandFor(in.hireDate, in.exitDate.addDays(1));
    // Notice does not depend on `eligible`: a resignation earns no severance but can still owe
    // notice pay. The amount is positive whichever side owes it; noticePayer tells which. At 33000
    // and 6 weeks it is 1100 × 42 = 46200.
    r.noticePayer = in.noticeGiven ? NoticePayer::none : reasonNoticePayer(in.reason);
    if (r.noticePayer != NoticePayer::none)
        r.noticePay = roundToKurus(dressed / 30.0 * r.noticeBand.weeks * 7);
    r.leavePay = roundToKurus(in.grossMonthlyWage / 30.0 * in.unusedLeaveDays);
    // Without a rate both duties stay unset. A rate of 0 sets a duty of 0 for each amount above 0.
    if (in.stampDutyPerMille) {
        if (r.severance > 0)
            r.severanceStampDuty = roundToKurus(*in.stampDutyPerMille * r.severance / 1000.0);
        if (r.noticePay > 0) r.noticeStampDuty = roundToKurus(*in.stampDutyPerMille * r.noticePay / 1000.0);
    }
    // Counts from the last day worked itself. An exit on 29 February has no same day five years
    // later, hence clampedDay.
    r.limitationDate = clampedDay(in.exitDate.year() + 5, in.exitDate.month(), in.exitDate.day());
    // Rounded only for the result; the amounts above were computed from the unrounded wages, so
    // rounding errors do not multiply.
    r.dressedWage = roundToKurus(dressed);
    r.baseWage = roundToKurus(base);
    return r;
}

double estimatedSeveranceLoad(const QDate& hire, const QDate& leaving, double grossMonthlyWage,
                              std::optional<double> ceiling) {
    // Stands in for validateSeveranceInput, which is not called here. Benefits and bonus stay 0,
    // and service under one full year also ends in 0.
    if (!(grossMonthlyWage > 0) || leaving < hire) return 0;
    SeveranceInput in;
    in.hireDate = hire;
    in.exitDate = leaving;
    in.grossMonthlyWage = grossMonthlyWage;
    in.reason = TerminationReason::employerNoCause;
    if (ceiling && *ceiling > 0) in.ceiling = ceiling;
    return calculateSeverance(in).severance;
}

}  // namespace davo
