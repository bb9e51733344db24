/*
 * Checks how an announcements page is turned into records, and how the loading service falls back
 * to its stored copy. The first tests call the page reader, the recall check and the map
 * conversion directly. The load tests run the service's task to its end against a loopback server
 * or a replaced getter, with the copy kept in the settings box under a key for each kind. Steps
 * inside a load test build on each other, since the copy written by a successful load is what the
 * later failing loads return.
 */
#include "agenda/titck_feed.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "agenda/announcement_service.h"
#include "agenda_fixture.h"
#include "core/net/http_fetch.h"
#include "support/run_task.h"
#include "utils/clock.h"

namespace davo {
namespace {

using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// An announcements page as the agency lays it out, with the cases the reader must get right.
const char kPage[] = R"(<html><body>
<!-- a card -->
<a data-x="1" href="/duyuru/geri-cekme-1?a=1&amp;b=2" class="announcement-v2-card" id="c1">
  <h2 class="announcement-v2-title">  Parti <b>geri</b> çekme &amp;lt; A &amp;amp; B </h2>
  <span class="anno-badge anno-badge-date">Yayın: 05.03.2024</span>
  <span class="anno-badge anno-badge-unit">İlaç <!-- gizli --> Denetim</span>
  <span class="anno-badge anno-badge-tag">GERİ ÇEKME</span>
  <span class="anno-badge anno-badge-tag">  </span>
  <span class="anno-badge anno-badge-tag">Beşeri&nbsp;İlaç</span>
  <div class="announcement-v2-desc">Kısa &quot;özet&quot; &#039;metni&#39;</div>
</a>
<a href="ftp://ftp.example.org/x" class="announcement-v2-card"><h2 class="announcement-v2-title">FTP</h2></a>
<a href="/duyuru/baska" class="announcement-v2-other"><h2 class="announcement-v2-title">Kartsız</h2></a>
<a href="https://other.example.org/d/2" class="announcement-v2-card">
  <h2 class="announcement-v2-title">Önemli duyuru</h2>
  <span class="anno-badge-date">5.3.2024</span>
  <span class="anno-badge-tag">Ürün Blokajı</span>
</a>
<a href="/duyuru/bos" class="announcement-v2-card"><h2 class="announcement-v2-title"> <i></i> </h2></a>
<a href="/duyuru/3" class="announcement-v2-card"><h2 class="announcement-v2-title">Sade</h2>
  <span class="anno-badge-tag">Duyuru geri  ÇEKME kararı</span></a>
<a href="/duyuru/4" class="announcement-v2-card"><h2 class="announcement-v2-title">Geri çekme başlıkta</h2>
  <div class="announcement-v2-desc">geri çekme özette</div></a>
</body></html>)";

TEST(TitckFeedTest, ReadsTheCardsOfThePage) {
    const QList<Announcement> items =
        parseAnnouncements(QString::fromUtf8(kPage), "https://www.titck.gov.tr/duyuru");
    // Of the seven links on the page three are dropped: the ftp address, the one with another
    // class, and the one whose title is blank once its tags are removed.
    ASSERT_EQ(items.size(), 4);

    const Announcement& a = items[0];
    // The relative link takes the host of the page address, and "&amp;" inside the attribute is
    // decoded to "&".
    EXPECT_EQ(a.url, "https://www.titck.gov.tr/duyuru/geri-cekme-1?a=1&b=2");
    // Each entity once, in order: "&amp;lt;" ends as "<", "&amp;amp;" as "&amp;".
    EXPECT_EQ(a.title, "Parti geri çekme < A &amp; B");
    // The date is picked out of "Yayın: 05.03.2024" despite the word before it, and stands for
    // midnight.
    EXPECT_EQ(a.date, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The HTML comment inside the badge vanishes and the blanks around it collapse to one.
    EXPECT_EQ(a.unit, "İlaç Denetim");
    // The blank tag is left out, and the non-breaking space in the last one becomes an ordinary
    // space.
    EXPECT_EQ(a.tags, QStringList({"GERİ ÇEKME", "Beşeri İlaç"}));
    EXPECT_EQ(a.summary, "Kısa \"özet\" 'metni'");
    EXPECT_TRUE(a.isRecall());

    EXPECT_EQ(items[1].url, "https://other.example.org/d/2");
    EXPECT_FALSE(items[1].date);       // one-digit day and month
    EXPECT_TRUE(items[1].isRecall());  // "Blokajı"
    EXPECT_EQ(items[2].title, "Sade");
    EXPECT_TRUE(items[2].isRecall());   // other words around, any case, blanks collapsed
    EXPECT_FALSE(items[3].isRecall());  // title and summary are never looked at
    EXPECT_TRUE(parseAnnouncements("<html>hiç kart yok</html>", "https://www.titck.gov.tr/duyuru").isEmpty());
}

TEST(TitckFeedTest, RecallTagsIgnoreLetterCase) {
    // Unicode's default lower-casing turns "İ" into an "i" followed by a combining dot, so "GERİ"
    // would not match "geri" without Turkish rules.
    for (const char* tag : {"GERİ ÇEKME", "Geri Çekme", "ilaç geri çekme duyurusu", "BLOKAJ"}) {
        Announcement a;
        a.tags = {QString::fromUtf8(tag)};
        EXPECT_TRUE(a.isRecall()) << tag;
    }
}

TEST(TitckFeedTest, MapRoundTripAndBadMaps) {
    Announcement a;
    a.url = "https://x.example/1";
    a.title = "Başlık";
    a.date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    a.tags = {"GERİ ÇEKME"};
    const std::optional<Announcement> back = Announcement::fromMap(a.toMap());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, a.date);
    EXPECT_EQ(back->tags, a.tags);
    // A url of the wrong type rejects the whole map, and so does a single tag that is not text.
    EXPECT_FALSE(Announcement::fromMap({{"url", 3}, {"title", "t"}}));
    EXPECT_FALSE(Announcement::fromMap({{"url", "u"}, {"title", "t"}, {"tags", QVariantList{1}}}));
    // An unreadable date is milder than a bad url or tag: the record survives and merely has no
    // date.
    const std::optional<Announcement> minimal =
        Announcement::fromMap({{"url", "u"}, {"title", "t"}, {"date", "dün"}});
    ASSERT_TRUE(minimal);
    EXPECT_FALSE(minimal->date);
}

struct AnnouncementLoadTest : AgendaFixture {
    const QDateTime now{QDate(2024, 3, 5), QTime(10, 30)};
    void SetUp() override {
        AgendaFixture::SetUp();
        Clock::setNow(now);
    }
    // Blocks until the service's task has finished, so tests can check the result on the next
    // line.
    AnnouncementResult load(AnnouncementKind kind) {
        return testing::runTask(AnnouncementService::instance().load(kind));
    }
};

TEST_F(AnnouncementLoadTest, StoresTheListAndFallsBackToItWithTheFailure) {
    server->on("/duyuru", Reply::text(kPage, 200, "text/html; charset=utf-8"));
    const AnnouncementResult fresh = load(AnnouncementKind::recall);
    EXPECT_FALSE(fresh.error);
    EXPECT_FALSE(fresh.fromCache);
    ASSERT_EQ(fresh.items.size(), 4);
    EXPECT_EQ(fresh.at, now);
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0].target, "/duyuru?aramaTipi=geriCekme");
    EXPECT_EQ(server->requests()[0].header("User-Agent"), "Mozilla/5.0 (DAVO)");
    // Relative links resolve against the configured host.
    EXPECT_EQ(fresh.items[0].url, server->url("/duyuru/geri-cekme-1?a=1&b=2"));

    // The clock moves one day so that a copy wrongly rewritten by a failed load would show up as 6
    // March instead of 5 March.
    Clock::setNow(now.addDays(1));
    server->on("/duyuru", Reply::text("sunucu hatası", 500));
    const AnnouncementResult failed = load(AnnouncementKind::recall);
    EXPECT_EQ(failed.error, "Sunucu 500 döndürdü.");
    EXPECT_TRUE(failed.fromCache);
    EXPECT_EQ(failed.at, now);
    EXPECT_EQ(failed.items.size(), 4);

    // A successful answer without a single card counts as a failure. Taken as an empty list, it
    // would replace the good copy.
    server->on("/duyuru", Reply::text("<html>yeni tasarım</html>"));
    const AnnouncementResult changed = load(AnnouncementKind::recall);
    EXPECT_EQ(changed.error, kPageStructureMessage);
    EXPECT_TRUE(changed.fromCache);
    EXPECT_EQ(changed.at, now);  // nothing written by a failed load

    // Without a copy of the kind: the failure alone.
    const AnnouncementResult none = load(AnnouncementKind::important);
    // The stored recall copy is not offered for another kind, so this load has only its error to
    // return.
    EXPECT_EQ(none.error, kPageStructureMessage);
    EXPECT_FALSE(none.fromCache);
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_FALSE(none.at);
    EXPECT_FALSE(AnnouncementService::instance().cached(AnnouncementKind::important));
}

