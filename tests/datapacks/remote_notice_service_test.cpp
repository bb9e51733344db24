/*
 * Drives the process-wide notice service against a local HTTP host and a stored cache, then reads
 * the result back through its getters. The tests share state through the data_pack_meta box: some
 * write the cached JSON or version keys there directly, others let refresh() fetch a manifest and
 * fill the same keys. The getters work out notices, program hints and the offered pack version
 * from that box and from the clock, so the boxes must be open before the service is used. The
 * changed signal is counted to show when listeners are told.
 */
#include "datapacks/remote_notice_service.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/box_store.h"
#include "core/net/pack_json.h"
#include "core/settings_keys.h"
#include "datapacks/data_pack_service.h"
#include "support/data_pack_host.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"

using namespace davo;
using davo::testing::DataPackHost;
using davo::testing::runTask;

namespace {

struct RemoteNoticeServiceTest : TempDocumentsTest {
    DataPackHost host;

    // The manifest address lives in a singleton, so it is set again for each test to the address
    // of that test's own host.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("data_pack_meta");
        BoxStore::openBox("net_log");
        BoxStore::openBox("be_settings");
        DataPackService::instance().setRemoteManifestUrl(host.manifestUrl());
    }
    RemoteNoticeService& notices() { return RemoteNoticeService::instance(); }
    DataBox& meta() { return BoxStore::box("data_pack_meta"); }
    // An empty date or until leaves the member out of the JSON altogether, so notice("n", {},
    // "2026-05-10") has an end day but no date.
    static QString notice(const QString& id, const QString& date = {}, const QString& until = {}) {
        QString s = QStringLiteral(R"({"id":"%1","title":"Başlık %1","text":"Metin %1")").arg(id);
        if (!date.isEmpty()) s += QStringLiteral(R"(,"date":"%1")").arg(date);
        if (!until.isEmpty()) s += QStringLiteral(R"(,"until":"%1")").arg(until);
        return s + "}";
    }
    // Stores the list as one JSON array text, the form in which the service reads it back.
    void cache(const QStringList& items) { meta().put("noticeCache", "[" + items.join(',') + "]"); }
    QStringList ids() {
        QStringList out;
        for (const auto& n : notices().notices()) out << n.id;
        return out;
    }
};

// At most three notices are shown. The three dated ones come as March, February, January and leave
// no room for u1 and u2. With one dated notice, d1 moves ahead of u1, and the undated ones fill
// the rest in cache order.
TEST_F(RemoteNoticeServiceTest, ThreeNoticesDatedNewestFirst) {
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(12, 0)));
    cache({notice("u1"), notice("d1", "2026-01-01"), notice("u2"), notice("d2", "2026-03-01"),
           notice("d3", "2026-02-01")});
    EXPECT_EQ(ids(), (QStringList{"d2", "d3", "d1"}));
    cache({notice("u1"), notice("d1", "2026-01-01"), notice("u2")});
    EXPECT_EQ(ids(), (QStringList{"d1", "u1", "u2"}));
    // A cache that does not parse counts as an empty list and not as an error.
    meta().put("noticeCache", "not json");
    EXPECT_TRUE(ids().isEmpty());
}

TEST_F(RemoteNoticeServiceTest, UntilDayLastsToMidnight) {
    cache({notice("n", {}, "2026-05-10")});
    {
        // The end day is included up to its last second. The block ends this clock before the next
        // one is set to midnight, one second later.
        ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(23, 59, 59)));
        EXPECT_EQ(ids(), QStringList{"n"});
    }
    ScopedClock clock(QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    EXPECT_TRUE(ids().isEmpty());
}

TEST_F(RemoteNoticeServiceTest, DismissalsAreKeptOnceAndAtMost200) {
    cache({notice("a"), notice("b")});
    QSignalSpy spy(&notices(), &RemoteNoticeService::changed);
    runTask(notices().dismiss("a"));
    // A second dismissal of the same id adds no second entry, yet it still emits changed, hence
    // the signal count of 2.
    runTask(notices().dismiss("a"));
    EXPECT_EQ(meta().get("noticeDismissed").toStringList(), QStringList{"a"});
    EXPECT_EQ(ids(), QStringList{"b"});
    EXPECT_EQ(spy.count(), 2);
    // "a" plus x0 to x199 makes 201 entries, one over the limit. The oldest drops out, so notice
    // "a" is shown again at the end.
    for (int i = 0; i < 200; ++i) runTask(notices().dismiss(QString("x%1").arg(i)));
    const QStringList kept = meta().get("noticeDismissed").toStringList();
    EXPECT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), "x0");  // "a" was the oldest of 201
    EXPECT_EQ(ids(), (QStringList{"a", "b"}));
}

