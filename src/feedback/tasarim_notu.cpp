/*
 * Keeps numbered design notes in a box, with their screenshots in a second one, and formats them
 * as checklist lines. ekle validates a note, draws the next number, stores image and record, and
 * emits changed; durumGuncelle later rewrites the record with a new state. Reading is lenient:
 * records that cannot be decoded are left out, and a closed notes box reads as empty.
 * surumNotlariylaIsaretle ties both ends together, closing open notes whose code appears in the
 * release notes of a newer program. Settings of the note strip and the number counter live in the
 * same box as the notes.
 */
#include "feedback/tasarim_notu.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

#include "accounts/badge_service.h"
#include "core/app_version.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "core/user_text.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

const QString TasarimNotuRepository::kBoxName = QStringLiteral("tasarim_notlari");
const QString TasarimNotuRepository::kImageBoxName = QStringLiteral("tasarim_goruntuleri");

namespace {

const QString kKind = QStringLiteral("Tasarım notu");
// Keys with a leading underscore are settings, not notes. readAll skips them by that character,
// and note ids cannot collide with them because a UUID starts with a hex digit. A new setting
// needs the underscore too.
const QString kSonNo = QStringLiteral("_gb_son_no");
const QString kSeritAcik = QStringLiteral("_tasarim_serit_acik");
const QString kGizliGun = QStringLiteral("_tasarim_serit_gizli_gun");
constexpr int kMinText = 5;
constexpr int kMaxText = 2000;
// Counted in QString units, including the frame around the note text.
constexpr int kLineBudget = 326;

std::function<void(const QString&, const QString&)>& writeCheck() {
    static std::function<void(const QString&, const QString&)> check;
    return check;
}

// Each box write in the repository goes through here. The check runs first, so one that throws
// keeps the value from being stored, as a failing disk would.
void put(DataBox& box, const QString& key, const QVariant& value) {
    if (writeCheck()) writeCheck()(box.name(), key);
    box.put(key, value);
}

// The fallback replaces a missing or non-text value; a stored empty text is kept as it is.
QString textOr(const QVariantMap& map, const char* key, const QString& fallback) {
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

std::optional<QString> optionalTextOf(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

// Writes an unset optional as a null value, which optionalTextOf reads back as unset because it is
// not text.
QVariant orNull(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Passes over settings, values that are not maps and maps that fromMap refuses, so one damaged
// record does not hide the others.
QList<TasarimNotu> readAll(DataBox& box) {
    QList<TasarimNotu> notes;
    for (const QVariant& key : box.keys()) {
        if (key.typeId() != QMetaType::QString || key.toString().startsWith(QLatin1Char('_'))) continue;
        const QVariant value = box.get(key);
        if (value.typeId() != QMetaType::QVariantMap) continue;
        try {
            notes << TasarimNotu::fromMap(value.toMap());
        } catch (const RecordFormatError&) {
            // A note this program never wrote: not listed.
        }
    }
    // Highest number first; notes that lost their number read as 0 and end up last.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TasarimNotu& a, const TasarimNotu& b) { return a.no > b.no; });
    return notes;
}

// A missing or non-numeric part counts as 0, so "1.2" equals "1.2.0", and the last part of
// "1.2.0-x" is 0 as well.
int versionPart(const QStringList& parts, int i) {
    if (i >= parts.size()) return 0;
    bool ok = false;
    const int n = parts[i].toInt(&ok, 10);
    return ok ? n : 0;
}

}  // namespace

// ---- TasarimNotu

const QStringList& TasarimNotu::turler() {
    // These are the stored keys, and ekle refuses any other. Labels are looked up separately in
    // turEtiketi, so a new key should be added in both places.
    static const QStringList t{QStringLiteral("degisiklik"), QStringLiteral("hata"), QStringLiteral("yeni"),
                               QStringLiteral("soru")};
    return t;
}

const QStringList& TasarimNotu::durumlar() {
    static const QStringList d{QStringLiteral("yeni"), QStringLiteral("inceleniyor"),
                               QStringLiteral("yapildi"), QStringLiteral("yapilmadi")};
    return d;
}

QString TasarimNotu::turEtiketi(const QString& tur) {
    static const QHash<QString, QString> labels{{QStringLiteral("degisiklik"), QStringLiteral("Değişiklik")},
                                                {QStringLiteral("hata"), QStringLiteral("Hata")},
                                                {QStringLiteral("yeni"), QStringLiteral("Yeni özellik")},
                                                {QStringLiteral("soru"), QStringLiteral("Soru")}};
    // A key without a label is shown as it stands, so a record with an unfamiliar kind still has a
    // text.
    return labels.value(tur, tur);
}

QString TasarimNotu::durumEtiketi(const QString& durum) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("yeni"), QStringLiteral("yeni")},
        {QStringLiteral("inceleniyor"), QStringLiteral("inceleniyor")},
        {QStringLiteral("yapildi"), QStringLiteral("yapıldı")},
        {QStringLiteral("yapilmadi"), QStringLiteral("yapılmadı")}};
    return labels.value(durum, durum);
}

