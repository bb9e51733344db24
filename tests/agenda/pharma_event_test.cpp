/*
 * Checks how pharma events are read, written and asked about. parseStrict throws an
 * EventFormatError with the message of the first broken rule, tryParse gives no value instead, and
 * parseEventsLenient applies the same rules to a list but skips what fails. The helpers start from
 * a small valid map and change one field at a time, so a refusal can be traced to that field. The
 * later tests cover the map and JSON forms, day counts and the place text.
 */
#include "agenda/pharma_event.h"

#include <gtest/gtest.h>

#include "core/net/pack_json.h"

namespace davo {
namespace {

// The smallest map the strict reader accepts; the remaining fields have defaults.
QVariantMap valid() {
    return {{"id", "e1"}, {"title", "Kongre"}, {"start", "2026-10-06"}};
}

QVariantMap with(QVariantMap m, const QString& key, const QVariant& value) {
    // An invalid QVariant, written {} in the table, removes the key. A QVariant holding nullptr is
    // valid and is stored, so "missing" and "null" can be tested apart.
    if (value.isValid())
        m.insert(key, value);
    else
        m.remove(key);
    return m;
}

// An empty result means the value was accepted. Only EventFormatError is caught; another exception
// would fail the test.
QString strictMessage(const QVariant& value) {
    try {
        PharmaEvent::parseStrict(value);
    } catch (const EventFormatError& e) {
        return e.message();
    }
    return {};
}

// Rows with two faults fix the order of the checks, because only the first message reaches the
// user of the reader. With an empty id and a bad start, for example, the id is reported. Rows in
// pairs such as 64 and 65 show that a limit itself is still allowed.
TEST(PharmaEventTest, StrictReaderRefusesEachRuleWithItsMessage) {
    // Starts with the closing quote of the field name: "\"id" followed by this text with 64 gives
    // "id" en çok 64 karakter olabilir.
    const QString longText = QStringLiteral("\" en çok %1 karakter olabilir");
    // Null counts as an absent end date, while an empty text is refused as a bad date.
    const QVariant none = QVariant::fromValue(nullptr);
    const struct {
        const char* what;
        QVariant value;
        QString message;
    } cases[] = {
        {"a list", QVariantList{valid()}, "etkinlik bir nesne olmalı"},
        {"no id", with(valid(), "id", {}), "\"id\" boş olamaz"},
        {"numeric id", with(valid(), "id", 5), "\"id\" boş olamaz"},
        {"id at 64", with(valid(), "id", QString(64, 'a')), ""},
        {"id at 65", with(valid(), "id", QString(65, 'a')), "\"id" + longText.arg(64)},
        {"id checked before start", with(with(valid(), "id", ""), "start", "x"), "\"id\" boş olamaz"},
        {"no start", with(valid(), "start", {}), "\"start\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"start month 13", with(valid(), "start", "2026-13-01"),
         "\"start\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"start 31 April", with(valid(), "start", "2026-04-31"),
         "\"start\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"start blank-padded", with(valid(), "start", " 2026-10-06"),
         "\"start\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"start with time", with(valid(), "start", "2026-10-06T21:30:00"), ""},
        {"end none", with(valid(), "end", none), ""},
        {"end empty text", with(valid(), "end", ""), "\"end\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"end before start", with(valid(), "end", "2026-10-05"), "bitiş tarihi başlangıçtan önce olamaz"},
        {"end before start checked before url", with(with(valid(), "end", "2026-10-05"), "url", "ftp://x"),
         "bitiş tarihi başlangıçtan önce olamaz"},
        {"ftp url", with(valid(), "url", "ftp://example.org/x"), "\"url\" geçerli bir http(s) adresi olmalı"},
        {"url without host", with(valid(), "url", "https://"), "\"url\" geçerli bir http(s) adresi olmalı"},
        {"empty url", with(valid(), "url", ""), ""},
        {"url at 300", with(valid(), "url", "https://a.org/" + QString(286, 'x')), ""},
        {"url at 301", with(valid(), "url", "https://a.org/" + QString(287, 'x')),
         "\"url" + longText.arg(300)},
        {"kind Kongre", with(valid(), "kind", "Kongre"),
         "\"kind\" şunlardan biri olmalı: kongre, egitim, webinar, fuar, diger"},
        {"kind number", with(valid(), "kind", 1),
         "\"kind\" şunlardan biri olmalı: kongre, egitim, webinar, fuar, diger"},
        {"kind checked before verifiedAt", with(with(valid(), "kind", "x"), "verifiedAt", "x"),
         "\"kind\" şunlardan biri olmalı: kongre, egitim, webinar, fuar, diger"},
        {"bad verifiedAt", with(valid(), "verifiedAt", "dün"),
         "\"verifiedAt\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"verifiedAt checked before title", with(with(valid(), "verifiedAt", 3), "title", ""),
         "\"verifiedAt\" geçerli bir tarih değil (yyyy-MM-dd)"},
        {"blank title", with(valid(), "title", "   "), "\"title\" boş olamaz"},
        {"title at 200", with(valid(), "title", QString(200, u'ş')), ""},
        {"title at 201", with(valid(), "title", QString(201, u'ş')), "\"title" + longText.arg(200)},
        {"title checked before country", with(with(valid(), "title", ""), "country", QString(81, 'a')),
         "\"title\" boş olamaz"},
        {"country at 80", with(valid(), "country", QString(80, 'a')), ""},
        {"country at 81", with(valid(), "country", QString(81, 'a')), "\"country" + longText.arg(80)},
        {"city at 81", with(valid(), "city", QString(81, 'a')), "\"city" + longText.arg(80)},
        {"country checked before city",
         with(with(valid(), "country", QString(81, 'a')), "city", QString(81, 'a')),
         "\"country" + longText.arg(80)},
        {"organizer at 120", with(valid(), "organizer", QString(120, 'a')), ""},
        {"organizer at 121", with(valid(), "organizer", QString(121, 'a')),
         "\"organizer" + longText.arg(120)},
        {"source at 121", with(valid(), "source", QString(121, 'a')), "\"source" + longText.arg(120)},
        {"note at 500", with(valid(), "note", QString(500, 'a')), ""},
        {"note at 501", with(valid(), "note", QString(501, 'a')), "\"note" + longText.arg(500)},
        {"padded title at its limit", with(valid(), "title", "  " + QString(200, 'a') + "  "), ""},
    };
    // Lengths are taken after trimming, so a title of 204 characters with 4 blanks around it
    // passes. They count characters and not UTF-8 bytes: 200 times ş is accepted although it takes
    // 400 bytes. Dates are not trimmed, yet a time after the date is tolerated.
    for (const auto& c : cases) EXPECT_EQ(strictMessage(c.value), c.message) << c.what;
}

// Only id, title and start are given at first, so the checks show what the reader fills in for the
// rest.
TEST(PharmaEventTest, FieldsReadAsStoredWithDefaults) {
    const PharmaEvent plain = PharmaEvent::parseStrict(valid());
    EXPECT_EQ(plain.kind, EventKind::diger);
    EXPECT_EQ(plain.end, QDate(2026, 10, 6));  // one-day event
    EXPECT_FALSE(plain.verifiedAt);
    EXPECT_TRUE(plain.country.isEmpty());

    // Goes through the JSON reader, so the values have the types a real pack would give. Blanks
    // around texts are removed, and the time 21:30 is cut from the start date.
    const PharmaEvent e = PharmaEvent::parseStrict(*parsePackJson(
        uR"({"id":" e2 ","title":" Fuar ","kind":"fuar","start":"2026-10-06T21:30:00","end":"2026-10-08",
             "international":"true","online":1,"city":" Milano ","url":" https://Ornek.org/a ",
             "verifiedAt":"2026-09-20"})"));
    EXPECT_EQ(e.id, "e2");
    EXPECT_EQ(e.title, "Fuar");
    EXPECT_EQ(e.kind, EventKind::fuar);
    EXPECT_EQ(e.start, QDate(2026, 10, 6));
    // Only a real true switches a flag on. The text "true" and the number 1 are read as false
    // without an error.
    EXPECT_FALSE(e.international);
    EXPECT_FALSE(e.online);
    EXPECT_EQ(e.city, "Milano");
    EXPECT_EQ(e.url, "https://Ornek.org/a");  // as written, not normalised
    EXPECT_EQ(e.verifiedAt, QDate(2026, 9, 20));
    EXPECT_TRUE(PharmaEvent::parseStrict(with(with(valid(), "international", true), "online", true)).online);

    // This reader never refuses: an unknown or missing kind, or one in other letter case, becomes
    // diger. The event reader is stricter and rejects "Kongre" as a whole event, as the last check
    // shows.
    EXPECT_EQ(event_kind::parse(QVariant("webinar")), EventKind::webinar);
    EXPECT_EQ(event_kind::parse(QVariant("Webinar")), EventKind::diger);
    EXPECT_EQ(event_kind::parse(QVariant()), EventKind::diger);
    EXPECT_FALSE(PharmaEvent::tryParse(with(valid(), "kind", "Kongre")));
}

// What toMap writes must pass the strict reader and give an equal event, once with nearly
// everything at its default and once with every field filled.
TEST(PharmaEventTest, MapFormRoundTripsAndOmitsMissingVerification) {
    PharmaEvent e = PharmaEvent::parseStrict(valid());
    // An unset verification date leaves its key out rather than writing an empty text, which would
    // be no valid date on reading.
    EXPECT_FALSE(e.toMap().contains("verifiedAt"));
    EXPECT_EQ(PharmaEvent::parseStrict(e.toMap()), e);

    e.kind = EventKind::egitim;
    e.end = QDate(2026, 10, 9);
    e.international = e.online = true;
    e.country = "İtalya";
    e.city = "Milano";
    e.organizer = "Dernek";
    e.url = "https://ornek.org";
    e.source = "Duyuru";
    e.verifiedAt = QDate(2026, 9, 1);
    e.note = "Not";
    EXPECT_EQ(PharmaEvent::parseStrict(e.toMap()), e);
    // Compares the exact text, so the order of the keys is checked as well. A QVariantMap sorts
    // its keys, which is why the record form is used here and not toMap.
    EXPECT_EQ(
        QString::fromUtf8(writePackJson(e.toRecord())),
        QStringView(
            uR"({"id":"e1","title":"Kongre","kind":"egitim","start":"2026-10-06","end":"2026-10-09",)"
            uR"("international":true,"online":true,"country":"İtalya","city":"Milano","organizer":"Dernek",)"
            uR"("url":"https://ornek.org","source":"Duyuru","verifiedAt":"2026-09-01","note":"Not"})")
            .toString());
    // A year below 1000 is padded with zeros to keep the yyyy-MM-dd form.
    e.start = QDate(987, 1, 2);
    e.end = e.start;
    EXPECT_EQ(e.toMap().value("start").toString(), "0987-01-02");
}

TEST(PharmaEventTest, LenientListSkipsBadItemsCapsAndKeepsFirstId) {
    QVariantList many;
    // Five more than the cap. The list is cut at the end, so e0 to e299 stay in their order.
    for (int i = 0; i < 305; ++i) many << with(valid(), "id", QString("e%1").arg(i));
    const QList<PharmaEvent> capped = parseEventsLenient(many);
    ASSERT_EQ(capped.size(), 300);
    EXPECT_EQ(capped.last().id, "e299");

    // Of five entries two survive. The second "a" repeats an id, "b" has an unknown kind, and 7 is
    // no object; none of them stops the entries after it.
    const QList<PharmaEvent> twice = parseEventsLenient(*parsePackJson(
        uR"([{"id":"a","title":"İlk","start":"2026-10-06"},{"id":"a","title":"İkinci","start":"2026-10-06"},
             {"id":"b","title":"Bir","start":"2026-10-06","kind":"Kongre"},7,{"id":"c","title":"Üç","start":"2026-10-07"}])"));
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice[0].title, "İlk");
    EXPECT_EQ(twice[1].id, "c");
    EXPECT_EQ(parseEventsLenient(QVariantList{valid(), 7}).size(), 1);
    // A single event outside a list is not taken as a list of one.
    EXPECT_TRUE(parseEventsLenient(valid()).isEmpty());
}

// The event runs from 6 to 8 October, both days included. Only calendar days count, never the time
// of day.
TEST(PharmaEventTest, DayQuestionsAndPlace) {
    PharmaEvent e = PharmaEvent::parseStrict(with(valid(), "end", "2026-10-08"));
    const QDateTime evening(QDate(2026, 10, 6), QTime(23, 30));
    EXPECT_TRUE(e.isOngoing(evening));
    EXPECT_FALSE(e.isPast(evening));
    // The start day counts as 0 even at 23:30.
    EXPECT_EQ(e.daysUntil(evening), 0);
    const QDateTime lastDay(QDate(2026, 10, 8), QTime(0, 0));
    EXPECT_TRUE(e.isOngoing(lastDay));
    const QDateTime after(QDate(2026, 10, 9), QTime(0, 1));
    EXPECT_TRUE(e.isPast(after));
    EXPECT_FALSE(e.isOngoing(after));
    // Days are counted to the start, not the end: from 9 October back to the 6th gives -3.
    EXPECT_EQ(e.daysUntil(after), -3);
    const QDateTime before(QDate(2026, 10, 5), QTime(23, 59));
    EXPECT_FALSE(e.isOngoing(before));
    // One minute before midnight is still the day before, so the answer is 1.
    EXPECT_EQ(e.daysUntil(before), 1);

    // With nothing set the place is empty. An online event names its town in brackets, and a
    // missing city takes its comma with it.
    EXPECT_EQ(e.place(), "");
    e.online = true;
    EXPECT_EQ(e.place(), "Çevrimiçi");
    e.city = "Ankara";
    e.country = "Türkiye";
    EXPECT_EQ(e.place(), "Çevrimiçi (Ankara, Türkiye)");
    e.online = false;
    e.city = "Milano";
    e.country = "İtalya";
    EXPECT_EQ(e.place(), "Milano, İtalya");
    e.city.clear();
    EXPECT_EQ(e.place(), "İtalya");
}

}  // namespace
}  // namespace davo
