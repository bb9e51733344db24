/*
 * Builds the texts and figures of one staff card from the member, the leave records and the given
 * day. The detail lines and the day totals come first, since they need no hire date. With a hire
 * date, the annual leaves are reduced to day counts and start days and go into the balance
 * calculation, whose result feeds the period line, the explanation, the warnings and the unused
 * days. Nothing is read from a box or a clock here, so the caller decides the records and the day.
 */
#include "business/staff_card_summary.h"

#include "utils/tr_date.h"

namespace davo {

namespace {

QString shortDate(const QDate& day) {
    return formatDateShort(day);
}

// An empty text counts as not given, so no label appears without a value.
bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

StaffCardSummary summarizeStaffCard(const StaffMember& member, const QList<LeaveRecord>& records,
                                    const QDate& today) {
    StaffCardSummary s;
    const std::optional<QDate> hire =
        member.hireDate ? std::optional<QDate>(member.hireDate->date()) : std::nullopt;
    const std::optional<QDate> leaving =
        member.terminationDate ? std::optional<QDate>(member.terminationDate->date()) : std::nullopt;
    const std::optional<QDate> birth =
        member.birthDate ? std::optional<QDate>(member.birthDate->date()) : std::nullopt;

    // Service stops at the leaving date when there is one, and otherwise runs to the given day.
    if (hire)
        s.detailLines << QStringLiteral("İşe giriş: ") + shortDate(*hire) + QStringLiteral(" · kıdem: ") +
                             lengthOfServiceText(*hire, leaving.value_or(today));
    if (leaving) s.detailLines << QStringLiteral("İşten çıkış: ") + shortDate(*leaving);
    if (birth)
        s.detailLines << QStringLiteral("Doğum tarihi: ") + shortDate(*birth) +
                             QStringLiteral(" · yaş: %1").arg(fullYearsBetween(*birth, today));
    if (filled(member.phone)) s.detailLines << QStringLiteral("Telefon: ") + *member.phone;
    if (filled(member.sgkNo)) s.detailLines << QStringLiteral("SGK sicil no: ") + *member.sgkNo;
    if (filled(member.note)) s.detailLines << *member.note;

    s.birthDateMissing = !birth;
    s.totalDays = leaveDaysByType(records, today);
    // Without a hire date there is no balance, so the period days equal the totals, and the texts,
    // warnings and unused days keep their empty defaults.
    if (!hire) {
        s.periodDays = s.totalDays;
        return s;
    }

    QList<LeaveDays> annual;
    // Other kinds of leave are left out, as they do not count against the annual leave; they still
    // appear in the day totals.
    for (const LeaveRecord& r : records)
        if (r.leaveType == LeaveType::yillik) annual << LeaveDays{r.daysUsed(), r.startDate.date()};
    const AnnualLeaveBalance b =
        computeAnnualLeaveBalance(annual, today, birth, member.annualLeaveEntitlementDays, *hire, leaving);
    s.balance = b;
    const std::optional<QDate> period = b.periodStart();
    s.periodDays = leaveDaysByType(records, today, period.value_or(*hire));

    // No period start means that no right has arisen yet, so the line names the day of the first
    // one, falling back to the first anniversary of the hire date. Otherwise the number of service
    // years in the balance gives the ordinal: four entries read as "4. hizmet yılının hakkı".
    if (!period)
        s.periodLine = QStringLiteral("Yıllık ücretli izin — ilk hak ") +
                       shortDate(b.nextEntitlementDate.value_or(serviceAnniversary(*hire, 1))) +
                       QStringLiteral(" tarihinde doğar");
    else
        s.periodLine =
            QStringLiteral("Yıllık ücretli izin — %1. hizmet yılının hakkı (").arg(b.serviceYears.size()) +
            shortDate(*period) + QStringLiteral(" tarihinden beri)");

    QStringList sentences;
    sentences << QStringLiteral("İşe girişten beri hak edilen %1 gün, kullanılan %2 gün.")
                     .arg(b.earnedSinceHire)
                     .arg(b.usedSinceHire);
    if (b.futureDays > 0)
        sentences << QStringLiteral("İleri tarihli %1 gün izin kaydı var (bakiyeden henüz düşülmedi).")
                         .arg(b.futureDays);
    // Skipped before the first right, because the period line already names that same day.
    if (b.nextEntitlementDate && period)
        sentences << QStringLiteral("Sonraki hak: ") + shortDate(*b.nextEntitlementDate) +
                         QStringLiteral(" tarihinde %1 gün.").arg(b.nextEntitlementDays);
    if (b.nextEntitlementDate)
        sentences
            << QStringLiteral("İçinde bulunulan hizmet yılında %1 gün geçti.").arg(b.daysIntoServiceYear);
    s.explanation = sentences.join(QLatin1Char(' '));

    // One signed figure serves both results: -3 gives a warning of 3 days and 0 unused days, while
    // 5 gives no warning and 5 unused days.
    const int remaining = b.remaining();
    if (remaining < 0)
        s.advanceWarning = QStringLiteral("Kullanılan izin hak edilenden fazla: %1 gün avans izin görünüyor.")
                               .arg(-remaining);
    // The emptiness check must come first, since last() needs at least one entry. With 10 days
    // entered and 14 statutory the warning appears; with 14 entered it does not.
    if (!b.serviceYears.isEmpty() && member.annualLeaveEntitlementDays < b.serviceYears.last().statutoryDays)
        s.statutoryWarning =
            QStringLiteral(
                "YASAL ASGARİ %1 GÜN — girilen hak (%2 gün) bunun altında; hesapta yasal asgari sayıldı.")
                .arg(b.serviceYears.last().statutoryDays)
                .arg(member.annualLeaveEntitlementDays);
    s.unusedLeaveDays = std::max(0, remaining);
    return s;
}

}  // namespace davo
