#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "reminders/special_day.h"

namespace davo {

// Birthdays in "be_birthdays". Keeps nothing between calls; undecodable records are skipped and
// counted for the data-health report; a box that is not open fails with the record store's error.
class BirthdayRepository {
public:
    static inline const QString kBox = QStringLiteral("be_birthdays");

    // Ordered by the next birthday from today.
    QList<Birthday> all() const;
    // The name is trimmed here; the note is taken as given.
    Birthday add(const QDateTime& birthDate, const QString& fullName,
                 const std::optional<QString>& note = std::nullopt) const;
    void update(const Birthday& birthday) const;
    void remove(const QString& id) const;
};

// Special days in "be_special_days"; same rules as BirthdayRepository.
class SpecialDayRepository {
public:
    static inline const QString kBox = QStringLiteral("be_special_days");

    // Ordered by the next occurrence from today; a one-time day already past comes first.
    QList<SpecialDay> all() const;
    // Takes the values of `draft` (id and createdAt are made here): the title trimmed, the year
    // kept only for a one-time day, the start date and unit only for a periodic one.
    SpecialDay add(const SpecialDay& draft) const;
    // Writes the record as it is; the caller clears what its mode does not use.
    void update(const SpecialDay& specialDay) const;
    void remove(const QString& id) const;
};

enum class OzelGunTuru { ozelGun, dogumGunu };
QString ozelGunTuruName(OzelGunTuru kind);   // "ozelGun", "dogumGunu"
QString ozelGunTuruLabel(OzelGunTuru kind);  // "Özel gün", "Doğum günü"

// One entry of the joined list: a special day or a birthday, with its next occurrence from
// today, computed once when the entry is made.
struct OzelGunKaydi {
    std::variant<SpecialDay, Birthday> record;
    QDateTime nextOccurrence;

    static OzelGunKaydi of(const SpecialDay& day);
    static OzelGunKaydi of(const Birthday& birthday);

    OzelGunTuru kind() const;
    const SpecialDay* specialDay() const { return std::get_if<SpecialDay>(&record); }
    const Birthday* birthday() const { return std::get_if<Birthday>(&record); }
    QString id() const;
    QString reminderId() const;
};

// Both kinds in one list ordered by next occurrence, for the special-day list screen.
class CombinedSpecialDays {
public:
    QList<OzelGunKaydi> all() const;
    void remove(const OzelGunKaydi& entry) const;

private:
    SpecialDayRepository specialDays_;
    BirthdayRepository birthdays_;
};

}  // namespace davo