TEST_F(RemoteNoticeServiceTest, RefreshWritesTheCacheAndAFailureKeepsIt) {
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    // The last argument is raw JSON spliced into the manifest object, which is why it starts with
    // a comma. Version 99.0.0 is meant to be ahead of the running program, and a minimum of 98.0.0
    // makes that program unsupported.
    host.publish(
        "v2", DataPackHost::pack("v2"), {}, -1,
        R"(,"announcements":[{"id":"n1","title":"T","text":"X"}],"events":[{"id":"e1","title":"E","start":"2026-10-06"}],)"
        R"("appVersion":"99.0.0","minAppVersion":"98.0.0","appUrl":"https://example.org/indir")");
    QSignalSpy spy(&notices(), &RemoteNoticeService::changed);
    runTask(notices().refresh());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(ids(), QStringList{"n1"});
    EXPECT_EQ(notices().remoteVersion(), "v2");
    EXPECT_TRUE(meta().get("noticeEvents").toString().contains("e1"));
    // Exact equality holds because the scoped clock stands still until it is advanced below.
    EXPECT_EQ(notices().checkedAt(), Clock::now());
    ASSERT_TRUE(notices().appUpdate());
    EXPECT_TRUE(notices().appUpdate()->unsupported);
    EXPECT_EQ(notices().appUpdate()->latestVersion, "99.0.0");
    EXPECT_EQ(notices().appUpdate()->url, "https://example.org/indir");
    EXPECT_TRUE(DataPackService::instance().lastRemoteManifest());
    // No pack installed: nothing is offered whatever the manifest says.
    EXPECT_FALSE(notices().availableVersion());
    // An offer needs an installed version that differs from the published one: v1 against v2 gives
    // v2, while v2 against v2 gives nothing.
    meta().put("installedVersion", "v1");
    EXPECT_EQ(notices().availableVersion(), "v2");
    meta().put("installedVersion", "v2");
    EXPECT_FALSE(notices().availableVersion());
    // An unfinished install counts every offer as newer.
    meta().remove("installedVersion");
    // With installedVersion removed, this mark is what tells an interrupted install from no pack
    // at all, the case above that offered nothing.
    meta().put("installIncomplete", "x");
    EXPECT_EQ(notices().availableVersion(), "v2");

    // A failed refresh keeps everything, also the time of the last good one.
    const QDateTime checked = *notices().checkedAt();
    // Moves the time on, so that a check time overwritten by the failed refresh would differ from
    // the saved one.
    Clock::advance(60000);
    host.server.on("/manifest.json", davo::testing::LoopbackHttpServer::Reply::text("x", 500));
    runTask(notices().refresh());
    // Listeners hear of the failed refresh too, although the stored data stays as it was.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(notices().checkedAt(), checked);
    EXPECT_EQ(ids(), QStringList{"n1"});

    // A manifest without program versions clears the hints.
    host.publish("v3", DataPackHost::pack("v3"));
    // The absent members must remove the stored keys, or the hint from v2 would go on showing.
    runTask(notices().refresh());
    EXPECT_FALSE(meta().containsKey("noticeAppVersion"));
    EXPECT_FALSE(meta().containsKey("noticeMinAppVersion"));
    EXPECT_FALSE(meta().containsKey("noticeAppUrl"));
    EXPECT_FALSE(notices().appUpdate());
}

TEST_F(RemoteNoticeServiceTest, UnsupportedHintWithoutAVersion) {
    // The minimum version alone is enough for a hint, which then has no latest version to name. A
    // minimum of 0.0.1 is already met and gives no hint.
    meta().put("noticeMinAppVersion", "98.0.0");
    ASSERT_TRUE(notices().appUpdate());
    EXPECT_TRUE(notices().appUpdate()->unsupported);
    EXPECT_FALSE(notices().appUpdate()->latestVersion);
    meta().put("noticeMinAppVersion", "0.0.1");
    EXPECT_FALSE(notices().appUpdate());
}

TEST_F(RemoteNoticeServiceTest, ClosedBoxMeansNothing) {
    // With the boxes closed, refresh() must return without asking the host, as the empty request
    // list at the end shows.
    BoxStore::closeAll();
    runTask(notices().refresh());
    EXPECT_TRUE(notices().notices().isEmpty());
    EXPECT_FALSE(notices().appUpdate());
    EXPECT_FALSE(notices().checkedAt());
    EXPECT_TRUE(host.server.requests().isEmpty());
}

}  // namespace
