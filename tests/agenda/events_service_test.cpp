/*
 * Tests the calendar of events, which is joined from three sources: the list shipped with the
 * program, a remote one in the data_pack_meta box under noticeEvents, and a local one in
 * be_settings under events:local. all() merges them by id, local over remote over shipped, and
 * orders them by start and then title. saveLocal() and deleteLocal() rewrite the local list as
 * JSON text and refuse to do so when the old text cannot be read. The tests often write raw text
 * into the boxes to reach states that the service itself would not produce.
 */
#include "agenda/events_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/net/pack_json.h"
#include "support/davo_test.h"

namespace davo {
namespace {

// The service is a single instance for the process, while each test has its own temporary
// directory and boxes. What a test sees must therefore come from the boxes and not from events
// remembered earlier.
struct EventsServiceTest : DavoTest {
    QTemporaryDir dir;
    EventsService& service = EventsService::instance();

    void SetUp() override {
        DavoTest::SetUp();
        // The store needs its directory before a box can be opened in it.
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
        BoxStore::openBox("data_pack_meta");
    }
    static DataBox& settings() { return BoxStore::box("be_settings"); }
    static DataBox& meta() { return BoxStore::box("data_pack_meta"); }

    // A one-day event: start and end are the same, and what is not set here keeps its default.
    static PharmaEvent event(const QString& id, const QString& title, QDate start) {
        PharmaEvent e;
        e.id = id;
        e.title = title;
        e.start = e.end = start;
        return e;
    }
    static QStringList ids(const QList<PharmaEvent>& events) {
        QStringList out;
        for (const PharmaEvent& e : events) out << e.id;
        return out;
    }
    // Writes events in the form the service stores them, which lets a test fill a box without
    // passing the checks of saveLocal().
    static QString json(const QList<PharmaEvent>& events) {
        QVariantList list;
        for (const PharmaEvent& e : events) list << e.toRecord();
        return QString::fromUtf8(writePackJson(list));
    }
    // Gives the message of a refused save and an empty text for one that went through, so a single
    // comparison covers both. Other exceptions are not caught.
    static QString saveMessage(const PharmaEvent& e) {
        try {
            EventsService::instance().saveLocal(e);
        } catch (const EventFormatError& error) {
            return error.message();
        }
        return {};
    }
};

// In order of start date, because the result of all() is compared with this list too.
const QStringList kShippedIds{"cphi-milan-2026", "tip-eczacilik-kongresi-2026",
                              "farmasotik-kimya-kongresi-2026", "tuked-2027", "fip-kuala-lumpur-2027"};

TEST_F(EventsServiceTest, ShippedEventsAreTheFiveOfTheCalendar) {
    const QList<PharmaEvent>& s = EventsService::shipped();
    ASSERT_EQ(ids(s), kShippedIds);
    // Rows follow the order of kShippedIds. The last one has no verification date.
    const struct {
        EventKind kind;
        QDate start, end;
        bool international, online;
        const char16_t *city, *country;
        std::optional<QDate> verified;
    } rows[] = {
        {EventKind::fuar,
         {2026, 10, 6},
         {2026, 10, 8},
         true,
         false,
         u"Milano",
         u"İtalya",
         QDate(2026, 9, 20)},
        {EventKind::kongre,
         {2026, 10, 10},
         {2026, 10, 11},
         false,
         true,
         u"İstanbul",
         u"Türkiye",
         QDate(2026, 9, 20)},
        {EventKind::kongre,
         {2026, 10, 29},
         {2026, 10, 31},
         false,
         false,
         u"Kayseri",
         u"Türkiye",
         QDate(2026, 9, 20)},
        {EventKind::kongre,
         {2027, 3, 31},
         {2027, 4, 4},
         false,
         false,
         u"Antalya",
         u"Türkiye",
         QDate(2026, 9, 21)},
        {EventKind::kongre,
         {2027, 9, 12},
         {2027, 9, 15},
         true,
         false,
         u"Kuala Lumpur",
         u"Malezya",
         std::nullopt},
    };
    // The bound of five holds because the ASSERT_EQ on the ids has already stopped the test for
    // any other number.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(s[i].id.toStdString());
        EXPECT_EQ(s[i].kind, rows[i].kind);
        EXPECT_EQ(s[i].start, rows[i].start);
        EXPECT_EQ(s[i].end, rows[i].end);
        EXPECT_EQ(s[i].international, rows[i].international);
        EXPECT_EQ(s[i].online, rows[i].online);
        EXPECT_EQ(s[i].city, QString::fromUtf16(rows[i].city));
        EXPECT_EQ(s[i].country, QString::fromUtf16(rows[i].country));
        EXPECT_EQ(s[i].verifiedAt, rows[i].verified);
        EXPECT_TRUE(s[i].url.isEmpty());                          // no vouched-for page address yet
        EXPECT_EQ(PharmaEvent::parseStrict(s[i].toMap()), s[i]);  // each passes its own reader
    }
    EXPECT_EQ(s[0].title, "CPHI Worldwide 2026 (Milano)");
    EXPECT_EQ(s[3].title, "12. Ulusal Hastane ve Kurum Eczacıları Kongresi (TÜKED 2027)");
    EXPECT_EQ(s[2].organizer,
              "Türk Farmasötik ve Medisinal Kimya Derneği; Erciyes Üniversitesi Eczacılık Fakültesi");
    EXPECT_TRUE(s[1].organizer.isEmpty());
    EXPECT_EQ(s[4].source, "FIP resmî sitesi (tarih arama özetinden)");
    EXPECT_TRUE(s[2].note.isEmpty());
    EXPECT_EQ(s[1].note, "Çevrimiçi (Zoom).");
}

TEST_F(EventsServiceTest, MergesShippedRemoteAndLocalById) {
    EXPECT_EQ(ids(service.all()), kShippedIds);

    // A local event with the id of a shipped one replaces it. The start is unchanged, so it keeps
    // its place at index 3 and the count stays at five.
    PharmaEvent tuked = EventsService::shipped()[3];
    tuked.title = "TÜKED (yerel)";
    service.saveLocal(tuked);
    QList<PharmaEvent> all = service.all();
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[3].title, "TÜKED (yerel)");
    EXPECT_EQ(service.localIds(), QSet<QString>{"tuked-2027"});
    // Deleting the local copy uncovers the shipped event again; it does not remove the event from
    // the calendar.
    service.deleteLocal("tuked-2027");
    EXPECT_EQ(service.all()[3].title, EventsService::shipped()[3].title);

