/*
 * Builds the display rows of the leave list from records already loaded. A first pass counts the
 * days of each leave and adds up annual leave by member and year; a second pass writes the texts,
 * since a row's yearly total may include records further down. The totals cover just the records
 * passed in, so a filtered list would show smaller ones.
 */
#include "business/leave_list_rows.h"

#include <QHash>
#include <QPair>

#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

QString LeaveListRow::subtitle() const {
    QString text = datesLine + QLatin1Char('\n') + returnLine;
    if (yearLine) text += QLatin1Char('\n') + *yearLine;
    return text;
}

// Covers name, type and note; the dates are not searched.
QString LeaveListRow::searchText() const {
    return heading + QLatin1Char(' ') + record.note.value_or(QString());
}

QList<LeaveListRow> buildLeaveListRows(const QList<LeaveRecord>& records, const StaffLookup& staffById) {
    const QDate today = Clock::today();
    QList<int> days;
    days.reserve(records.size());
    QHash<QPair<QString, int>, int> yearly;  // (member, year) to annual days
    for (const LeaveRecord& r : records) {
        days << r.daysUsed();
        // The whole leave counts towards the year it starts in. Annual leaves of 4 and 5 days
        // starting in 2025 make both rows show 9.
        if (r.leaveType == LeaveType::yillik)
            yearly[qMakePair(r.staffIdText(), r.startDate.date().year())] += days.last();
    }
    QHash<QString, std::optional<QString>> names;  // member id to name, none when gone
    QList<LeaveListRow> rows;
    rows.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LeaveRecord& r = records[i];
        const QString staffId = r.staffIdText();
        auto name = names.find(staffId);
        if (name == names.end()) {
            const std::optional<StaffMember> member = staffById(staffId);
            // A member who is gone is remembered as an empty optional, so the failed lookup is not
            // repeated either.
            name = names.insert(staffId, member ? std::optional<QString>(member->fullName) : std::nullopt);
        }
        LeaveListRow row;
        row.record = r;
        row.heading = name.value().value_or(QStringLiteral("Bilinmeyen personel")) + QStringLiteral(" · ") +
                      leaveTypeLabel(r.leaveType);
        row.datesLine = formatDateShort(r.startDate) + QStringLiteral(" – ") + formatDateShort(r.endDate) +
                        QStringLiteral(" (%1 gün)").arg(days[i]);
        // The next calendar day, even if it is a Sunday or a holiday.
        const QDate back = r.endDate.date().addDays(1);
        row.returnLine = QStringLiteral("Dönüş: ") + formatDateLong(QDateTime(back, QTime(0, 0)));
        const qint64 ahead = today.daysTo(back);
        // A negative count means the return day has passed, and it gets no relative label.
        if (ahead >= 0 && ahead <= 3)
            row.returnLine += QStringLiteral(" · ") + relativeDayLabel(QDateTime(back, QTime(0, 0)));
        if (r.leaveType == LeaveType::yillik && name.value()) {
            const int year = r.startDate.date().year();
            row.yearLine = QStringLiteral("%1 yılında kullanılan yıllık izin: %2 gün")
                               .arg(year)
                               .arg(yearly.value(qMakePair(staffId, year)));
        }
        rows << std::move(row);
    }
    return rows;
}

}  // namespace davo
