/*
 * Runs the recall watcher against a scripted page getter, a settable clock and a recording
 * notifier. The fixture tests set the page to be served, move the clock, run a look, and then read
 * the outcome from the returned list, the recorded notifications and the "recall:" keys in the
 * settings box. Those keys carry state from one look to the next, so the order of looks within a
 * test matters. So does the clock, because a look within three hours of a successful one makes no
 * request.
 */
#include "agenda/recall_watcher.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "agenda/announcement_service.h"
#include "agenda_fixture.h"
#include "core/net/http_fetch.h"
#include "support/run_task.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"

namespace davo {
namespace {

// A recall page with cards for the given numbers, in that order: link "/d/<n>", title "Geri çekme <n>".
QString page(const QList<int>& numbers) {
    QString html = "<html>";
    for (int n : numbers)
        html +=
            QString(
                R"(<a href="/d/%1" class="announcement-v2-card"><h2 class="announcement-v2-title">Geri çekme %1</h2></a>)")
                .arg(n);
    return html + "</html>";
}

// Both ends are included: range(1, 30) gives 30 numbers, and a start above the end gives an empty
// list.
QList<int> range(int from, int to) {
    QList<int> out;
    for (int i = from; i <= to; ++i) out << i;
    return out;
}

struct RecallWatcherTest : AgendaFixture {
    std::shared_ptr<RecordingDesktopNotifier> notifier = std::make_shared<RecordingDesktopNotifier>();
    QDateTime now{QDate(2026, 10, 1), QTime(9, 0)};
    QString served;
    bool fail = false;
    int requests = 0;

