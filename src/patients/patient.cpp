/*
 * Turns patient and visit records into JSON and back, and formats names, ages, measurements and
 * times as text. Writing goes through a small builder that emits members in call order. Reading
 * goes through typed helpers that let an optional member be missing or null but throw
 * RecordFormatError for a wrong type. The keys in each toJson() and fromMap() pair must match.
 * Times pass through patientStamp() and parsePatientStamp(), which write and return local time.
 */
#include "patients/patient.h"

#include <QJsonDocument>
#include <cmath>

#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/json_text.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

[[noreturn]] void badField(const char* key) {
    throw RecordFormatError(QStringLiteral("Hasta kaydında \"%1\" geçersiz.").arg(QLatin1String(key)));
}

// Covers both a missing key, for which the map gives an invalid variant, and a stored null.
bool absent(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// An absent member gives a null string. Another type is refused rather than converted, so a stored
// number 5 does not quietly become the text "5".
QString text(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    if (absent(v)) return QString();
    if (v.typeId() != QMetaType::QString) badField(key);
    return v.toString();
}

// A missing key fails the type check too, because an invalid variant is not a string. An empty
// string passes.
QString requiredText(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString) badField(key);
    return v.toString();
}

// Only a wrong type throws. Text that does not parse as a time comes back empty, just like an
// absent member, so callers apply the same fallback to both.
std::optional<QDateTime> stamp(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    if (absent(v)) return std::nullopt;
    if (v.typeId() != QMetaType::QString) badField(key);
    return parsePatientStamp(v);
}

QVariantList list(const QVariantMap& m, const char* key) {
    const QVariant v = m.value(QLatin1String(key));
    if (absent(v)) return {};
    if (v.typeId() != QMetaType::QVariantList) badField(key);
    return v.toList();
}

bool flag(const QVariantMap& m, const char* key, bool fallback) {
    const QVariant v = m.value(QLatin1String(key));
    if (absent(v)) return fallback;
    if (v.typeId() != QMetaType::Bool) badField(key);
    return v.toBool();
}

// A whole number such as 120 may arrive as an integer variant and 5.4 as a double, so both kinds
// count. Booleans and numbers held as text do not.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// A JSON object written member by member, in the order given.
class JsonObject {
public:
    JsonObject() { out_ += '{'; }
    JsonObject& text(const char* key, const QString& value) { return raw(key, value); }
    JsonObject& raw(const char* key, const QVariant& value) {
        name(key);
        appendJsonValue(out_, value);
        return *this;
    }
    // An empty time is written as null and its key is kept; the reading helper turns that null
    // back into an empty time.
    JsonObject& stamp(const char* key, const std::optional<QDateTime>& value) {
        return raw(key, value ? QVariant(patientStamp(*value)) : QVariant());
    }
    // The bytes go in as they are, without quoting or escaping, so they must already be one
    // complete JSON value.
    JsonObject& json(const char* key, const QByteArray& json) {
        name(key);
        out_ += json;
        return *this;
    }
    // Appends the closing brace to the buffer itself, so call it once, after the last member.
    QByteArray done() {
        out_ += '}';
        return out_;
    }

private:
    void name(const char* key) {
        // A size of 1 means only the opening brace is there, so the first member gets no comma
        // before it.
        if (out_.size() > 1) out_ += ',';
        appendJsonString(out_, QString::fromLatin1(key));
        out_ += ':';
    }
    QByteArray out_;
};

QByteArray medicationsJson(const QList<PatientMedication>& meds) {
    QByteArray out = "[";
    for (const PatientMedication& m : meds) {
        if (out.size() > 1) out += ',';
        out += JsonObject()
                   .text("name", m.name)
                   .text("dose", m.dose)
                   .text("schedule", m.schedule)
                   .text("note", m.note)
                   .done();
    }
    return out + ']';
}

// QMap iterates in key order, so equal measurements give the same bytes whatever order they were
// entered in.
QByteArray measurementsJson(const QMap<QString, double>& values) {
    QByteArray out = "{";
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (out.size() > 1) out += ',';
        appendJsonString(out, it.key());
        out += ':';
        appendJsonValue(out, it.value());
    }
    return out + '}';
}

}  // namespace

