/*
 * Turns a RetirementProfile into a QVariantMap and back, and keeps that map in a box under one key
 * per account. Loading runs from the availability check through the stored value to fromMap, whose
 * small readers check the type of each entry before using it. Reading answers with an empty
 * optional when something is wrong, while saving and clearing throw. The box has to be open before
 * the repository can be used, and toMap and fromMap must agree on every key and spelling.
 */
#include "calculators/retirement_profile.h"

#include <stdexcept>

#include "accounts/auth_controller.h"
#include "core/box_store.h"
#include "core/record_fields.h"

namespace davo {

namespace {

// A reference rather than a copy, so binding it does not depend on the string having been
// constructed already during static initialisation.
const QString& kBox = RetirementProfileRepository::kBox;

// Writes midnight without an offset, for example "2024-03-05T00:00:00". A null date formats as
// empty text, leaving only "T00:00:00".
QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

// Read leniently (with or without a fraction or offset) and always as a local calendar day.
std::optional<QDate> dayOf(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const auto parsed = record_fields::parseIso(value.toString());
    if (!parsed) return std::nullopt;
    // The conversion has to come before date(): 22:30 UTC on 4 March is already 5 March at UTC+3.
    return parsed->toLocalTime().date();
}

// Accepts integer variants only. A double, a bool or a numeric string yields nothing instead of
// being converted.
std::optional<int> intOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            // The cast below would change a value outside the int range, so 3000000000 is refused
            // here.
            if (!ok || n < INT_MIN || n > INT_MAX) return std::nullopt;
            return static_cast<int>(n);
        }
        default:
            return std::nullopt;
    }
}

// The type check matters because QVariant::toBool also turns non-zero numbers and most non-empty
// strings into true.
bool exactlyTrue(const QVariant& value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Keys are the status names, so the stored form does not depend on the numeric values of the enum.
QVariantMap daysToMap(const StatusDays& days) {
    QVariantMap out;
    for (auto it = days.cbegin(); it != days.cend(); ++it) out.insert(statusName(it.key()), it.value());
    return out;
}

StatusDays daysFromMap(const QVariant& value) {
    StatusDays out;
    if (value.typeId() != QMetaType::QVariantMap) return out;
    const QVariantMap map = value.toMap();
    // Looks up just the three known names, so other keys are ignored. Zero, negative and
    // non-integer counts are dropped: {a: 0, b: 720} comes back with b alone, which means a zero
    // entry does not survive a save and load.
    for (InsuranceStatus s : {InsuranceStatus::a, InsuranceStatus::b, InsuranceStatus::c}) {
        const auto n = intOf(map.value(statusName(s)));
        if (n && *n > 0) out.insert(s, *n);
    }
    return out;
}

}  // namespace

// Writes every field, defaults included. A key renamed here must be renamed in fromMap as well, or
// the entry is read back as missing.
QVariantMap RetirementProfile::toMap() const {
    return {
        {QStringLiteral("birthDate"), dayText(birthDate)},
        {QStringLiteral("gender"), genderName(gender)},
        {QStringLiteral("firstInsuranceDate"), dayText(firstInsuranceDate)},
        {QStringLiteral("status"), statusName(status)},
        {QStringLiteral("primDays"), primDays},
        {QStringLiteral("primDaysAsOf"), dayText(primDaysAsOf)},
        {QStringLiteral("annualPrimDays"), annualPrimDays},
        {QStringLiteral("borrowMilitary"), borrowings.borrowMilitary},
        {QStringLiteral("borrowMilitaryBefore"), borrowings.borrowMilitaryBefore},
        {QStringLiteral("borrowBirth"), borrowings.borrowBirth},
        {QStringLiteral("borrowAbroad"), borrowings.borrowAbroad},
        {QStringLiteral("borrowAbroadBefore"), borrowings.borrowAbroadBefore},
        {QStringLiteral("daysByStatus"), daysToMap(daysByStatus)},
        {QStringLiteral("recentDaysByStatus"), daysToMap(recentDaysByStatus)},
        {QStringLiteral("statusManual"), statusManual},
    };
}

