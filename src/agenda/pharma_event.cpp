/*
 * Reads, checks and writes calendar events and answers questions about their dates and place.
 * parseStrict is the one place where the rules for an event are enforced: it throws
 * EventFormatError with a Turkish message at the first breach. tryParse turns that exception into
 * none, and parseEventsLenient uses tryParse to pick the good events out of a list. toRecord
 * writes the same keys parseStrict reads, with days as yyyy-MM-dd, so the two must change
 * together. The date questions compare calendar days, not times of day.
 */
#include "agenda/pharma_event.h"

#include <QSet>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/ordered_record.h"
#include "utils/safe_links.h"

namespace davo {

namespace event_kind {

// These words are what toRecord stores and parse compares with, so changing one makes stored
// events of that kind unreadable. Without a default case, a compiler can warn when a new kind is
// not handled.
QString name(EventKind kind) {
    switch (kind) {
        case EventKind::kongre:
            return QStringLiteral("kongre");
        case EventKind::egitim:
            return QStringLiteral("egitim");
        case EventKind::webinar:
            return QStringLiteral("webinar");
        case EventKind::fuar:
            return QStringLiteral("fuar");
        case EventKind::diger:
            break;
    }
    return QStringLiteral("diger");
}

QString label(EventKind kind) {
    switch (kind) {
        case EventKind::kongre:
            return QStringLiteral("Kongre");
        case EventKind::egitim:
            return QStringLiteral("Eğitim");
        case EventKind::webinar:
            return QStringLiteral("Webinar");
        case EventKind::fuar:
            return QStringLiteral("Fuar");
        case EventKind::diger:
            break;
    }
    return QStringLiteral("Diğer");
}

// The match is exact, so "Kongre" with a capital gives diger. Nothing is reported here;
// parseStrict checks the word itself before calling.
EventKind parse(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return EventKind::diger;
    const QString text = value.toString();
    for (EventKind k : all)
        if (name(k) == text) return k;
    return EventKind::diger;
}

}  // namespace event_kind

namespace {

// A missing key gives an invalid QVariant, while a JSON null may arrive as a value of type
// nullptr; both count as not given.
bool isNone(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
}

QString quoted(const QString& key) {
    return QLatin1Char('"') + key + QLatin1Char('"');
}

// A text member, trimmed; anything that is not a text reads as empty.
QString textField(const QVariantMap& map, const QString& key, int limit, bool required) {
    // A number in a required field therefore fails as empty, and in an optional one it is dropped
    // silently. The limit applies after trimming and counts UTF-16 units, so an emoji outside the
    // basic plane takes two.
    const QVariant v = map.value(key);
    const QString text = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
    if (required && text.isEmpty()) throw EventFormatError(quoted(key) + QStringLiteral(" boş olamaz"));
    if (text.size() > limit)
        throw EventFormatError(quoted(key) + QStringLiteral(" en çok ") + QString::number(limit) +
                               QStringLiteral(" karakter olabilir"));
    return text;
}

QDate dayField(const QVariant& value, const QString& key) {
    const std::optional<QDate> day = parseEventDay(value);
    if (!day) throw EventFormatError(quoted(key) + QStringLiteral(" geçerli bir tarih değil (yyyy-MM-dd)"));
    return *day;
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate todayOf(const QDateTime& now) {
    return now.date();
}

}  // namespace

std::optional<QDate> parseEventDay(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    // A plain day first; Qt refuses a month or day out of range instead of rolling it over.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // The length check lets only the ten-character form through as a plain day. Longer texts need
    // a "T" and must parse as a whole: "2024-09-02 10:00" is refused.
    if (day.isValid() && text.size() == 10) return day;
    if (!text.contains(QLatin1Char('T'))) return std::nullopt;
    // The calendar day as written: an offset or "Z" does not move it to another day.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return moment.date();
}

QVariantMap PharmaEvent::toMap() const {
    return plainValue(toRecord()).toMap();
}

QVariant PharmaEvent::toRecord() const {
    OrderedRecord r;
    r.set(QStringLiteral("id"), id);
    r.set(QStringLiteral("title"), title);
    r.set(QStringLiteral("kind"), event_kind::name(kind));
    r.set(QStringLiteral("start"), dayText(start));
    r.set(QStringLiteral("end"), dayText(end));
    r.set(QStringLiteral("international"), international);
    r.set(QStringLiteral("online"), online);
    r.set(QStringLiteral("country"), country);
    r.set(QStringLiteral("city"), city);
    r.set(QStringLiteral("organizer"), organizer);
    r.set(QStringLiteral("url"), url);
    r.set(QStringLiteral("source"), source);
    // Left out when unset, which parseStrict reads back as none.
    if (verifiedAt) r.set(QStringLiteral("verifiedAt"), dayText(*verifiedAt));
    r.set(QStringLiteral("note"), note);
    return QVariant::fromValue(r);
}

// Accepts an ordered record or a plain map. The checks run in the order written, so for an event
// with several faults the first one reached decides the message.
PharmaEvent PharmaEvent::parseStrict(const QVariant& value) {
    QVariantMap map;
    if (const OrderedRecord* r = asOrderedRecord(value))
        map = r->toMap();
    else if (value.typeId() == QMetaType::QVariantMap)
        map = value.toMap();
    else
        throw EventFormatError(QStringLiteral("etkinlik bir nesne olmalı"));

    PharmaEvent e;
    e.id = textField(map, QStringLiteral("id"), 64, true);
    e.start = dayField(map.value(QStringLiteral("start")), QStringLiteral("start"));
    const QVariant end = map.value(QStringLiteral("end"));
    // An event without an end lasts one day. An end equal to the start is allowed; only an earlier
    // one is refused.
    e.end = isNone(end) ? e.start : dayField(end, QStringLiteral("end"));
    if (e.end < e.start) throw EventFormatError(QStringLiteral("bitiş tarihi başlangıçtan önce olamaz"));
    e.url = textField(map, QStringLiteral("url"), 300, false);
    if (!e.url.isEmpty() && !safeHttpLink(e.url))
        throw EventFormatError(QStringLiteral("\"url\" geçerli bir http(s) adresi olmalı"));
    const QVariant kind = map.value(QStringLiteral("kind"));
    if (!isNone(kind)) {
        // A kind that is not a text becomes an empty one, which is not among the names and is
        // refused below. A missing or null kind skips the check and keeps the member's initial
        // value.
        const QString text = kind.typeId() == QMetaType::QString ? kind.toString() : QString();
        QStringList names;
        for (EventKind k : event_kind::all) names << event_kind::name(k);
        if (!names.contains(text))
            throw EventFormatError(QStringLiteral("\"kind\" şunlardan biri olmalı: ") +
                                   names.join(QStringLiteral(", ")));
        e.kind = event_kind::parse(text);
    }
    const QVariant verified = map.value(QStringLiteral("verifiedAt"));
    if (!isNone(verified)) e.verifiedAt = dayField(verified, QStringLiteral("verifiedAt"));
    e.title = textField(map, QStringLiteral("title"), 200, true);
    // Only a real boolean true counts; the text "true" or the number 1 reads as false, without an
    // error.
    const auto flag = [&map](const char* key) {
        const QVariant v = map.value(QString::fromLatin1(key));
        return v.typeId() == QMetaType::Bool && v.toBool();
    };
    e.international = flag("international");
    e.online = flag("online");
    e.country = textField(map, QStringLiteral("country"), 80, false);
    e.city = textField(map, QStringLiteral("city"), 80, false);
    e.organizer = textField(map, QStringLiteral("organizer"), 120, false);
    e.source = textField(map, QStringLiteral("source"), 120, false);
    e.note = textField(map, QStringLiteral("note"), 500, false);
    return e;
}

std::optional<PharmaEvent> PharmaEvent::tryParse(const QVariant& value) {
    try {
        return parseStrict(value);
    } catch (const EventFormatError&) {
        return std::nullopt;
    }
}

// The last day still belongs to the event: one ending on 5 September is past from 6 September on.
bool PharmaEvent::isPast(const QDateTime& now) const {
    return end < todayOf(now);
}

bool PharmaEvent::isOngoing(const QDateTime& now) const {
    if (start > todayOf(now)) return false;
    return !isPast(now);
}

// Zero on the first day and negative afterwards: with a start on 10 September it gives 3 on the
// 7th and -2 on the 12th.
qint64 PharmaEvent::daysUntil(const QDateTime& now) const {
    return todayOf(now).daysTo(start);
}

// An online event with city "İzmir" and country "Türkiye" gives "Çevrimiçi (İzmir, Türkiye)"; one
// that is not online and has neither gives an empty text.
QString PharmaEvent::place() const {
    QStringList parts;
    if (!city.isEmpty()) parts << city;
    if (!country.isEmpty()) parts << country;
    const QString where = parts.join(QStringLiteral(", "));
    if (!online) return where;
    return where.isEmpty() ? QStringLiteral("Çevrimiçi")
                           : QStringLiteral("Çevrimiçi (") + where + QLatin1Char(')');
}

QList<PharmaEvent> parseEventsLenient(const QVariant& value) {
    QList<PharmaEvent> out;
    if (value.typeId() != QMetaType::QVariantList) return out;
    QSet<QString> seen;
    for (const QVariant& item : value.toList()) {
        // The limit counts accepted events, so unreadable and repeated ones do not use it up.
        if (out.size() >= 300) break;
        std::optional<PharmaEvent> e = PharmaEvent::tryParse(item);
        // The first event with an id wins. An unreadable one does not reserve its id, so a later
        // good one can still take it.
        if (!e || seen.contains(e->id)) continue;
        seen.insert(e->id);
        out.append(std::move(*e));
    }
    return out;
}

std::optional<QDateTime> storedSettingsTime(const QString& key) {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    // A second attempt with the plain ISO format, made only when the format with milliseconds did
    // not fit.
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

}  // namespace davo