    PharmaEvent remoteCphi = EventsService::shipped()[0];
    remoteCphi.title = "CPHI uzak";
    // Puts the remote list straight into its box. It wins over the shipped event until the local
    // copy saved below wins over both.
    meta().put("noticeEvents", json({remoteCphi}));
    EXPECT_EQ(service.all()[0].title, "CPHI uzak");
    PharmaEvent localCphi = remoteCphi;
    localCphi.title = "CPHI yerel";
    service.saveLocal(localCphi);
    all = service.all();
    EXPECT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].title, "CPHI yerel");
    // remote() still returns its event, although all() now shows the local one in its place.
    EXPECT_EQ(service.remote().size(), 1);
}

TEST_F(EventsServiceTest, SameStartOrdersByTitleCodeUnits) {
    // No shipped event starts on this day. The three are saved in an order other than the expected
    // one, and Ç (U+00C7) sorts after Z (U+005A), so Çanakkale comes last.
    const QDate day(2026, 12, 1);
    service.saveLocal(event("y1", "Çanakkale buluşması", day));
    service.saveLocal(event("y2", "Zirve", day));
    service.saveLocal(event("y3", "Ankara", day));
    QStringList titles;
    for (const PharmaEvent& e : service.all())
        if (e.start == day) titles << e.title;
    EXPECT_EQ(titles, (QStringList{"Ankara", "Zirve", "Çanakkale buluşması"}));
}