// An absent key gives an invalid QVariant, which the readers treat like a wrong type. Both dates,
// primDays, gender and status are required.
std::optional<RetirementProfile> RetirementProfile::fromMap(const QVariantMap& map) {
    RetirementProfile p;
    const auto birth = dayOf(map.value(QStringLiteral("birthDate")));
    const auto first = dayOf(map.value(QStringLiteral("firstInsuranceDate")));
    const auto days = intOf(map.value(QStringLiteral("primDays")));
    // A value that is not a string becomes empty text, which matches no name below and so rejects
    // the whole map. The comparison is case-sensitive.
    const QString gender = map.value(QStringLiteral("gender")).typeId() == QMetaType::QString
                               ? map.value(QStringLiteral("gender")).toString()
                               : QString();
    const QString status = map.value(QStringLiteral("status")).typeId() == QMetaType::QString
                               ? map.value(QStringLiteral("status")).toString()
                               : QString();
    // Must stay ahead of the dereferences further down, which rely on all three being present.
    if (!birth || !first || !days) return std::nullopt;
    if (gender == QLatin1String("female"))
        p.gender = Gender::female;
    else if (gender == QLatin1String("male"))
        p.gender = Gender::male;
    else
        return std::nullopt;
    if (status == QLatin1String("a"))
        p.status = InsuranceStatus::a;
    else if (status == QLatin1String("b"))
        p.status = InsuranceStatus::b;
    else if (status == QLatin1String("c"))
        p.status = InsuranceStatus::c;
    else
        return std::nullopt;
    p.birthDate = *birth;
    p.firstInsuranceDate = *first;
    p.primDays = *days;
    // Without a usable entry date, the premium days count as entered on the first insurance day.
    p.primDaysAsOf = dayOf(map.value(QStringLiteral("primDaysAsOf"))).value_or(*first);
    // The fallback applies only to a missing or non-integer entry; a stored 0 stays 0.
    p.annualPrimDays = intOf(map.value(QStringLiteral("annualPrimDays"))).value_or(360);
    p.borrowings.borrowMilitary = intOf(map.value(QStringLiteral("borrowMilitary"))).value_or(0);
    p.borrowings.borrowMilitaryBefore = exactlyTrue(map.value(QStringLiteral("borrowMilitaryBefore")));
    p.borrowings.borrowBirth = intOf(map.value(QStringLiteral("borrowBirth"))).value_or(0);
    p.borrowings.borrowAbroad = intOf(map.value(QStringLiteral("borrowAbroad"))).value_or(0);
    p.borrowings.borrowAbroadBefore = exactlyTrue(map.value(QStringLiteral("borrowAbroadBefore")));
    p.daysByStatus = daysFromMap(map.value(QStringLiteral("daysByStatus")));
    p.recentDaysByStatus = daysFromMap(map.value(QStringLiteral("recentDaysByStatus")));
    p.statusManual = exactlyTrue(map.value(QStringLiteral("statusManual")));
    return p;
}

RetirementProfileRepository::RetirementProfileRepository(std::optional<QString> accountId)
    : accountId_(std::move(accountId)) {
    // An empty id is treated as no account; otherwise it would get a usable key of its own, the
    // bare "profile:".
    if (accountId_ && accountId_->isEmpty()) accountId_.reset();
}

// The id is taken at the moment of the call, so a repository kept across a change of account still
// points to the earlier one.
RetirementProfileRepository RetirementProfileRepository::forCurrentAccount() {
    const auto& user = AuthController::instance().currentUser();
    return RetirementProfileRepository(user ? std::optional<QString>(user->id) : std::nullopt);
}

QString RetirementProfileRepository::key() const {
    // Without an account this would be the bare prefix, but load, save and clear all check
    // available() before asking for the key.
    return QStringLiteral("profile:") + accountId_.value_or(QString());
}

bool RetirementProfileRepository::available() const {
    return accountId_ && BoxStore::isBoxOpen(kBox);
}

std::optional<RetirementProfile> RetirementProfileRepository::load() const {
    if (!available()) return std::nullopt;
    const QVariant value = BoxStore::box(kBox).get(key());
    // Anything other than a map counts as no profile, so a caller cannot tell a garbled entry from
    // an absent one.
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return RetirementProfile::fromMap(value.toMap());
}

void RetirementProfileRepository::save(const RetirementProfile& profile) {
    if (!available()) throw std::runtime_error("Kişisel veri kutusu açık değil; değişiklik kaydedilmedi.");
    // The complete profile is written under the one key; nothing is merged with fields stored
    // earlier.
    BoxStore::box(kBox).put(key(), profile.toMap());
}

void RetirementProfileRepository::clear() {
    if (!available()) throw std::runtime_error("Kişisel veri kutusu açık değil; değişiklik kaydedilmedi.");
    // Touches this account's key alone, leaving profiles of other accounts in the box.
    BoxStore::box(kBox).remove(key());
}

}  // namespace davo