// Pads to four digits and does not cut longer numbers: 7 gives GB-0007 and 12345 gives GB-12345.
// The pattern in surumNotlariylaIsaretle relies on there being at least four digits.
QString TasarimNotu::kod() const {
    return QStringLiteral("GB-") + QStringLiteral("%1").arg(no, 4, 10, QLatin1Char('0'));
}

// An unfamiliar state counts as closed, so such a note is neither listed as open nor closed
// automatically.
bool TasarimNotu::acik() const {
    return durum == QLatin1String("yeni") || durum == QLatin1String("inceleniyor");
}

QString TasarimNotu::turAdi() const {
    return turEtiketi(tur);
}

QVariantMap TasarimNotu::toMap() const {
    return QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("no"), no},
        {QStringLiteral("tur"), tur},
        {QStringLiteral("metin"), metin},
        {QStringLiteral("ekran"), ekran},
        {QStringLiteral("rota"), rota},
        {QStringLiteral("surum"), surum},
        {QStringLiteral("isletim"), isletim},
        {QStringLiteral("pencere"), pencere},
        {QStringLiteral("kullanici"), orNull(kullanici)},
        {QStringLiteral("createdAt"), record_fields::isoText(createdAt)},
        {QStringLiteral("durum"), durum},
        {QStringLiteral("yapildiSurum"), orNull(yapildiSurum)},
        {QStringLiteral("yanit"), orNull(yanit)},
        {QStringLiteral("goruntuVar"), goruntuVar},
    };
}