TEST_F(AnnouncementLoadTest, AllHasNoQueryAndACopyWithoutAtIsIgnored) {
    server->on("/duyuru", Reply::text(kPage));
    EXPECT_FALSE(load(AnnouncementKind::all).error);
    EXPECT_EQ(server->requests().last().target, "/duyuru");

    const QString key = MurvAnnouncementCache::keyFor(AnnouncementKind::important);
    // The item itself is complete, so the missing "at" is the sole reason for ignoring this copy.
    QVariantMap item{{"url", "https://x.example/1"}, {"title", "Eski"}};
    settings().put(
        key,
        QString(
            QJsonDocument(QJsonObject{{"items", QJsonArray{QJsonObject::fromVariantMap(item)}}}).toJson()));
    EXPECT_FALSE(AnnouncementService::instance().cached(AnnouncementKind::important));
    // Three ways to be unusable: not JSON, an array where an object is expected, and an item whose
    // url is a number. That one bad item discards the whole copy.
    for (const char* bad :
         {"{bozuk", "[]", R"({"at":"2024-03-01T10:00:00","items":[{"url":1,"title":"t"}]})"}) {
        settings().put(key, QString::fromUtf8(bad));
        EXPECT_FALSE(AnnouncementService::instance().cached(AnnouncementKind::important)) << bad;
    }
    // The same layout with a proper url is accepted, which shows that the rejections above came
    // from the defects and not from the key or the form.
    settings().put(
        key, QString(R"({"at":"2024-03-01T10:00:00","items":[{"url":"https://x.example/1","title":"t"}]})"));
    const std::optional<AnnouncementResult> copy =
        AnnouncementService::instance().cached(AnnouncementKind::important);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->fromCache);
    EXPECT_EQ(copy->at, QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
}

TEST_F(AnnouncementLoadTest, ATimeOutOfTheFetcherIsTheFailure) {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then kept in the task and surfaces when the service awaits it, not at the call.
    AnnouncementService::setPageGetterForTests([](QString) -> QCoro::Task<QString> {
        throw HttpFetchException(http_messages::kTimeout);
        co_return QString();
    });
    const AnnouncementResult r = load(AnnouncementKind::recall);
    EXPECT_EQ(r.error, http_messages::kTimeout);
    // The replaced getter stands in for the whole HTTP step, so the loopback server sees nothing.
    EXPECT_TRUE(server->requests().isEmpty());
}

}  // namespace
}  // namespace davo
