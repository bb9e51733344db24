/*
 * Stores leave records and counts the annual leave days a member has used in a year. Day counts
 * are not stored: they are worked out from the dates and the exclusion switch whenever asked, so
 * they follow an edited record. Reading goes through all(), which decodes the box and orders it
 * newest start first; the lists by member and the yearly count filter that result. Leave types
 * travel as names in the stored map and as labels on screen.
 */
#include "business/leave_record_repository.h"

#include <algorithm>

#include "business/annual_leave.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("İzin kaydı");
}

// toMap writes these names and fromMap searches them, so a changed name would no longer match
// stored records.
QString leaveTypeName(LeaveType type) {
    switch (type) {
        case LeaveType::yillik:
            return QStringLiteral("yillik");
        case LeaveType::mazeret:
            return QStringLiteral("mazeret");
        case LeaveType::rapor:
            return QStringLiteral("rapor");
        case LeaveType::dogum:
            return QStringLiteral("dogum");
        case LeaveType::ucretsiz:
            return QStringLiteral("ucretsiz");
    }
    // Reached just for a value outside the enum; it is then stored as annual leave.
    return QStringLiteral("yillik");
}

QString leaveTypeLabel(LeaveType type) {
    switch (type) {
        case LeaveType::yillik:
            return QStringLiteral("Yıllık İzin");
        case LeaveType::mazeret:
            return QStringLiteral("Mazeret İzni");
        case LeaveType::rapor:
            return QStringLiteral("Rapor");
        case LeaveType::dogum:
            return QStringLiteral("Doğum İzni");
        case LeaveType::ucretsiz:
            return QStringLiteral("Ücretsiz İzin");
    }
    return QString();
}

// Passes calendar dates without times, so the hour at which a leave starts or ends does not affect
// the count.
int LeaveRecord::daysUsed() const {
    return calculateLeaveDays(startDate.date(), endDate.date(), excludeSundaysAndHolidays);
}

// Writes the switch but not the resulting number of days, which daysUsed() derives again after
// loading.
QVariantMap LeaveRecord::toMap() const {
    using record_dates::stored;
    return {{"id", id},
            {"staffId", staffIdText()},
            {"leaveType", leaveTypeName(leaveType)},
            {"startDate", stored(startDate)},
            {"endDate", stored(endDate)},
            {"excludeSundaysAndHolidays", excludeSundaysAndHolidays},
            {"note", record_fields::nullable(note)},
            {"createdAt", stored(createdAt)}};
}

LeaveRecord LeaveRecord::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using record_dates::requiredDateTime;
    LeaveRecord r;
    r.id = requiredText(map, QStringLiteral("id"), kKind);
    r.staffId = optionalText(map, QStringLiteral("staffId"), kKind).value_or(QString());
    const QString type = optionalText(map, QStringLiteral("leaveType"), kKind).value_or(QString());
    // Finds the type by comparing the stored text with each type's name. When none matches, the
    // record keeps the type it was constructed with, and loading goes on.
    for (LeaveType t : kLeaveTypes)
        if (leaveTypeName(t) == type) r.leaveType = t;
    r.startDate = requiredDateTime(map, QStringLiteral("startDate"), kKind);
    r.endDate = requiredDateTime(map, QStringLiteral("endDate"), kKind);
    // A record without this value is read as excluding Sundays and holidays.
    r.excludeSundaysAndHolidays = optionalBool(map, QStringLiteral("excludeSundaysAndHolidays"), true, kKind);
    r.note = optionalText(map, QStringLiteral("note"), kKind);
    r.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return r;
}

QList<LeaveRecord> LeaveRecordRepository::all() const {
    const QList<LeaveRecord> decoded = RegisterBox<LeaveRecord>(kBox).decoded();
    // Comparing local date-times converts both on every comparison: take each start's instant once.
    QList<std::pair<qint64, qsizetype>> order;
    order.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i)
        order.append({decoded[i].startDate.toMSecsSinceEpoch(), i});
    // Compares the instants alone, latest first; leaves with the same start come in no fixed
    // order.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<LeaveRecord> out;
    out.reserve(decoded.size());
    // The index leads back to the record in decoded, which must therefore stay unchanged until
    // this loop is done.
    for (const auto& [start, i] : order) out.append(decoded[i]);
    return out;
}

// Removing the other members' records keeps the order of all(), so the newest start is first here
// too.
QList<LeaveRecord> LeaveRecordRepository::byStaff(const QString& staffId) const {
    QList<LeaveRecord> out = all();
    out.removeIf([&](const LeaveRecord& r) { return r.staffIdText() != staffId; });
    return out;
}

// Counts annual leave only, and puts a leave that crosses New Year wholly in its starting year:
// one from 29 December 2025 to 4 January 2026 adds nothing to 2026. buildLeaveListRows follows the
// same rule for its yearly line, so change both together.
int usedDaysInYear(const QList<LeaveRecord>& records, const QString& staffId, int year) {
    int days = 0;
    for (const LeaveRecord& r : records)
        if (r.leaveType == LeaveType::yillik && r.staffIdText() == staffId &&
            r.startDate.date().year() == year)
            days += r.daysUsed();
    return days;
}

int LeaveRecordRepository::usedDaysInYear(const QString& staffId, int year) const {
    // The namespace is needed because the member function of the same name hides the free one
    // inside the class.
    return davo::usedDaysInYear(all(), staffId, year);
}

// Dates, switch and note are stored as passed. The returned record carries the new id, which a
// later update or remove needs.
LeaveRecord LeaveRecordRepository::add(const QString& staffId, LeaveType leaveType,
                                       const QDateTime& startDate, const QDateTime& endDate,
                                       bool excludeSundaysAndHolidays,
                                       const std::optional<QString>& note) const {
    LeaveRecord r;
    r.id = newRecordId();
    r.staffId = staffId;
    r.leaveType = leaveType;
    r.startDate = startDate;
    r.endDate = endDate;
    r.excludeSundaysAndHolidays = excludeSundaysAndHolidays;
    r.note = note;
    r.createdAt = Clock::now();
    RegisterBox<LeaveRecord>(kBox).put(r);
    return r;
}

void LeaveRecordRepository::update(const LeaveRecord& record) const {
    RegisterBox<LeaveRecord>(kBox).put(record);
}

void LeaveRecordRepository::remove(const QString& id) const {
    RegisterBox<LeaveRecord>(kBox).remove(id);
}

}  // namespace davo