// Only the id is required; the other fields fall back to a default when missing or of the wrong
// type. readAll and byId catch the RecordFormatError and leave the record out.
TasarimNotu TasarimNotu::fromMap(const QVariantMap& map) {
    TasarimNotu n;
    n.id = record_fields::requiredText(map, QStringLiteral("id"), kKind);
    const QVariant no = map.value(QStringLiteral("no"));
    n.no = record_fields::isNumber(no) ? no.toInt() : 0;
    n.tur = textOr(map, "tur", QStringLiteral("degisiklik"));
    n.metin = textOr(map, "metin", QString());
    n.ekran = textOr(map, "ekran", QString());
    n.rota = textOr(map, "rota", QString());
    n.surum = textOr(map, "surum", QString());
    n.isletim = textOr(map, "isletim", QString());
    n.pencere = textOr(map, "pencere", QString());
    n.kullanici = optionalTextOf(map, "kullanici");
    const std::optional<QDateTime> created = record_fields::parseIso(textOr(map, "createdAt", QString()));
    // A fixed date rather than the present time, so a record with an unreadable date shows the
    // same day on each reading.
    n.createdAt = created.value_or(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    n.durum = textOr(map, "durum", QStringLiteral("yeni"));
    n.yapildiSurum = optionalTextOf(map, "yapildiSurum");
    n.yanit = optionalTextOf(map, "yanit");
    n.goruntuVar = map.value(QStringLiteral("goruntuVar")).typeId() == QMetaType::Bool &&
                   map.value(QStringLiteral("goruntuVar")).toBool();
    return n;
}

// Builds one checklist line of at most kLineBudget units. The head with code, kind and screen and
// the tail with user, system and date are made first; the note text gets the room they leave.
QString tasarimNotuSatiri(const TasarimNotu& n) {
    const QString head =
        QStringLiteral("- [ ] **") + n.kod() + QStringLiteral(" · ") + n.turAdi() + QStringLiteral(" · ") +
        (n.ekran.isEmpty() ? QStringLiteral("ekran belirtilmedi") : n.ekran) + QStringLiteral("** — «");
    QStringList tailParts;
    // Empty parts are left out, so a note without a user does not start the bracket with a stray
    // comma.
    for (const QString& p : {n.kullanici.value_or(QString()), n.isletim, formatDateShort(n.createdAt)})
        if (!p.isEmpty()) tailParts << p;
    const QString tail = QStringLiteral("» (") + tailParts.join(QStringLiteral(", ")) + QStringLiteral(").");
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Folding white space keeps a note of several lines on one checklist line. Inner guillemets
    // become curly quotes, so the outer pair clearly marks where the text begins and ends.
    QString body = QString(n.metin)
                       .replace(spaces, QStringLiteral(" "))
                       .replace(QStringLiteral("«"), QStringLiteral("“"))
                       .replace(QStringLiteral("»"), QStringLiteral("”"));
    const qsizetype budget = kLineBudget - head.size() - tail.size();
    if (body.size() > budget) {
        // One unit is kept for the ellipsis: with a head of 60 and a tail of 30 the budget is 236,
        // so a text of 300 is cut to 235 before "…" is added. The clamp covers a frame that
        // already fills the line and would make the budget negative.
        body = body.left(std::clamp<qsizetype>(budget - 1, 0, body.size()));
        while (!body.isEmpty() && body.back().isSpace()) body.chop(1);
        body += QStringLiteral("…");
    }
    // Matters when head and tail alone exceed the limit; the end of the tail is then cut off.
    return (head + body + tail).left(kLineBudget);
}

QString isletimSistemi() {
    const QString type = QSysInfo::productType();
    if (type == QLatin1String("windows")) return QStringLiteral("Windows");
    if (type == QLatin1String("macos") || type == QLatin1String("osx")) return QStringLiteral("macOS");
    // On Linux productType names the distribution, so the kernel is asked to get one common name
    // for all of them.
    if (QSysInfo::kernelType() == QLatin1String("linux")) return QStringLiteral("Linux");
    const QString pretty = QSysInfo::prettyProductName();
    return pretty.isEmpty() ? QSysInfo::kernelType() : pretty;
}

// Gives -1, 0 or 1 for older, equal or newer, comparing the first three parts as numbers: "1.10.0"
// is newer than "1.9.0", although it would sort before it as text. A fourth part is ignored.
int surumKarsilastir(const QString& surum, const QString& program) {
    const QStringList a = surum.split(QLatin1Char('.'));
    const QStringList b = program.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const int x = versionPart(a, i);
        const int y = versionPart(b, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// ---- TasarimNotuRepository

TasarimNotuRepository& TasarimNotuRepository::instance() {
    // The changed signal is emitted by this one object, so listeners connected to it hear of each
    // change made through instance().
    static TasarimNotuRepository repository;
    return repository;
}

// The check is shared by the whole program; passing an empty function removes it.
void TasarimNotuRepository::setWriteCheckForTests(std::function<void(const QString&, const QString&)> check) {
    writeCheck() = std::move(check);
}

// Looks at the notes box only. The image box may be closed, since ekle opens it when a picture
// arrives.
bool TasarimNotuRepository::available() const {
    return BoxStore::isBoxOpen(kBoxName);
}

QList<TasarimNotu> TasarimNotuRepository::all() const {
    if (!available()) return {};
    return readAll(BoxStore::box(kBoxName));
}

// The id of a setting gives none as well, because the settings hold numbers, flags or texts and
// not maps.
std::optional<TasarimNotu> TasarimNotuRepository::byId(const QString& id) const {
    if (!available()) return std::nullopt;
    const QVariant value = BoxStore::box(kBoxName).get(id);
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    try {
        return TasarimNotu::fromMap(value.toMap());
    } catch (const RecordFormatError&) {
        return std::nullopt;
    }
}

QList<TasarimNotu> TasarimNotuRepository::ekranIcin(const QString& rota) const {
    QList<TasarimNotu> out;
    for (const TasarimNotu& n : all())
        if (n.rota == rota) out << n;
    return out;
}

QList<TasarimNotu> TasarimNotuRepository::acikOlanlar() const {
    QList<TasarimNotu> out;
    for (const TasarimNotu& n : all())
        if (n.acik()) out << n;
    // all() has the highest number first; turning it round puts the longest-waiting note at the
    // front.
    std::reverse(out.begin(), out.end());
    return out;
}

// Reads the stored counter instead of the highest note number, so the number of a removed note is
// not given out again.
int TasarimNotuRepository::sonNo() const {
    if (!available()) return 0;
    const QVariant v = BoxStore::box(kBoxName).get(kSonNo);
    return record_fields::isNumber(v) ? v.toInt() : 0;
}

// Writes in a fixed order: counter, image, record. Box, length and kind are checked before the
// first write, so a refused note uses up no number. An exception from the counter or record write
// reaches the caller, while one from the image write does not.
TasarimNotu TasarimNotuRepository::ekle(const Yeni& yeni) {
    if (!available()) throw std::logic_error("Tasarım notları kutusu açık değil.");
    QString metin = yeni.metin.trimmed();
    if (metin.size() < kMinText) throw std::invalid_argument("En az 5 karakter yazın.");
    if (!TasarimNotu::turler().contains(yeni.tur))
        throw std::invalid_argument((QStringLiteral("Bilinmeyen tür: ") + yeni.tur).toStdString());
    DataBox& box = BoxStore::box(kBoxName);
    const int no = sonNo() + 1;
    // Stored before the note: if a later write fails, the number is skipped, whereas the other
    // order could give the same code to two notes.
    put(box, kSonNo, no);

    TasarimNotu n;
    n.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    n.no = no;
    if (yeni.goruntu && !yeni.goruntu->isEmpty()) {
        // The picture is optional: when it cannot be stored, the failure is logged and the note is
        // saved with goruntuVar still false. Writing it before the record lets the flag tell what
        // really happened.
        try {
            DataBox& images = BoxStore::isBoxOpen(kImageBoxName) ? BoxStore::lazyBox(kImageBoxName)
                                                                 : BoxStore::openLazyBox(kImageBoxName);
            put(images, n.id, *yeni.goruntu);
            n.goruntuVar = true;
        } catch (const std::exception& e) {
            qInfo().noquote() << QStringLiteral("Tasarım notu görüntüsü yazılamadı: ") + userText(e);
        }
    }
    n.tur = yeni.tur;
    // Longer text is cut without an error, unlike text that is too short.
    n.metin = metin.left(kMaxText);
    n.ekran = yeni.ekran.trimmed();
    n.rota = yeni.rota;
    n.pencere = yeni.pencere;
    // Taken from the running program, not from the caller; surumNotlariylaIsaretle later compares
    // it to tell whether a release came after the note.
    n.surum = appVersion();
    n.isletim = isletimSistemi();
    n.kullanici = yeni.kullanici;
    n.createdAt = Clock::now();
    put(box, n.id, n.toMap());
    // Emitted once the record is stored, so a listener that reads the box at once finds the new
    // note.
    Q_EMIT changed();
    return n;
}

// An unknown id returns before the state is checked, so a wrong state throws only for an existing
// note. The reply is optional twice: an unset outer value keeps the stored reply, while an unset
// inner or blank one deletes it.
void TasarimNotuRepository::durumGuncelle(const QString& id, const QString& durum,
                                          const std::optional<QString>& yapildiSurum,
                                          const std::optional<std::optional<QString>>& yanit) {
    std::optional<TasarimNotu> n = byId(id);
    if (!n) return;
    if (!TasarimNotu::durumlar().contains(durum))
        throw std::invalid_argument((QStringLiteral("Bilinmeyen durum: ") + durum).toStdString());
    n->durum = durum;
    if (durum == QLatin1String("yapildi")) {
        // Without a version given, one that is already stored stays.
        if (yapildiSurum) n->yapildiSurum = yapildiSurum;
    } else {
        // A reopened or declined note must not go on naming a version in which it was done.
        n->yapildiSurum.reset();
    }
    if (yanit) {
        const QString t = yanit->value_or(QString()).trimmed();
        n->yanit = t.isEmpty() ? std::nullopt : std::optional(t);
    }
    put(BoxStore::box(kBoxName), n->id, n->toMap());
    Q_EMIT changed();
}

QStringList TasarimNotuRepository::surumNotlariylaIsaretle(const QStringList& notlar) {
    static const QRegularExpression code(QStringLiteral("\\bGB-(\\d{4,})\\b"));
    QSet<QString> named;
    for (const QString& entry : notlar) {
        auto it = code.globalMatch(entry);
        while (it.hasNext()) named.insert(QStringLiteral("GB-") + it.next().captured(1));
    }
    QStringList closed;
    if (named.isEmpty()) return closed;
    const QString program = appVersion();
    // all() returns a separate list, so rewriting records inside the loop does not disturb it.
    // Each closed note emits changed on its own.
    for (const TasarimNotu& n : all()) {
        if (!n.acik() || !named.contains(n.kod()) || surumKarsilastir(n.surum, program) >= 0) continue;
        durumGuncelle(n.id, QStringLiteral("yapildi"), program);
        closed << n.kod();
    }
    return closed;
}

// The strip counts as open until a stored flag says otherwise, also when the box is closed.
bool TasarimNotuRepository::seritAcik() const {
    if (!available()) return true;
    const QVariant v = BoxStore::box(kBoxName).get(kSeritAcik);
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

bool TasarimNotuRepository::bugunGizli() const {
    if (!available()) return false;
    // Compares day keys, so the hiding ends by itself when the date changes and nothing has to
    // reset it.
    return BoxStore::box(kBoxName).get(kGizliGun).toString() == BadgeService::dayKey(Clock::today());
}

void TasarimNotuRepository::bugunGizle() {
    if (!available()) return;
    // Replaces the day stored before; only the latest one is kept.
    put(BoxStore::box(kBoxName), kGizliGun, BadgeService::dayKey(Clock::today()));
    Q_EMIT changed();
}

}  // namespace davo
