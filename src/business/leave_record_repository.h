#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace davo {

// The kinds of leave, in the order of every list and total.
enum class LeaveType { yillik, mazeret, rapor, dogum, ucretsiz };
inline constexpr std::array<LeaveType, 5> kLeaveTypes = {
    LeaveType::yillik, LeaveType::mazeret, LeaveType::rapor, LeaveType::dogum, LeaveType::ucretsiz};
// The stored name ("yillik") and the label shown everywhere ("Yıllık İzin").
QString leaveTypeName(LeaveType type);
QString leaveTypeLabel(LeaveType type);

// One absence of a staff member in "be_leave_records" (stored under its id). Both ends count;
// only annual leave (yillik) counts against the annual paid leave.
struct LeaveRecord {
    QString id;
    // The member on leave; "" when the stored record names none. The member may since have been
    // deleted.
    std::optional<QString> staffId;
    LeaveType leaveType = LeaveType::yillik;
    QDateTime startDate;
    QDateTime endDate;
    bool excludeSundaysAndHolidays = true;
    std::optional<QString> note;
    QDateTime createdAt;

    QString staffIdText() const { return staffId.value_or(QString()); }
    // Days of the leave: the calendar days from start to end, without Sundays and official
    // holidays when the record says so.
    int daysUsed() const;
    // The id of the reminder raised on the return day.
    QString reminderId() const { return QStringLiteral("izin_") + id; }

    QVariantMap toMap() const;
    // Throws RecordFormatError for a map without a text id or with a value of the wrong kind.
    static LeaveRecord fromMap(const QVariantMap& map);
};

// The leave records in "be_leave_records"; every call reads the box anew.
class LeaveRecordRepository {
public:
    static inline const QString kBox = QStringLiteral("be_leave_records");

    // Every readable record, latest start first; undecodable records are skipped and counted.
    QList<LeaveRecord> all() const;
    // The records of one member, latest start first.
    QList<LeaveRecord> byStaff(const QString& staffId) const;
    // Days of the member's annual leaves that start in that calendar year (a leave running into
    // the next year counts wholly in the year it starts).
    int usedDaysInYear(const QString& staffId, int year) const;
    // Texts are stored as given.
    LeaveRecord add(const QString& staffId, LeaveType leaveType, const QDateTime& startDate,
                    const QDateTime& endDate, bool excludeSundaysAndHolidays,
                    const std::optional<QString>& note) const;
    void update(const LeaveRecord& record) const;
    void remove(const QString& id) const;
};

// The annual-leave days of the given records that start in `year` for that member: what
// usedDaysInYear gives, over records already read.
int usedDaysInYear(const QList<LeaveRecord>& records, const QString& staffId, int year);

}  // namespace davo
