/*
 * Merges three sources of events into one calendar list and maintains the user's own entries.
 * Reading goes from a stored JSON text through a lenient parse, so missing or undecodable data
 * gives an empty list. Writing is strict: saveLocal and deleteLocal read the whole stored list,
 * change a copy and put it back under the same key, and they throw before the write if that list
 * cannot be understood. The difference matters, because a lenient read followed by a write would
 * erase whatever the parse had skipped.
 */
#include "agenda/events_service.h"

#include <QHash>
#include <algorithm>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/pack_json.h"

namespace davo {

namespace {

const QString kLocalKey = QStringLiteral("events:local");

PharmaEvent shippedEvent(const QString& id, const QString& title, EventKind kind, QDate start, QDate end,
                         bool international, bool online, const QString& city, const QString& country,
                         std::optional<QDate> verifiedAt, const QString& organizer, const QString& source,
                         const QString& note) {
    PharmaEvent e;
    e.id = id;
    e.title = title;
    e.kind = kind;
    e.start = start;
    e.end = end;
    e.international = international;
    e.online = online;
    e.city = city;
    e.country = country;
    e.verifiedAt = verifiedAt;
    e.organizer = organizer;
    e.source = source;
    e.note = note;
    return e;
}

// A stored JSON text of an event list; none when the box is closed, the value is no text or the
// text is not JSON.
std::optional<QVariant> storedList(DataBox* box, const QString& key) {
    if (!box) return std::nullopt;
    const QVariant stored = box->get(key);
    // A missing key ends here too, since the value then is not a text.
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return parsePackJson(stored.toString());
}

DataBox* metaBox() {
    const QString name = QStringLiteral("data_pack_meta");
    // The box is asked for only once it is known to be open; while it is closed, remote() simply
    // yields no events.
    return BoxStore::isBoxOpen(name) ? &BoxStore::box(name) : nullptr;
}

// The stored local list as it stands, readable or not; throws when it is there but is no list,
// so that a save never writes over entries it could not read.
QVariantList storedLocalItems(DataBox& box) {
    const QVariant stored = box.get(kLocalKey);
    // Nothing stored yet, or a stored null, counts as an empty list, so the first save can go
    // ahead. Any other value must decode to a list, or the exception below stops the caller before
    // it writes.
    if (!stored.isValid() || stored.typeId() == QMetaType::Nullptr) return {};
    std::optional<QVariant> decoded;
    if (stored.typeId() == QMetaType::QString) decoded = parsePackJson(stored.toString());
    if (!decoded || decoded->typeId() != QMetaType::QVariantList)
        throw EventFormatError(QStringLiteral("Yerel etkinlikler okunamadı; kayıt yapılmadı."));
    return decoded->toList();
}

// The id of a stored entry that reads as an event; none for the others.
std::optional<QString> readableId(const QVariant& item) {
    const std::optional<PharmaEvent> e = PharmaEvent::tryParse(item);
    return e ? std::optional<QString>(e->id) : std::nullopt;
}

// Takes the raw items rather than parsed events, so that entries no PharmaEvent could be made from
// are written back along with the rest.
void writeLocalItems(DataBox& box, const QVariantList& items) {
    box.put(kLocalKey, QString::fromUtf8(writePackJson(items)));
}

}  // namespace

EventsService& EventsService::instance() {
    static EventsService service;
    return service;
}

// The list is built on the first call and shared by reference from then on; all() copies the
// events out of it before merging. An id here is also the handle by which a remote or local event
// replaces the shipped one, so changing an id would leave both in the calendar.
const QList<PharmaEvent>& EventsService::shipped() {
    // Page addresses and the second event's organiser are left empty until they can be vouched for.
    static const QList<PharmaEvent> events{
        shippedEvent(QStringLiteral("cphi-milan-2026"), QStringLiteral("CPHI Worldwide 2026 (Milano)"),
                     EventKind::fuar, QDate(2026, 10, 6), QDate(2026, 10, 8), true, false,
                     QStringLiteral("Milano"), QStringLiteral("İtalya"), QDate(2026, 9, 20),
                     QStringLiteral("CPHI / Informa Markets"), QStringLiteral("ICE Pharma etkinlik sayfası"),
                     QStringLiteral("İlaç hammaddesi, üretim ve tedarik zinciri fuarı; Fiera Milano.")),
        shippedEvent(QStringLiteral("tip-eczacilik-kongresi-2026"),
                     QStringLiteral("4. Uluslararası Tıp ve Eczacılık Kongresi"), EventKind::kongre,
                     QDate(2026, 10, 10), QDate(2026, 10, 11), false, true, QStringLiteral("İstanbul"),
                     QStringLiteral("Türkiye"), QDate(2026, 9, 20), QString(),
                     QStringLiteral("Kongre resmî sitesi"), QStringLiteral("Çevrimiçi (Zoom).")),
        shippedEvent(
            QStringLiteral("farmasotik-kimya-kongresi-2026"),
            QStringLiteral("8. Ulusal 1. Uluslararası Katılımlı Farmasötik Kimya Kongresi"),
            EventKind::kongre, QDate(2026, 10, 29), QDate(2026, 10, 31), false, false,
            QStringLiteral("Kayseri"), QStringLiteral("Türkiye"), QDate(2026, 9, 20),
            QStringLiteral(
                "Türk Farmasötik ve Medisinal Kimya Derneği; Erciyes Üniversitesi Eczacılık Fakültesi"),
            QStringLiteral("Kongre Uzmanı ve kongre sitesi"), QString()),
        shippedEvent(
            QStringLiteral("tuked-2027"),
            QStringLiteral("12. Ulusal Hastane ve Kurum Eczacıları Kongresi (TÜKED 2027)"), EventKind::kongre,
            QDate(2027, 3, 31), QDate(2027, 4, 4), false, false, QStringLiteral("Antalya"),
            QStringLiteral("Türkiye"), QDate(2026, 9, 21),
            QStringLiteral("TÜKED (Türkiye Hastane ve Kurum Eczacıları Derneği)"),
            QStringLiteral("Kongre resmî sitesi"),
            QStringLiteral("Granada Luxury Belek. Erken kayıt ve konaklama 16 Ekim 2026'da kapanıyor.")),
        shippedEvent(
            QStringLiteral("fip-kuala-lumpur-2027"),
            QStringLiteral("85. FIP Dünya Eczacılık ve Farmasötik Bilimler Kongresi"), EventKind::kongre,
            QDate(2027, 9, 12), QDate(2027, 9, 15), true, false, QStringLiteral("Kuala Lumpur"),
            QStringLiteral("Malezya"), std::nullopt,
            QStringLiteral("FIP (Uluslararası Eczacılık Federasyonu)"),
            QStringLiteral("FIP resmî sitesi (tarih arama özetinden)"),
            QStringLiteral("Kuala Lumpur'un ev sahipliği resmî sitede doğrulandı; 12–15 Eylül 2027 tarihi "
                           "arama sonucu özetine dayanır, kayıttan önce resmî sitede kontrol edin.")),
    };
    return events;
}

QList<PharmaEvent> EventsService::remote() const {
    const std::optional<QVariant> list = storedList(metaBox(), QStringLiteral("noticeEvents"));
    return list ? parseEventsLenient(*list) : QList<PharmaEvent>{};
}

QList<PharmaEvent> EventsService::local() const {
    const std::optional<QVariant> list = storedList(settingsBox(), kLocalKey);
    return list ? parseEventsLenient(*list) : QList<PharmaEvent>{};
}

QSet<QString> EventsService::localIds() const {
    QSet<QString> ids;
    for (const PharmaEvent& e : local()) ids.insert(e.id);
    return ids;
}

QList<PharmaEvent> EventsService::all() const {
    QList<PharmaEvent> merged;
    // Maps an id to its position in merged. Positions stay valid because events are only appended
    // or overwritten in place until the sort, which must therefore come after the last put.
    QHash<QString, qsizetype> at;
    const auto put = [&](const QList<PharmaEvent>& events) {
        for (const PharmaEvent& e : events) {
            const auto it = at.constFind(e.id);
            if (it != at.constEnd()) {
                // The whole event is replaced, not field by field: a local "tuked-2027" hides
                // every detail of the shipped one. Within one source, too, the last event with an
                // id wins.
                merged[*it] = e;
            } else {
                at.insert(e.id, merged.size());
                merged.append(e);
            }
        }
    };
    // The order of these three calls is the precedence: swapping them would let a shipped event
    // override the user's edit.
    put(shipped());
    put(remote());
    put(local());
    std::stable_sort(merged.begin(), merged.end(), [](const PharmaEvent& a, const PharmaEvent& b) {
        if (a.start != b.start) return a.start < b.start;
        // Compares code units, not by locale, so the order is the same on every machine, though
        // "Ç" comes after "Z".
        return QStringView(a.title).compare(QStringView(b.title), Qt::CaseSensitive) < 0;
    });
    return merged;
}

void EventsService::saveLocal(const PharmaEvent& event) {
    // The event is turned into a record and read back strictly before the store is touched, so one
    // that could not be loaded later is refused now. The copy that was read back is the one that
    // gets stored.
    const PharmaEvent checked = PharmaEvent::parseStrict(event.toRecord());
    DataBox* box = settingsBox();
    // With the settings box closed the call returns without saving and without an exception; the
    // caller gets no sign of it.
    if (!box) return;
    QVariantList items = storedLocalItems(*box);
    QVariantList kept;
    int readable = 0;
    for (const QVariant& item : items) {
        const std::optional<QString> id = readableId(item);
        // The old version is left out here and the new one appended after the loop. Should the
        // stored list hold the same id several times, all of them go.
        if (id && *id == checked.id) continue;
        // Unreadable entries are kept but do not count towards the limit.
        if (id) ++readable;
        kept << item;
    }
    // The entry being replaced was not counted, so editing works at the limit: with 300 stored, an
    // edit gives 299 + 1 and passes, a new event gives 300 + 1 and throws. The check precedes the
    // write, so a refused save leaves the store as it was.
    if (readable + 1 > kMaxLocal)
        throw EventFormatError(QStringLiteral("En çok 300 yerel etkinlik tutulabilir."));
    kept << checked.toRecord();
    writeLocalItems(*box, kept);
}

// Throws EventFormatError like saveLocal when the stored list cannot be read. An unknown id is no
// error: the same items are written back. Deleting a local event that replaced a shipped or remote
// one brings that one back in all().
void EventsService::deleteLocal(const QString& id) {
    DataBox* box = settingsBox();
    if (!box) return;
    QVariantList kept;
    for (const QVariant& item : storedLocalItems(*box)) {
        const std::optional<QString> itemId = readableId(item);
        // An entry without a readable id can never match, so it survives each deletion.
        if (!itemId || *itemId != id) kept << item;
    }
    writeLocalItems(*box, kept);
}

}  // namespace davo
