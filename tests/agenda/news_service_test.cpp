/*
 * Runs NewsService against a local HTTP server and a fixed clock, and checks which headlines a
 * refresh keeps, how it reports failures and when the result grows stale. A refreshing test first
 * sets the server's replies, then runs refresh, then reads the stored items. "/feed" serves the
 * built-in magazine source and "/rss/search" the Google one. The service keeps its state in the
 * settings under "news:sources", "news:items" and "news:at", which some tests write or inspect
 * directly.
 */
#include "agenda/news_service.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include "agenda_fixture.h"
#include "support/run_task.h"
#include "utils/clock.h"

namespace davo {
namespace {

using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// A feed entry as the server sends it, before the service makes a NewsItem of it.
struct Item {
    QString title;
    QString link;
    QString date;  // RFC 822, or empty
};

// Texts go in without XML escaping, so titles and links given here must not contain & or <. An
// empty date leaves out pubDate altogether, which makes the entry undated. An empty list still
// gives a valid feed.
QByteArray rss(const QList<Item>& items) {
    QString out = "<rss version=\"2.0\"><channel>";
    for (const Item& i : items) {
        out += "<item><title>" + i.title + "</title><link>" + i.link + "</link>";
        if (!i.date.isEmpty()) out += "<pubDate>" + i.date + "</pubDate>";
        out += "</item>";
    }
    return (out + "</channel></rss>").toUtf8();
}

// The clock is set after the base fixture's own setup, so this is the time in force. Age and
// staleness are measured from it, and tests move it to let time pass.
struct NewsServiceTest : AgendaFixture {
    const QDateTime now{QDate(2026, 10, 1), QTime(12, 0)};
    void SetUp() override {
        AgendaFixture::SetUp();
        Clock::setNow(now);
    }
    // Waits for the refresh to finish. The result holds a pair of source name and message for each
    // failed source and is empty when none failed.
    NewsRefreshResult refresh() { return testing::runTask(NewsService::instance().refresh()); }
    QStringList titles() {
        QStringList out;
        for (const NewsItem& i : NewsService::instance().items()) out << i.title;
        return out;
    }
};

TEST_F(NewsServiceTest, OneFailedSourceKeepsTheOthersHeadlines) {
    server->on("/feed",
               Reply::text(rss({{"Dergi haberi", "https://dergi.example/1", "Wed, 30 Sep 2026 10:00:00 GMT"},
                                {"Ortak bağlantı", "https://ortak.example/x", ""}})));
    server->on("/rss/search", Reply::text("bakımda", 503));
    const NewsRefreshResult errors = refresh();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, "Google Haberler (eczacılık)");
    EXPECT_EQ(errors[0].second, "Sunucu 503 döndürdü.");
    // Newest first: the undated one counts from its fetch time (now).
    EXPECT_EQ(titles(), QStringList({"Ortak bağlantı", "Dergi haberi"}));
    // One source that answered is enough to record the time of the refresh.
    EXPECT_EQ(NewsService::lastRefresh(), now);
    EXPECT_FALSE(NewsService::instance().isStale());
    const NewsItem first = NewsService::instance().items()[0];
    EXPECT_EQ(first.source, "Eczacı Dergisi");
    EXPECT_EQ(first.sourceId, "eczacidergisi");
    // The id is made from the link alone, so the same article keeps its id when its title changes.
    EXPECT_EQ(first.id, NewsItem::idFor("https://ortak.example/x"));
    EXPECT_EQ(first.id.size(), 16);
    // The Google query goes out as written.
    bool searched = false;
    // The path lacks the query and the target includes it. The flag is needed because the loop
    // would also pass if no search request had been sent.
    for (const auto& r : server->requests())
        if (r.path == "/rss/search") {
            searched = true;
            EXPECT_TRUE(r.target.contains("q=eczac%C4%B1+OR+") && r.target.endsWith("&ceid=TR:tr"));
        }
    EXPECT_TRUE(searched);

