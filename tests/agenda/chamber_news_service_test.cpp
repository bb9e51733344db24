/*
 * Checks how a chamber's news feed is found, stored and asked for again. The loader tries a fixed
 * row of paths below the website until one returns a readable feed, then keeps its address and
 * entries in the settings box. How long a stored copy stands in for new requests depends on
 * whether a feed was found, and a forced load ignores that. The tests count and order the requests
 * seen by the loopback server while moving the clock across these limits.
 */
#include "agenda/chamber_news_service.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "agenda_fixture.h"
#include "core/net/http_fetch.h"
#include "support/run_task.h"
#include "utils/clock.h"

namespace davo {
namespace {

using testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

QByteArray rss(int count, int firstNumber = 1) {
    QByteArray out = "<rss version=\"2.0\"><channel>";
    for (int i = firstNumber; i < firstNumber + count; ++i)
        out += "<item><title>Haber " + QByteArray::number(i) + "</title><link>https://oda.example/h/" +
               QByteArray::number(i) + "</link><pubDate>Wed, 30 Sep 2026 10:00:00 GMT</pubDate></item>";
    return out + "</channel></rss>";
}

struct ChamberNewsServiceTest : AgendaFixture {
    const QDateTime now{QDate(2026, 10, 1), QTime(12, 0)};
    Chamber chamber;
    void SetUp() override {
        AgendaFixture::SetUp();
        Clock::setNow(now);
        chamber.name = "Deneme Eczacı Odası";
        // The trailing slash is deliberate: the paths requested must not start with a double one.
        chamber.web = server->base() + "/";
    }
    ChamberNewsCache load(bool force = false) {
        return testing::runTask(ChamberNewsService::instance().load(chamber, force));
    }
    QStringList paths() const {
        QStringList out;
        for (const auto& r : server->requests()) out << QString::fromUtf8(r.path);
        return out;
    }
    int requestCount() const { return int(server->requests().size()); }
};

const QStringList kFivePaths{"/feed/", "/rss", "/rss.xml", "/feed.xml", "/atom.xml"};

TEST_F(ChamberNewsServiceTest, FeedFoundAtItsThirdPathIsStoredAndTriedFirstWhenOld) {
    server->on("/feed/", Reply::text("bakımda", 503));
    // Answered with success but not a feed, so the search has to look at the content and go on.
    server->on("/rss", Reply::text("<html><body>Ana sayfa</body>"));  // not a feed
    server->on("/rss.xml", Reply::text(rss(50)));
    const ChamberNewsCache first = load();
    EXPECT_EQ(paths(), QStringList({"/feed/", "/rss", "/rss.xml"}));
    EXPECT_EQ(first.feedUrl, server->url("/rss.xml"));
    // Only the first 20 entries are kept, both in the answer and in the stored copy.
    EXPECT_EQ(first.entries.size(), 20);  // of 50
    EXPECT_EQ(first.entries.first().title, "Haber 1");
    EXPECT_FALSE(first.error);
    const std::optional<ChamberNewsCache> stored = ChamberNewsService::instance().cached(chamber);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->entries.size(), 20);
    EXPECT_EQ(stored->fetchedAt, now);
    EXPECT_EQ(stored->entries[0].date, QDateTime(QDate(2026, 9, 30), QTime(10, 0), QTimeZone::utc()));

    // Fresh for six hours: no request.
    Clock::setNow(now.addSecs(6 * 3600 - 1));
    // One second before the six hours are over the stored copy still answers; at exactly six hours
    // it counts as old.
    load();
    EXPECT_EQ(requestCount(), 3);