TEST_F(EventsServiceTest, LocalListIsCappedAtThreeHundred) {
    QList<PharmaEvent> stored;
    // Fills the list to its limit with y0 to y299, written directly into the box.
    for (int i = 0; i < 300; ++i) stored << event(QString("y%1").arg(i), "Etkinlik", QDate(2026, 11, 1));
    settings().put("events:local", json(stored));
    const QVariant before = settings().get("events:local");

    EXPECT_EQ(saveMessage(event("yeni", "Yeni", QDate(2026, 11, 2))),
              "En çok 300 yerel etkinlik tutulabilir.");
    // The refused save leaves the stored value exactly as it was.
    EXPECT_EQ(settings().get("events:local"), before);

    // y5 is already in the list, so this is a replacement and the limit does not apply: the old
    // entry goes, the new one is added at the end and the count stays at 300.
    EXPECT_EQ(saveMessage(event("y5", "Yeniden", QDate(2026, 11, 3))), "");
    const QList<PharmaEvent> local = service.local();
    ASSERT_EQ(local.size(), 300);
    EXPECT_EQ(local.last().id, "y5");
    EXPECT_EQ(local.last().title, "Yeniden");
}

TEST_F(EventsServiceTest, RefusedEventsAndUnreadableStoresLoseNothing) {
    PharmaEvent backwards = event("y1", "Ters", QDate(2026, 11, 2));
    backwards.end = QDate(2026, 11, 1);
    EXPECT_EQ(saveMessage(backwards), "bitiş tarihi başlangıçtan önce olamaz");
    // The check comes before any writing, so not even the key is created.
    EXPECT_FALSE(settings().containsKey("events:local"));

    // Invalid JSON reads as no local events and is never written over.
    settings().put("events:local", "{bozuk");
    // A remote list that breaks off is treated as empty and does not disturb the shipped events.
    meta().put("noticeEvents", "[1,");
    EXPECT_TRUE(service.local().isEmpty());
    EXPECT_EQ(ids(service.all()), kShippedIds);
    EXPECT_EQ(saveMessage(event("y2", "Yeni", QDate(2026, 11, 2))),
              "Yerel etkinlikler okunamadı; kayıt yapılmadı.");
    // Deleting refuses as well, since it too would have to rewrite the text it could not read.
    EXPECT_THROW(service.deleteLocal("y2"), EventFormatError);
    EXPECT_EQ(settings().get("events:local").toString(), "{bozuk");

    // Entries that do not read as events stay where they are.
    settings().put("events:local",
                   QString::fromUtf8(R"([{"id":"eski","title":"Eski","start":"2026-11-01","kind":"Seminer"},)"
                                     R"({"id":"y3","title":"Üç","start":"2026-11-03"},7])"));
    // Neither the entry with the kind "Seminer" nor the number 7 reads as an event, yet both must
    // outlive a save and a delete.
    service.saveLocal(event("y4", "Dört", QDate(2026, 11, 4)));
    service.deleteLocal("y3");
    // The old entry comes back with just the keys it had, in their order. The new one is written
    // with its fields filled in, apart from the verification date, which it does not have and gets
    // no key for.
    EXPECT_EQ(settings().get("events:local").toString(),
              QString::fromUtf8(
                  R"([{"id":"eski","title":"Eski","start":"2026-11-01","kind":"Seminer"},7,)"
                  R"({"id":"y4","title":"Dört","kind":"diger","start":"2026-11-04","end":"2026-11-04",)"
                  R"("international":false,"online":false,"country":"","city":"","organizer":"","url":"",)"
                  R"("source":"","note":""}])"));
    EXPECT_EQ(ids(service.local()), QStringList{"y4"});
}

TEST_F(EventsServiceTest, ClosedBoxesReadEmptyAndWriteNothing) {
    // With the boxes closed, the shipped events are all that is left, and a save is dropped
    // without an exception.
    BoxStore::closeAll();
    EXPECT_TRUE(service.local().isEmpty());
    EXPECT_TRUE(service.remote().isEmpty());
    EXPECT_EQ(ids(service.all()), kShippedIds);
    EXPECT_NO_THROW(service.saveLocal(event("y1", "Yeni", QDate(2026, 11, 1))));
}

}  // namespace
}  // namespace davo
