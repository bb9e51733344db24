/*
 * Keeps patients and visits as separately encrypted records in two boxes and answers questions
 * about them from decoded copies in memory. Reads go through cachedPatients() or cachedVisits(),
 * which decrypt a whole box on first use and hold the list until a reset. Writes encrypt first,
 * put the record and then drop the cache, so the next read decodes the box again. Visits drive the
 * patient record: storing or deleting one rewrites the patient's next follow-up. The due count and
 * the stored count read the box directly and need no key.
 */
#include "patients/patient_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

#include "accounts/vault_crypto.h"
#include "backup/backup_restore.h"
#include "core/box_store.h"
#include "core/ordered_record.h"
#include "core/safe_decode.h"
#include "patients/patient_session.h"
#include "utils/clock.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

struct CachedPatient {
    Patient patient;
    QString searchText;  // folded code, names, phone, follow types and medication names
};

std::optional<QList<CachedPatient>>& patientCache() {
    static std::optional<QList<CachedPatient>> cache;
    return cache;
}

std::optional<QList<PatientVisit>>& visitCache() {
    static std::optional<QList<PatientVisit>> cache;
    return cache;
}

QString patientsBox() {
    return QString::fromLatin1(PatientRepository::kPatientsBox);
}

QString visitsBox() {
    return QString::fromLatin1(PatientRepository::kVisitsBox);
}

// Throws when no key is held. Deleting code calls it for that throw alone, since removing an entry
// needs no key bytes.
QByteArray vaultKey() {
    auto key = PatientSession::key();
    if (!key) throw PatientVaultLockedError();
    return *key;
}

QString encrypt(const QByteArray& json) {
    return vaultEncrypt(vaultKey(), QString::fromUtf8(json));
}