    void SetUp() override {
        AgendaFixture::SetUp();
        DesktopNotifier::setInstance(notifier);
        Clock::setNow(now);
        // The getter reads served and fail at the time of each request, so a test can change them
        // between two looks.
        AnnouncementService::setPageGetterForTests([this](QString url) -> QCoro::Task<QString> {
            ++requests;
            EXPECT_TRUE(url.endsWith("/duyuru?aramaTipi=geriCekme"));
            if (fail) throw HttpFetchException("Sunucu 503 döndürdü.", 503);
            co_return served;
        });
    }
    QList<Announcement> look() { return testing::runTask(RecallWatcher::instance().check()); }
    // Moves the fixture's own time and the shared clock together; later(180) adds 10800 seconds,
    // exactly three hours.
    void later(int minutes) {
        now = now.addSecs(minutes * 60);
        Clock::setNow(now);
    }
    QStringList seenLinks() {
        QStringList out;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(settings().get("recall:seen").toString().toUtf8()).array())
            out << v.toString();
        return out;
    }
    // The page holds relative links such as "/d/31", while the watcher stores them resolved
    // against the test server's address.
    QString link(int n) { return server->url(QString("/d/%1").arg(n)); }
};

TEST_F(RecallWatcherTest, FirstLookTakesNoteThenNewRecallsNotify) {
    served = page(range(1, 30));
    // With no stored list the 30 links only become the baseline; otherwise a first run would
    // announce every recall already on the page.
    EXPECT_TRUE(look().isEmpty());
    EXPECT_EQ(seenLinks().size(), 30);
    EXPECT_EQ(settings().get("recall:at").toString(), "2026-10-01T09:00:00.000");
    EXPECT_FALSE(settings().containsKey(QString("recall:unread")));
    EXPECT_TRUE(notifier->shown.isEmpty());

    // Two new ones at the top of the page: one notification each, in page order.
    later(180);
    served = page(QList<int>{31, 32} + range(1, 30));
    const QList<Announcement> two = look();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(RecallWatcher::instance().unreadCount(), 2);
    ASSERT_EQ(notifier->shown.size(), 2);
    EXPECT_EQ(notifier->shown[0].title, "TİTCK geri çekme duyurusu");
    EXPECT_EQ(notifier->shown[0].body, "Geri çekme 31");
    EXPECT_EQ(notifier->shown[0].id, RecallWatcher::notificationId(link(31)));
    EXPECT_GE(notifier->shown[0].id, 0);
    EXPECT_EQ(notifier->shown[1].body, "Geri çekme 32");
    // New links go after the 30 old ones, although their cards stand at the top of the page.
    EXPECT_EQ(seenLinks().mid(30), QStringList({link(31), link(32)}));

    // Five new ones: a single summary with the first two titles.
    later(180);
    served = page(range(33, 37) + range(1, 32));
    EXPECT_EQ(look().size(), 5);
    // Two single notifications from before plus one summary make three; the unread count still
    // grows by all five, from 2 to 7.
    ASSERT_EQ(notifier->shown.size(), 3);
    EXPECT_EQ(notifier->shown[2].id, 1380270913);
    EXPECT_EQ(notifier->shown[2].title, "TİTCK: 5 yeni geri çekme duyurusu");
    EXPECT_EQ(notifier->shown[2].body, "Geri çekme 33 · Geri çekme 34");
    EXPECT_EQ(RecallWatcher::instance().unreadCount(), 7);

    RecallWatcher::instance().markRead();
    EXPECT_EQ(RecallWatcher::instance().unreadCount(), 0);
}

TEST_F(RecallWatcherTest, KeepsTheLast400Links) {
    served = page(range(1, 390));
    look();
    later(180);
    served = page(range(391, 405));
    // 390 + 15 = 405 links, five over the limit, so links 1 to 5 fall off the front and 6 becomes
    // the first.
    EXPECT_EQ(look().size(), 15);
    const QStringList seen = seenLinks();
    ASSERT_EQ(seen.size(), 400);
    EXPECT_EQ(seen.first(), link(6));
    EXPECT_EQ(seen.last(), link(405));
    // A forgotten link on the page again is new.
    later(180);
    served = page({1});
    EXPECT_EQ(look().size(), 1);
}

TEST_F(RecallWatcherTest, LooksOnlyWhenAllowedAndWritesNothingOnFailure) {
    served = page({1});
    RecallWatcher::instance().setEnabled(false);
    EXPECT_TRUE(look().isEmpty());
    EXPECT_EQ(requests, 0);
    RecallWatcher::instance().setEnabled(true);

    fail = true;
    EXPECT_TRUE(look().isEmpty());
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(settings().containsKey(QString("recall:seen")));
    EXPECT_FALSE(settings().containsKey(QString("recall:at")));

    // The clock has not moved since the failure. The next look still makes a request, because a
    // failed one leaves no time behind.
    fail = false;
    look();
    EXPECT_EQ(requests, 2);
    later(179);  // 2 h 59 min
    look();
    EXPECT_EQ(requests, 2);
    later(1);  // exactly 3 hours
    look();
    EXPECT_EQ(requests, 3);
}

TEST_F(RecallWatcherTest, AStoredTimeInTheFutureCountsAsAbsent) {
    served = page({1});
    // Taken at face value, a time two days ahead would hold back every look until three hours
    // after it.
    settings().put(QString("recall:at"), now.addDays(2).toString(Qt::ISODate));
    EXPECT_FALSE(RecallWatcher::lastCheck());
    look();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(RecallWatcher::lastCheck(), now);
}

TEST_F(RecallWatcherTest, UnreadableSeenListStillCountsAsBaseline) {
    // The key exists, though its text is not JSON, so this is not a first look: both links count
    // as new and are announced.
    settings().put(QString("recall:seen"), QString("{bozuk"));
    served = page({1, 2});
    EXPECT_EQ(look().size(), 2);
    EXPECT_EQ(notifier->shown.size(), 2);
}

TEST_F(RecallWatcherTest, NothingWithoutTheSettingsBox) {
    // With the box closed nothing could be remembered, so the look ends before any request and the
    // getters return their defaults.
    BoxStore::closeAll();
    EXPECT_TRUE(look().isEmpty());
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(RecallWatcher::instance().unreadCount(), 0);
    EXPECT_TRUE(RecallWatcher::instance().isEnabled());
}

TEST(RecallWatcherIdTest, SameLinkSameIdWithin31Bits) {
    const int id = RecallWatcher::notificationId("https://www.titck.gov.tr/duyuru/1");
    EXPECT_EQ(id, RecallWatcher::notificationId("https://www.titck.gov.tr/duyuru/1"));
    EXPECT_NE(id, RecallWatcher::notificationId("https://www.titck.gov.tr/duyuru/2"));
    EXPECT_GE(id, 0);
}

}  // namespace
}  // namespace davo