const QStringList& patientFollowTypes() {
    static const QStringList types{QStringLiteral("Hipertansiyon"),
                                   QStringLiteral("Diyabet"),
                                   QStringLiteral("Astım / KOAH"),
                                   QStringLiteral("Antikoagülan (INR)"),
                                   QStringLiteral("Kalp hastalığı"),
                                   QStringLiteral("Tiroid"),
                                   QStringLiteral("Gebelik / Emzirme"),
                                   QStringLiteral("Çocuk sağlığı"),
                                   QStringLiteral("Yaşlı / çoklu ilaç kullanımı"),
                                   QStringLiteral("Sigara bırakma"),
                                   QStringLiteral("Kilo yönetimi"),
                                   QStringLiteral("İlaç uyumu"),
                                   QStringLiteral("Ağrı / romatizma"),
                                   QString::fromUtf8(kOtherFollowType)};
    return types;
}

// Fields holding nothing but spaces count as empty.
bool PatientMedication::isEmpty() const {
    return name.trimmed().isEmpty() && dose.trimmed().isEmpty() && schedule.trimmed().isEmpty() &&
           note.trimmed().isEmpty();
}

PatientMedication PatientMedication::trimmed() const {
    return {name.trimmed(), dose.trimmed(), schedule.trimmed(), note.trimmed()};
}

QString Patient::fullName() const {
    // Trimming the joined text removes the stray space left when either name is empty.
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

QString Patient::followTypeText() const {
    QStringList parts;
    const QString other = followTypeOther.trimmed();
    // The "other" entry is replaced by the text typed for it, if there is one: "Diyabet" plus
    // "other" with the text "Migren" gives "Diyabet, Migren".
    for (const QString& t : followTypes)
        parts << (t == QString::fromUtf8(kOtherFollowType) && !other.isEmpty() ? other : t);
    return parts.join(QStringLiteral(", "));
}

std::optional<int> Patient::ageOn(const QDate& day) const {
    if (!birthDate) return std::nullopt;
    int years = day.year() - birthDate->year();
    // The year difference is one too high until the birthday is reached: for a birth on
    // 2000-06-15, 2024-06-14 gives 24 - 1 = 23 and 2024-06-15 gives 24. Someone born on 29
    // February turns a year older on 1 March in a common year.
    if (day.month() < birthDate->month() ||
        (day.month() == birthDate->month() && day.day() < birthDate->day()))
        --years;
    // A day before the birth has no age. For a birth later in the same year, 0 drops to -1 and
    // ends here.
    if (years < 0) return std::nullopt;
    return years;
}

// The next follow-up is not part of this JSON; fromMap() gets it as a separate argument. The birth
// date is stored as a stamp at midnight, of which fromMap() keeps only the date.
QByteArray Patient::toJson() const {
    QVariantList types;
    for (const QString& t : followTypes) types << t;
    return JsonObject()
        .text("id", id)
        .text("code", code)
        .text("firstName", firstName)
        .text("lastName", lastName)
        .stamp("birthDate",
               birthDate ? std::optional<QDateTime>(QDateTime(*birthDate, QTime(0, 0))) : std::nullopt)
        .text("gender", gender)
        .text("phone", phone)
        .raw("followTypes", types)
        .text("followTypeOther", followTypeOther)
        .text("allergies", allergies)
        .text("conditions", conditions)
        .text("pregnancy", pregnancy)
        .json("medications", medicationsJson(medications))
        .text("notes", notes)
        .stamp("consentAt", consentAt)
        .raw("active", active)
        .stamp("createdAt", createdAt)
        .stamp("updatedAt", updatedAt)
        .done();
}

// Only the id is required. Any member of the wrong type makes the whole read throw, so no
// half-filled patient is returned.
Patient Patient::fromMap(const QVariantMap& m, std::optional<QDateTime> nextFollowUp) {
    Patient p;
    p.id = requiredText(m, "id");
    p.code = text(m, "code");
    p.firstName = text(m, "firstName");
    p.lastName = text(m, "lastName");
    if (const auto birth = stamp(m, "birthDate")) p.birthDate = birth->date();
    p.gender = text(m, "gender");
    p.phone = text(m, "phone");
    for (const QVariant& t : list(m, "followTypes")) {
        if (t.typeId() != QMetaType::QString) badField("followTypes");
        p.followTypes << t.toString();
    }
    p.followTypeOther = text(m, "followTypeOther");
    p.allergies = text(m, "allergies");
    p.conditions = text(m, "conditions");
    p.pregnancy = text(m, "pregnancy");
    for (const QVariant& v : list(m, "medications")) {
        if (v.typeId() != QMetaType::QVariantMap) badField("medications");
        const QVariantMap med = v.toMap();
        p.medications << PatientMedication{text(med, "name"), text(med, "dose"), text(med, "schedule"),
                                           text(med, "note")};
    }
    p.notes = text(m, "notes");
    p.consentAt = stamp(m, "consentAt");
    // A record without this member counts as active.
    p.active = flag(m, "active", true);
    p.createdAt = stamp(m, "createdAt").value_or(Clock::now());
    // Must follow the line above, since a record with no update time takes its creation time.
    p.updatedAt = stamp(m, "updatedAt").value_or(p.createdAt);
    p.nextFollowUp = nextFollowUp;
    return p;
}

QByteArray PatientVisit::toJson() const {
    return JsonObject()
        .text("id", id)
        .text("patientId", patientId)
        .stamp("date", date)
        .text("type", type)
        .json("measurements", measurementsJson(measurements))
        .text("complaint", complaint)
        .text("assessment", assessment)
        .text("patientNote", patientNote)
        .text("internalNote", internalNote)
        .raw("referral", referral)
        .text("referralReason", referralReason)
        .stamp("nextFollowUp", nextFollowUp)
        .stamp("createdAt", createdAt)
        .done();
}

// Both ids are required, so a visit cannot be read without the patient it belongs to.
PatientVisit PatientVisit::fromMap(const QVariantMap& m) {
    PatientVisit v;
    v.id = requiredText(m, "id");
    v.patientId = requiredText(m, "patientId");
    // A visit with no readable date takes the clock's current time, so reading the same record
    // again later can give another date.
    v.date = stamp(m, "date").value_or(Clock::now());
    v.type = text(m, "type");
    const QVariant values = m.value(QStringLiteral("measurements"));
    if (!absent(values)) {
        if (values.typeId() != QMetaType::QVariantMap) badField("measurements");
        const QVariantMap map = values.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // One value that is not a number rejects the whole visit instead of being dropped from
            // the map.
            if (!isNumber(it.value())) badField("measurements");
            v.measurements.insert(it.key(), it.value().toDouble());
        }
    }
    v.complaint = text(m, "complaint");
    v.assessment = text(m, "assessment");
    v.patientNote = text(m, "patientNote");
    v.internalNote = text(m, "internalNote");
    v.referral = flag(m, "referral", false);
    v.referralReason = text(m, "referralReason");
    v.nextFollowUp = stamp(m, "nextFollowUp");
    v.createdAt = stamp(m, "createdAt").value_or(Clock::now());
    return v;
}

