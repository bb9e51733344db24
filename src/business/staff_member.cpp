/*
 * Derives a staff member's age, severance estimate, list line and search text, converts records to
 * and from variant maps, and keeps them in the "be_staff" box. Reading passes a stored map through
 * fromMap, which rejects a bad field by throwing. The repository holds no state between calls, so
 * changing a returned member has no effect on the box until it is handed to update. The list line,
 * the ceiling warning and the total take their severance figures from severanceEstimate, so a
 * change there reaches all three.
 */
#include "business/staff_member.h"

#include <QStringList>
#include <algorithm>

#include "calculators/severance.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
// Record kind handed to the field readers in fromMap; toMap does not store it.
const QString kKind = QStringLiteral("Personel");

// An absent text and an empty one count alike, so neither leaves a blank piece between two
// separators in the list line.
bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}
}  // namespace

std::optional<int> StaffMember::ageOn(const QDate& day) const {
    if (!birthDate) return std::nullopt;
    return fullYearsBetween(birthDate->date(), day);
}

std::optional<double> StaffMember::severanceEstimate(std::optional<double> ceiling) const {
    // The dereferences below rely on this check. A wage of 0 or less gives none, not 0, which lets
    // callers tell "cannot be estimated" from "less than one full year".
    if (!hireDate || !terminationDate || !grossSalary || *grossSalary <= 0) return std::nullopt;
    return estimatedSeveranceLoad(hireDate->date(), terminationDate->date(), *grossSalary, ceiling);
}

QString StaffMember::listSubtitle(const QDate& today, std::optional<double> storedCeiling) const {
    QStringList parts;
    parts << QStringLiteral("Yıllık izin hakkı: %1 gün").arg(annualLeaveEntitlementDays);
    // The legal minimum concerns current members only, and the hire date test comes first because
    // the next line dereferences it.
    if (hireDate && !hasLeft()) {
        // Without a birth date ageOn yields none, which is passed on; the check is not skipped.
        const int minimum = statutoryAnnualLeaveDays(ageOn(today), today, hireDate->date());
        // A minimum of 0 adds no piece. The comparison is strict: with a minimum of 20, an
        // entitlement of 14 gives the warning, while 20 gives the plain text.
        if (minimum > 0)
            parts << (annualLeaveEntitlementDays < minimum
                          ? QStringLiteral("YASAL ASGARİ %1 GÜN — girilen hak bunun altında").arg(minimum)
                          : QStringLiteral("Yasal asgari: %1 gün").arg(minimum));
    }
    if (filled(phone)) parts << *phone;
    if (hireDate) parts << QStringLiteral("Giriş: ") + formatDateShort(*hireDate);
    // hasLeft is what makes the termination date dereferenceable. No hire date is needed here, so
    // an exit date can appear without an entry date, but then no estimate follows.
    if (hasLeft()) {
        parts << QStringLiteral("Çıkış: ") + formatDateShort(*terminationDate);
        // Tests whether an estimate exists, not its amount, so an estimate of 0 still enters and
        // reaches the "bir yıl dolmadı" branch.
        if (const std::optional<double> estimate = severanceEstimate(storedCeiling)) {
            if (*estimate != 0) {
                QString part = QStringLiteral("Tahminî kıdem yükü: ") + formatMoneyDisplay(*estimate) +
                               QStringLiteral(" · tahmin — ayrıntı için Tazminat hesapla");
                // Without a stored ceiling the amount above is uncapped, and this suffix tells the
                // reader so.
                if (!storedCeiling) part += QStringLiteral(" · tavan girilmemiş");
                parts << part;
            } else {
                parts << QStringLiteral("Kıdem: bir yıl dolmadı");
            }
        }
    }
    if (filled(note)) parts << *note;
    return parts.join(QStringLiteral(" · "));
}

// Absent texts become empty strings but keep their blank: name "Ali" and SGK number "12" alone
// give "Ali  12 ". Case is left as typed.
QString StaffMember::searchText() const {
    return QStringList{fullName, phone.value_or(QString()), sgkNo.value_or(QString()),
                       note.value_or(QString())}
        .join(QLatin1Char(' '));
}

QVariantMap StaffMember::toMap() const {
    using record_dates::stored;
    using record_fields::nullable;
    // These keys must match the ones fromMap reads. Whether the member has left and the severance
    // are derived, so neither is stored.
    return {{"id", id},
            {"fullName", fullName},
            {"annualLeaveEntitlementDays", annualLeaveEntitlementDays},
            {"phone", nullable(phone)},
            {"sgkNo", nullable(sgkNo)},
            {"note", nullable(note)},
            {"hireDate", stored(hireDate)},
            {"terminationDate", stored(terminationDate)},
            {"birthDate", stored(birthDate)},
            {"grossSalary", amountValue(grossSalary)},
            {"createdAt", stored(createdAt)}};
}