    // The limit itself still counts as fresh: 30 minutes pass, one second more does not.
    Clock::setNow(now.addSecs(30 * 60));
    EXPECT_FALSE(NewsService::instance().isStale());
    Clock::setNow(now.addSecs(30 * 60 + 1));
    EXPECT_TRUE(NewsService::instance().isStale());
}

// Nine entries come in and three stay. Three duty lists fall out whatever their case or Turkish
// letters, one entry is 122 days old, and two are repeats.
TEST_F(NewsServiceTest, FiltersDutyRepeatsAndAge) {
    server->on("/feed", Reply::text(rss({
                            {"Nöbetçi eczaneler", "https://a.example/1", ""},
                            {"NÖBETÇİ ECZANE LİSTESİ", "https://a.example/2", ""},
                            {"nobetci eczane", "https://a.example/3", ""},
                            {"Aynı bağlantı", "https://ortak.example/x", ""},
                            {"Eski haber", "https://a.example/4", "Mon, 01 Jun 2026 10:00:00 GMT"},
                            {"Zam geldi", "https://a.example/5", ""},
                        })));
    // A repeat is known by its link or by its title without regard to case; one of the two
    // suffices. The source read first keeps the headline, here the magazine.
    server->on("/rss/search", Reply::text(rss({
                                  {"Başka başlık", "https://ortak.example/x", ""},
                                  {"ZAM GELDİ", "https://b.example/6", ""},
                                  {"Google haberi", "https://b.example/7", ""},
                              })));
    EXPECT_TRUE(refresh().isEmpty());
    const QList<NewsItem> items = NewsService::instance().items();
    QStringList got;
    for (const NewsItem& i : items) got << i.title + "|" + i.sourceId;
    // The undated headlines share one fetch time, so they are sorted by text here to make the
    // comparison independent of their order.
    got.sort();
    EXPECT_EQ(got, QStringList({"Aynı bağlantı|eczacidergisi", "Google haberi|gnews-eczaci",
                                "Zam geldi|eczacidergisi"}));

    // An undated headline leaves 60 days after it was first fetched; fetchedAt never moves.
    Clock::setNow(now.addDays(59));
    refresh();
    EXPECT_EQ(NewsService::instance().items().size(), 3);
    EXPECT_EQ(NewsService::instance().items()[0].fetchedAt, now);
    // At exactly 60 days the headlines go, although the feed still offers them. A repeated fetch
    // does not make them new again.
    Clock::setNow(now.addDays(60));
    refresh();
    EXPECT_TRUE(NewsService::instance().items().isEmpty());
}

// The entries lie one minute apart, the oldest about five hours back, so the age rule removes none
// and only the cap is at work. Entries 0 to 299 remain.
TEST_F(NewsServiceTest, KeepsThe300Newest) {
    QList<Item> many;
    for (int i = 0; i < 320; ++i)
        many << Item{QString("Haber %1").arg(i), QString("https://a.example/%1").arg(i),
                     now.addSecs(-60 * i).toUTC().toString("ddd, dd MMM yyyy HH:mm:ss 'GMT'")};
    server->on("/feed", Reply::text(rss(many)));
    server->on("/rss/search", Reply::text(rss({})));
    refresh();
    const QList<NewsItem> items = NewsService::instance().items();
    ASSERT_EQ(items.size(), 300);
    EXPECT_EQ(items.first().title, "Haber 0");
    EXPECT_EQ(items.last().title, "Haber 299");
}

TEST_F(NewsServiceTest, AllFailedWritesNothingAndSwitchesApply) {
    settings().put(QString("news:sources"), QString(R"([{"id":"gnews-eczaci","builtin":true,"enabled":false},
                               {"id":"oda","name":"Oda","url":"%1"},
                               {"id":"bos","name":"Boş","url":""}, 5,
                               {"id":"kapali","name":"Kapalı","url":"https://x.example","enabled":false}])")
                                                .arg(server->url("/oda.xml")));
    // Two built-in sources come first, then "oda" and "kapali". The entry without an address and
    // the bare number are dropped. The magazine is not in the stored list and still appears, and
    // "oda" is fetched although it has no "enabled" key.
    const QList<NewsSource> sources = NewsService::instance().sources();
    ASSERT_EQ(sources.size(), 4);
    EXPECT_FALSE(sources[1].enabled);
    EXPECT_EQ(sources[2].name, "Oda");
    EXPECT_FALSE(sources[3].enabled);

    // An answer with status 200 also counts as failed when its XML is unfinished.
    server->on("/feed", Reply::text("<rss><channel>", 200));
    server->on("/oda.xml", Reply::text("yok", 404));
    const NewsRefreshResult errors = refresh();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], qMakePair(QString("Eczacı Dergisi"), QString("Akış geçerli XML değil.")));
    EXPECT_EQ(errors[1], qMakePair(QString("Oda"), QString("Sunucu 404 döndürdü.")));
    // Without a single success neither the list nor the time is stored, so a failed attempt does
    // not pass for a refresh.
    EXPECT_FALSE(settings().containsKey(QString("news:items")));
    EXPECT_FALSE(settings().containsKey(QString("news:at")));
    for (const auto& r : server->requests()) EXPECT_NE(r.path, "/rss/search");

    // No enabled source at all: no error, nothing written.
    settings().put(QString("news:sources"), QString(R"([{"id":"gnews-eczaci","builtin":true,"enabled":false},
        {"id":"eczacidergisi","builtin":true,"enabled":false}])"));
    EXPECT_TRUE(refresh().isEmpty());
    EXPECT_FALSE(settings().containsKey(QString("news:at")));
}

// Broken JSON leads to no error: the items read as empty and the sources fall back to the two
// built-in ones.
TEST_F(NewsServiceTest, StoredListsThatCannotBeReadCountAsAbsent) {
    settings().put(QString("news:items"), QString("{bozuk"));
    settings().put(QString("news:sources"), QString("[bozuk"));
    EXPECT_TRUE(NewsService::instance().items().isEmpty());
    EXPECT_EQ(NewsService::instance().sources().size(), 2);
    // The first entry lacks fetchedAt and the second has no title, so both are dropped. In the
    // third only the optional date is bad, and it alone is lost.
    settings().put(QString("news:items"), QString(R"([{"title":"t","link":"l"},
        {"title":null,"link":"l","fetchedAt":"2026-10-01T10:00:00"},
        {"title":"ok","link":"l","fetchedAt":"2026-10-01T10:00:00","date":"bozuk"}])"));
    const QList<NewsItem> items = NewsService::instance().items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].date);
    NewsItem item = items[0];
    // Given in UTC, while the clock uses local time. QDateTime compares instants, so the check
    // holds even if the map form brings the date back in another zone.
    item.date = QDateTime(QDate(2026, 9, 30), QTime(21, 30), QTimeZone::utc());
    const std::optional<NewsItem> back = NewsItem::tryFrom(item.toMap());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, item.date);
    EXPECT_EQ(back->fetchedAt, item.fetchedAt);
}

}  // namespace
}  // namespace davo