// The decrypted object of a record's "d"; throws for anything that is not one.
QVariantMap decrypt(const QByteArray& key, const QVariant& d) {
    const QString stored = d.toString();
    // Plain text is refused instead of parsed, so readBox counts an unencrypted record as damaged.
    if (!isVaultEncrypted(stored)) throw VaultFormatException("Şifresiz kayıt.");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(vaultDecrypt(key, stored).toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, is refused too, because the builders
    // need named fields.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw VaultFormatException("Bozuk kayıt.");
    return doc.object().toVariantMap();
}

// Decrypts every entry with a text "d"; the rest is skipped, undecryptable ones counted.
template <typename T>
QList<T> readBox(const QString& boxName,
                 const std::function<T(const QVariantMap& entry, const QVariantMap& d)>& build) {
    // Fetched before the loop: a locked vault throws to the caller here, while inside the loop the
    // catch would swallow it and count each record as damaged.
    const QByteArray key = vaultKey();
    QList<T> out;
    int damaged = 0;
    if (BoxStore::isBoxOpen(boxName)) {
        BoxStore::box(boxName).forEachValue([&](const QVariant& value) {
            if (!isRecordMap(value)) return;
            const QVariantMap entry = recordMap(value);
            const QVariant d = entry.value(QStringLiteral("d"));
            // An entry without a text "d" is passed over and does not count as damage.
            if (d.typeId() != QMetaType::QString) return;
            // The try covers both decrypting and building, so one bad record costs only itself and
            // the rest of the box still loads.
            try {
                out.append(build(entry, decrypt(key, d)));
            } catch (...) {
                ++damaged;
            }
        });
    }
    CorruptRecords::report(boxName, damaged);
    return out;
}

// Folded with the same function as the query in search(), so a plain contains() can compare them.
// The fields are joined by spaces and query words hold none, so a word cannot match across two
// fields.
QString searchTextOf(const Patient& p) {
    QStringList parts{p.code, p.firstName, p.lastName, p.phone, p.followTypeText()};
    for (const PatientMedication& m : p.medications) parts << m.name;
    return foldSearch(parts.join(QLatin1Char(' ')));
}

// The reference points into the cache and ends with its next reset, so it must not be kept across
// a write. If reading throws, the cache stays empty and the next call tries again.
const QList<CachedPatient>& cachedPatients() {
    auto& cache = patientCache();
    if (!cache) {
        QList<CachedPatient> read =
            readBox<CachedPatient>(patientsBox(), [](const QVariantMap& entry, const QVariantMap& d) {
                // The next follow-up is taken from the clear "nf" field, which writePatient leaves
                // null for an inactive patient.
                Patient p = Patient::fromMap(d, parsePatientStamp(entry.value(QStringLiteral("nf"))));
                return CachedPatient{p, searchTextOf(p)};
            });
        // Codes compare as text, not as numbers: "H-10000" sorts before "H-9999" because '1' is
        // less than '9'. Equal codes keep their box order.
        std::stable_sort(read.begin(), read.end(), [](const CachedPatient& a, const CachedPatient& b) {
            return a.patient.code < b.patient.code;
        });
        cache = std::move(read);
    }
    return *cache;
}

// Holds the visits of all patients in box order; visitsOf() filters and sorts them.
const QList<PatientVisit>& cachedVisits() {
    auto& cache = visitCache();
    if (!cache)
        cache = readBox<PatientVisit>(
            visitsBox(), [](const QVariantMap&, const QVariantMap& d) { return PatientVisit::fromMap(d); });
    return *cache;
}

QDate today() {
    return Clock::today();
}

void writePatient(const Patient& p) {
    // Encrypting comes first, so a locked vault throws before the box is touched.
    const QString d = encrypt(p.toJson());
    const bool dueTracked = p.active && p.nextFollowUp;
    OrderedRecord record;
    record.set(QStringLiteral("id"), p.id);
    // An inactive patient gets a null here even with a date set, because dueFollowUpCount() sees
    // this field and cannot look at the encrypted active flag.
    record.set(QStringLiteral("nf"), dueTracked ? QVariant(patientStamp(*p.nextFollowUp)) : QVariant());
    record.set(QStringLiteral("d"), d);
    BoxStore::box(patientsBox()).put(p.id, QVariant::fromValue(record));
    patientCache().reset();
}

// Digits as a decimal text without leading zeros ("" for zero).
QString stripZeros(const QString& digits) {
    // "0042" stops at index 2 and gives "42"; "000" runs to the end and gives an empty text.
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0')) ++i;
    return digits.mid(i);
}

// Expects digits without leading zeros, so the longer text is the larger number: "99" is less than
// "100" by length. At equal length the text order is the number order, as with "120" and "121".
bool lessNumber(const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Adds one from the right with carry: "199" turns both nines to zero, raises the 1 and gives
// "200". "99" runs out of digits as "00" and gets a leading 1, "100"; the empty text for zero
// gives "1".
QString plusOne(QString digits) {
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The newest visit alone decides. If it has no next follow-up, the patient's is cleared, even when
// an older visit has one; the same happens when no visit is left. The write leaves updatedAt as it
// was.
void syncNextFollowUp(const PatientRepository& repo, const QString& patientId) {
    auto patient = repo.byId(patientId);
    if (!patient) return;
    const QList<PatientVisit> visits = repo.visitsOf(patientId);
    patient->nextFollowUp = visits.isEmpty() ? std::nullopt : visits.first().nextFollowUp;
    writePatient(*patient);
}

}  // namespace

PatientVaultLockedError::PatientVaultLockedError() : std::logic_error("Hasta kayıtları kilitli.") {}

DuplicatePatientCodeError::DuplicatePatientCodeError(const QString& code)
    : std::invalid_argument(QStringLiteral("Bu Hasta ID zaten kullanılıyor: %1").arg(code).toStdString()) {}

QList<Patient> PatientRepository::all() const {
    QList<Patient> out;
    const auto& cached = cachedPatients();
    out.reserve(cached.size());
    for (const CachedPatient& c : cached) out.append(c.patient);
    return out;
}

std::optional<Patient> PatientRepository::byId(const QString& id) const {
    for (const CachedPatient& c : cachedPatients())
        if (c.patient.id == id) return c.patient;
    return std::nullopt;
}

QList<Patient> PatientRepository::search(const QString& query, const std::optional<QString>& followType,
                                         bool includeInactive) const {
    // An empty query gives no words, and all_of over nothing is true, so each patient that passes
    // the other two filters is returned.
    QStringList words = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<Patient> out;
    for (const CachedPatient& c : cachedPatients()) {
        const Patient& p = c.patient;
        if (!p.active && !includeInactive) continue;
        if (followType && !p.followTypes.contains(*followType)) continue;
        const bool matches = std::all_of(words.cbegin(), words.cend(),
                                         [&c](const QString& w) { return c.searchText.contains(w); });
        if (matches) out.append(p);
    }
    return out;
}

QList<Patient> PatientRepository::due() const {
    QList<Patient> out;
    for (const CachedPatient& c : cachedPatients())
        if (c.patient.active && c.patient.nextFollowUp && c.patient.nextFollowUp->date() <= today())
            out.append(c.patient);
    // The filter above lets through only patients with a next follow-up, which the comparison
    // relies on when it dereferences both.
    std::stable_sort(out.begin(), out.end(),
                     [](const Patient& a, const Patient& b) { return *a.nextFollowUp < *b.nextFollowUp; });
    return out;
}

// Looks at "nf" alone, so a record whose "d" does not decrypt still counts here though due()
// leaves it out.
int PatientRepository::dueFollowUpCount() {
    if (!BoxStore::isBoxOpen(patientsBox())) return 0;
    int count = 0;
    const QDate day = today();
    BoxStore::box(patientsBox()).forEachValue([&](const QVariant& value) {
        if (!isRecordMap(value)) return;
        const auto nf = parsePatientStamp(recordMap(value).value(QStringLiteral("nf")));
        if (nf && nf->date() <= day) ++count;
    });
    return count;
}

// With "H-0009", "H-12" and "X-5" the numbers are "9" and "12", so the result is "H-0013". Without
// a matching code, largest stays empty and the result is "H-0001".
QString PatientRepository::nextCode() const {
    QString largest;
    for (const CachedPatient& c : cachedPatients()) {
        const QString code = c.patient.code.trimmed();
        if (!code.startsWith(QLatin1String("H-")) || code.size() < 3) continue;
        const QString digits = code.mid(2);
        // Only ASCII digits pass. QChar::isDigit() would also accept digits of other scripts,
        // which plusOne() cannot count.
        if (!std::all_of(digits.cbegin(), digits.cend(),
                         [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }))
            continue;
        const QString number = stripZeros(digits);
        if (lessNumber(largest, number)) largest = number;
    }
    // Counted as a decimal text, so no number of any length overflows.
    QString next = plusOne(largest);
    return QStringLiteral("H-") + next.rightJustified(4, QLatin1Char('0'));
}

// Nothing is stored yet, so the code is only a proposal and two unsaved patients can get the same
// one; add() checks it again.
Patient PatientRepository::newPatient() const {
    Patient p;
    p.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.code = nextCode();
    p.createdAt = Clock::now();
    p.updatedAt = p.createdAt;
    return p;
}

bool PatientRepository::codeExists(const QString& code, const std::optional<QString>& exceptId) const {
    const QString wanted = code.trimmed().toLower();
    for (const CachedPatient& c : cachedPatients()) {
        // Leaves out the patient being updated, which would otherwise collide with its own code.
        if (exceptId && c.patient.id == *exceptId) continue;
        if (c.patient.code.trimmed().toLower() == wanted) return true;
    }
    return false;
}

Patient PatientRepository::add(const Patient& patient) const {
    if (codeExists(patient.code)) throw DuplicatePatientCodeError(patient.code);
    writePatient(patient);
    return patient;
}

// The caller's object gets the new updatedAt as well. A duplicate code throws before that, leaving
// both the object and the box unchanged.
void PatientRepository::update(Patient& patient) const {
    if (codeExists(patient.code, patient.id)) throw DuplicatePatientCodeError(patient.code);
    patient.updatedAt = Clock::now();
    writePatient(patient);
}

void PatientRepository::remove(const QString& patientId) const {
    // Refuses the deletion while locked, before anything is removed.
    vaultKey();
    DataBox& visits = BoxStore::box(visitsBox());
    // Visits go before the patient, so a failure midway leaves the patient in place and the
    // deletion can be repeated. visitsOf() returns its own list, which removing entries does not
    // disturb.
    for (const PatientVisit& v : visitsOf(patientId)) visits.remove(v.id);
    BoxStore::box(patientsBox()).remove(patientId);
    clearCache();
}

QList<PatientVisit> PatientRepository::visitsOf(const QString& patientId) const {
    QList<PatientVisit> out;
    for (const PatientVisit& v : cachedVisits())
        if (v.patientId == patientId) out.append(v);
    std::stable_sort(out.begin(), out.end(), [](const PatientVisit& a, const PatientVisit& b) {
        // Visits with the same date fall back to their creation time, so the later entered one
        // comes first and decides the next follow-up.
        return a.date != b.date ? a.date > b.date : a.createdAt > b.createdAt;
    });
    return out;
}

PatientVisit PatientRepository::newVisit(const QString& patientId, const QString& type) const {
    PatientVisit v;
    v.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    v.patientId = patientId;
    v.type = type;
    v.date = Clock::now();
    v.createdAt = v.date;
    return v;
}

void PatientRepository::saveVisit(const PatientVisit& visit) const {
    OrderedRecord record;
    record.set(QStringLiteral("id"), visit.id);
    record.set(QStringLiteral("pid"), visit.patientId);
    record.set(QStringLiteral("d"), encrypt(visit.toJson()));
    BoxStore::box(visitsBox()).put(visit.id, QVariant::fromValue(record));
    // Must come before the sync, which reads the visits through this cache and would otherwise
    // work from the list without this change.
    visitCache().reset();
    syncNextFollowUp(*this, visit.patientId);
}

void PatientRepository::deleteVisit(const PatientVisit& visit) const {
    vaultKey();
    BoxStore::box(visitsBox()).remove(visit.id);
    visitCache().reset();
    syncNextFollowUp(*this, visit.patientId);
}

void PatientRepository::clearCache() {
    patientCache().reset();
    visitCache().reset();
}

int PatientRepository::storedPatientCount() {
    return BoxStore::isBoxOpen(patientsBox()) ? BoxStore::box(patientsBox()).length() : 0;
}

void PatientRepository::registerRestoreHook() {
    // lock() drops the key but not the decoded records, and a filled cache is served without
    // asking for the key, so a restore needs both calls.
    setPatientRecordsRestoreHook([] {
        PatientSession::lock();
        clearCache();
    });
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { PatientRepository::clearCache(); });
}  // namespace

}  // namespace davo