// The first field that fails ends the whole read, so no half-filled member is returned. A missing
// name becomes empty text and a missing entitlement becomes 14, while id and createdAt have no
// fallback.
StaffMember StaffMember::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using record_dates::optionalDateTime;
    StaffMember m;
    m.id = requiredText(map, QStringLiteral("id"), kKind);
    m.fullName = optionalText(map, QStringLiteral("fullName"), kKind).value_or(QString());
    m.annualLeaveEntitlementDays =
        optionalInt(map, QStringLiteral("annualLeaveEntitlementDays"), kDefaultEntitlementDays, kKind);
    m.phone = optionalText(map, QStringLiteral("phone"), kKind);
    m.sgkNo = optionalText(map, QStringLiteral("sgkNo"), kKind);
    m.note = optionalText(map, QStringLiteral("note"), kKind);
    m.hireDate = optionalDateTime(map, QStringLiteral("hireDate"), kKind);
    m.terminationDate = optionalDateTime(map, QStringLiteral("terminationDate"), kKind);
    m.birthDate = optionalDateTime(map, QStringLiteral("birthDate"), kKind);
    m.grossSalary = optionalNumber(map, QStringLiteral("grossSalary"), kKind);
    m.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return m;
}

bool needsSeveranceCeilingWarning(const QList<StaffMember>& members, std::optional<double> storedCeiling) {
    if (storedCeiling) return false;
    return std::any_of(members.begin(), members.end(), [](const StaffMember& m) {
        // Uses the uncapped estimate, as no ceiling exists at this point. Members with under a
        // year of service give 0 and do not trigger the warning.
        const std::optional<double> estimate = m.severanceEstimate(std::nullopt);
        return m.hasLeft() && estimate && *estimate > 0;
    });
}

QList<StaffMember> StaffRepository::all() const {
    QList<StaffMember> out = RegisterBox<StaffMember>(kBox).decoded();
    // std::sort is not stable, so members whose names compare equal may come back in either order.
    std::sort(out.begin(), out.end(), [](const StaffMember& a, const StaffMember& b) {
        return lowerNameLess(a.fullName, b.fullName);
    });
    return out;
}

std::optional<StaffMember> StaffRepository::byId(const QString& id) const {
    if (id.isEmpty()) return std::nullopt;
    const QVariant value = RegisterBox<StaffMember>(kBox).box().get(id);
    // An id with nothing stored is an ordinary miss and is not reported as corrupt.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    // A value that is not a map and a map that fromMap rejects both fall through to the report.
    // With a count of 0 it reports 1; with a count of 3 it reports 3 again, so repeated lookups of
    // one bad record do not raise the number.
    try {
        if (isRecordMap(value)) return StaffMember::fromMap(recordMap(value));
    } catch (...) {
    }
    // The last full read counted this record already; otherwise count it now.
    CorruptRecords::report(kBox, std::max(1, CorruptRecords::counts().value(kBox)));
    return std::nullopt;
}

StaffMember StaffRepository::add(const QString& fullName, int annualLeaveEntitlementDays,
                                 const std::optional<QString>& phone, const std::optional<QString>& sgkNo,
                                 const std::optional<QString>& note, const std::optional<QDateTime>& hireDate,
                                 const std::optional<QDateTime>& terminationDate,
                                 const std::optional<QDateTime>& birthDate,
                                 const std::optional<double>& grossSalary) const {
    StaffMember m;
    // The id is generated here and returned with the member, so the caller can use it for later
    // update and remove calls.
    m.id = newRecordId();
    m.fullName = fullName.trimmed();
    m.annualLeaveEntitlementDays = annualLeaveEntitlementDays;
    m.phone = phone;
    m.sgkNo = sgkNo;
    m.note = note;
    m.hireDate = hireDate;
    m.terminationDate = terminationDate;
    m.birthDate = birthDate;
    m.grossSalary = grossSalary;
    m.createdAt = Clock::now();
    RegisterBox<StaffMember>(kBox).put(m);
    return m;
}

// Hands over the whole member, not single changes: start from a member that was read, or unset
// fields replace the known ones.
void StaffRepository::update(const StaffMember& member) const {
    RegisterBox<StaffMember>(kBox).put(member);
}

void StaffRepository::remove(const QString& id) const {
    RegisterBox<StaffMember>(kBox).remove(id);
}

double StaffRepository::totalSeveranceAmount(std::optional<double> ceiling) const {
    double total = 0;
    // A member without an estimate adds 0: estimates of 40000, none and 0 sum to 40000. Records
    // that cannot be read are missing from all() and so from the sum.
    for (const StaffMember& m : all()) total += m.severanceEstimate(ceiling).value_or(0);
    return total;
}

}  // namespace davo