    // Then the stored address first; when it fails it is tried again in its place.
    Clock::setNow(now.addSecs(6 * 3600));
    server->on("/rss.xml", Reply::text("yok", 404));
    const ChamberNewsCache later = load();
    // The stored address is asked first, then the whole row of paths, in which it comes up again:
    // six requests, none of which finds a feed.
    EXPECT_EQ(paths().mid(3),
              QStringList({"/rss.xml", "/feed/", "/rss", "/rss.xml", "/feed.xml", "/atom.xml"}));
    // The address that failed is forgotten, so a later load starts from the usual paths.
    EXPECT_FALSE(later.feedUrl);
    EXPECT_EQ(later.error, kNoChamberFeedMessage);
    EXPECT_EQ(later.entries.size(), 20);  // the earlier entries stay
}

TEST_F(ChamberNewsServiceTest, SiteWithoutFeedIsLeftAloneForThreeDaysUnlessForced) {
    const ChamberNewsCache result = load();
    EXPECT_EQ(paths(), kFivePaths);
    EXPECT_EQ(result.error, kNoChamberFeedMessage);
    EXPECT_TRUE(result.entries.isEmpty());
    // The failure itself is stored too; without that copy each load would ask the site again.
    ASSERT_TRUE(ChamberNewsService::instance().cached(chamber));

    Clock::setNow(now.addSecs(72 * 3600 - 1));
    EXPECT_EQ(load().error, kNoChamberFeedMessage);
    EXPECT_EQ(requestCount(), 5);
    load(true);
    EXPECT_EQ(requestCount(), 10);
    // This is past 72 hours from the first load but only two seconds after the forced one, so no
    // request shows that a forced load restarts the period.
    Clock::setNow(now.addSecs(72 * 3600 + 1));  // counted from the forced load
    load();
    EXPECT_EQ(requestCount(), 10);
}

TEST_F(ChamberNewsServiceTest, CandidatesIgnoreTrailingSlashesAndNeedAWebsite) {
    const QStringList expected{"https://oda.example/feed/", "https://oda.example/rss",
                               "https://oda.example/rss.xml", "https://oda.example/feed.xml",
                               "https://oda.example/atom.xml"};
    for (const QString& web : {QString("https://oda.example"), QString("https://oda.example/"),
                               QString(" https://oda.example/// ")})
        EXPECT_EQ(ChamberNewsService::feedCandidates(web), expected) << web.toStdString();
    EXPECT_TRUE(ChamberNewsService::feedCandidates("  ").isEmpty());

    // Without a website nothing is requested.
    chamber.web.clear();
    // The missing website gives the same message as a site without a feed.
    EXPECT_EQ(load().error, kNoChamberFeedMessage);
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(ChamberNewsServiceTest, UnreadableStoredCopiesCountAsOldOrAbsent) {
    server->on("/feed/", Reply::text(rss(2)));
    const QString key = ChamberNewsService::key(chamber);
    EXPECT_EQ(key, "chamberNews:Deneme Eczacı Odası");
    // The unreadable time becomes the epoch, so the copy can still be shown but counts as old and
    // is fetched again. The entry 3 is no object and is dropped.
    settings().put(
        key, QString(R"({"feedUrl":null,"fetchedAt":"dün","error":null,"entries":[{"title":"Eski"},3]})"));
    const std::optional<ChamberNewsCache> old = ChamberNewsService::instance().cached(chamber);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->fetchedAt.toMSecsSinceEpoch(), 0);
    ASSERT_EQ(old->entries.size(), 1);
    EXPECT_EQ(old->entries[0].title, "Eski");
    EXPECT_EQ(old->entries[0].link, "");
    EXPECT_FALSE(old->entries[0].date);
    EXPECT_EQ(load().entries.size(), 2);  // fetched again
    EXPECT_EQ(requestCount(), 1);

    // Broken JSON, a value that is no text and a list instead of an object all count as no stored
    // copy.
    for (const QVariant& bad : {QVariant("{bozuk"), QVariant(42), QVariant("[1,2]")}) {
        settings().put(key, bad);
        EXPECT_FALSE(ChamberNewsService::instance().cached(chamber)) << bad.toString().toStdString();
    }
}

TEST_F(ChamberNewsServiceTest, TimeOutsMoveOnAndOtherFailuresEndTheLoad) {
    QStringList asked;
    // Replaces the request itself, so failures can be chosen by address: a time-out and a broken
    // feed both lead on to the next path.
    ChamberNewsService::setTextGetterForTests([&](QString url) -> QCoro::Task<QString> {
        asked << url;
        if (url.endsWith("/feed/")) throw HttpFetchException(http_messages::kTimeout);
        if (url.endsWith("/rss")) co_return QString("<rss><channel><item><title>x");  // not well-formed
        co_return QString::fromUtf8(rss(1));
    });
    EXPECT_EQ(load().feedUrl, server->url("/rss.xml"));
    EXPECT_EQ(asked.size(), 3);

    ChamberNewsService::setTextGetterForTests([](QString) -> QCoro::Task<QString> {
        throw std::runtime_error("disk dolu");
        // Not reached, but co_return makes the lambda a coroutine, so the exception comes out when
        // the task is awaited and not from the call itself.
        co_return QString();
    });
    // Forced, because the fresh copy from the load above would otherwise answer without calling
    // the getter.
    EXPECT_THROW(load(true), std::runtime_error);
}

}  // namespace
}  // namespace davo