const QList<PatientMeasurementType>& patientMeasurementTypes() {
    static const QList<PatientMeasurementType> kinds{
        {"sys", "Sistolik tansiyon", "mmHg", "Sist."},
        {"dia", "Diyastolik tansiyon", "mmHg", "Diyast."},
        {"pulse", "Nabız", "/dk", "Nabız"},
        {"fbg", "Açlık kan şekeri", "mg/dL", "AKŞ"},
        {"ppg", "Tokluk kan şekeri", "mg/dL", "TKŞ"},
        {"hba1c", "HbA1c", "%", "HbA1c"},
        {"inr", "INR", "", "INR"},
        {"weight", "Kilo", "kg", "Kilo"},
        {"spo2", "Oksijen satürasyonu (SpO₂)", "%", "SpO₂"},
        {"temp", "Ateş", "°C", "Ateş"},
        {"pef", "Tepe akım (PEF)", "L/dk", "PEF"},
    };
    return kinds;
}

std::optional<double> parseMeasurement(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return readPlainDecimal(*text);
}

QString formatMeasurement(double value) {
    // Whole values print without decimals, so 120.0 gives "120". Others use the fewest digits that
    // read back as the same double, so 5.4 gives "5,4" after the point is swapped for a comma.
    QString out = value == std::trunc(value) && std::abs(value) < 1e15
                      ? QString::number(value, 'f', 0)
                      : QString::number(value, 'g', QLocale::FloatingPointShortest);
    return out.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The text carries no zone or offset. It reads back as the same wall-clock time even on a machine
// set to another zone, though that is then a different instant.
QString patientStamp(const QDateTime& moment) {
    const QDateTime local = moment.timeSpec() == Qt::LocalTime ? moment : moment.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Never throws for bad input: a value that is not a string, or text that neither format can read,
// gives an empty result. A stamp that carries a zone is converted, so 09:00 UTC becomes 12:00 on a
// machine at UTC+3.
std::optional<QDateTime> parsePatientStamp(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    QDateTime t = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(stored.toString(), Qt::ISODate);
    if (!t.isValid()) return std::nullopt;
    // Stamps without a zone already read as local time; converting again costs a zone lookup each.
    return t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
}

}  // namespace davo
