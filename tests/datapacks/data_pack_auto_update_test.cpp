/*
 * Runs the automatic update policy against a local server that publishes packs and logs requests.
 * A test usually installs a first version directly, then calls offer(), which publishes another,
 * fetches the manifest and runs the policy; a growing request count means that a download was
 * tried. What the policy remembers lies partly in the updater instance and partly in the
 * data_pack_meta box, so a test can reset the instance to imitate a restart and see what persists.
 */
#include "datapacks/data_pack_auto_update.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/box_store.h"
#include "core/document_store.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/remote_notice_service.h"
#include "support/data_pack_host.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::testing::DataPackHost;
using davo::testing::runTask;

namespace {

struct AutoUpdateTest : TempDocumentsTest {
    DataPackHost host;
    // Metered by default, so the size rule applies unless a test changes this.
    ConnectionKind connection = ConnectionKind::metered;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        AssetBundle::setRoot(root.path());  // nothing shipped
        packs().setRemoteManifestUrl(host.manifestUrl());
        // The probe reads the member each time it is asked, so a test changes the connection by
        // assigning to it.
        updates().setConnectionProbe([this]() -> QCoro::Task<ConnectionKind> { co_return connection; });
    }
    void TearDown() override {
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    DataPackService& packs() { return DataPackService::instance(); }
    DataPackAutoUpdate& updates() { return DataPackAutoUpdate::instance(); }
    DataBox& meta() { return BoxStore::box("data_pack_meta"); }

    void installed(const QString& version) {
        // publish() runs while the arguments are evaluated, so the pack is on the server before
        // the download starts. The policy is bypassed here.
        runTask(packs().downloadAndInstall(host.manifestUrl(),
                                           host.publish(version, DataPackHost::pack(version))));
    }
    // Offers `version` (its declared size `bytes`) as the last fetched manifest and runs the policy;
    // answers whether its pack was downloaded.
    bool offer(const QString& version, qint64 bytes = 1000, bool failing = false) {
        host.publish(version, DataPackHost::pack(version, {"m1", "m-" + version}), {}, bytes);
        // Registered after publish(), so that the error answers in place of the pack.
        if (failing)
            host.server.on(QStringLiteral("/packs/%1.gz").arg(version).toUtf8(),
                           davo::testing::LoopbackHttpServer::Reply::text("x", 500));
        runTask(packs().fetchRemoteManifest(host.manifestUrl()));
        // Counted after the manifest fetch, so only requests made by the policy matter. A download
        // answered with 500 still counts as true.
        const int before = host.server.requests().size();
        runTask(updates().run());
        return host.server.requests().size() > before;
    }
};

TEST_F(AutoUpdateTest, NothingBeforeAFirstPack) {
    // Neither connection nor size stands in the way here; only the missing first pack does.
    connection = ConnectionKind::unmetered;
    EXPECT_FALSE(offer("v2"));
    EXPECT_FALSE(packs().installedVersion());
}

TEST_F(AutoUpdateTest, SizeRuleOnAMeteredConnection) {
    installed("v1");
    EXPECT_TRUE(offer("v2", 2097152));  // exactly 2 MiB: installed without asking
    EXPECT_EQ(packs().installedVersion(), "v2");

    QSignalSpy spy(&updates(), &DataPackAutoUpdate::changed);
    // One byte above 2 * 1024 * 1024 = 2097152, so the version waits for consent.
    EXPECT_FALSE(offer("v3", 2097153));
    ASSERT_TRUE(updates().pending());
    EXPECT_EQ(updates().pending()->version, "v3");
    EXPECT_EQ(updates().pending()->sizeBytes, 2097153);
    EXPECT_GE(spy.count(), 1);

    EXPECT_TRUE(runTask(updates().installPending()));
    EXPECT_EQ(packs().installedVersion(), "v3");
    EXPECT_FALSE(updates().pending());
    // The pending offer was used up by the install, so a second call has nothing to do.
    EXPECT_FALSE(runTask(updates().installPending()));

    // Unmetered: any size at once.
    connection = ConnectionKind::unmetered;
    EXPECT_TRUE(offer("v4", 50000000));
    EXPECT_EQ(packs().installedVersion(), "v4");
}

TEST_F(AutoUpdateTest, EachVersionAtMostOnceADay) {
    ScopedClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    installed("v1");
    EXPECT_TRUE(offer("v2", 1000, true));  // the attempt fails
    EXPECT_EQ(packs().installedVersion(), "v1");
    EXPECT_EQ(meta().get("autoUpdateAttemptVersion").toString(), "v2");
    DataPackAutoUpdate::resetForTests();  // a restart
    updates().setConnectionProbe([this]() -> QCoro::Task<ConnectionKind> { co_return connection; });
    // 23 hours after the failed attempt v2 is still held back, though the updater was reset: the
    // attempt is recorded in the box.
    Clock::advance(23 * 3600 * 1000);
    EXPECT_FALSE(offer("v2"));
    EXPECT_TRUE(offer("v3"));  // a newer version is tried at once
    EXPECT_EQ(packs().installedVersion(), "v3");
    Clock::advance(24 * 3600 * 1000);
    EXPECT_FALSE(offer("v3"));  // not newer any more
}

TEST_F(AutoUpdateTest, SkippedVersionIsNotOfferedAgain) {
    installed("v1");
    EXPECT_FALSE(offer("v2", 5000000));
    ASSERT_TRUE(updates().pending());
    runTask(updates().skipPending());
    EXPECT_FALSE(updates().pending());
    EXPECT_EQ(meta().get("autoUpdateSkippedVersion").toString(), "v2");
    DataPackAutoUpdate::resetForTests();
    updates().setConnectionProbe([this]() -> QCoro::Task<ConnectionKind> { co_return connection; });
    // offer() is false both for a skipped version and for one awaiting consent; pending() tells
    // the two apart.
    EXPECT_FALSE(offer("v2", 5000000));
    EXPECT_FALSE(updates().pending());
    EXPECT_FALSE(offer("v3", 5000000));
    ASSERT_TRUE(updates().pending());
    EXPECT_EQ(updates().pending()->version, "v3");
}

TEST_F(AutoUpdateTest, SwitchOffAndPublishers) {
    installed("v1");
    EXPECT_FALSE(offer("v2", 5000000));
    ASSERT_TRUE(updates().pending());
    runTask(updates().setEnabled(false));
    EXPECT_FALSE(updates().enabled());
    EXPECT_FALSE(updates().pending());
    EXPECT_FALSE(runTask(updates().installPending()));
    // Unmetered, v3 would install at once, so the refusals below come from the switch and then
    // from the publisher check. Neither uses up the day's attempt, since v3 goes through at the
    // end.
    connection = ConnectionKind::unmetered;
    EXPECT_FALSE(offer("v3"));
    runTask(updates().setEnabled(true));
    updates().setPublisherCheck([] { return true; });
    EXPECT_FALSE(offer("v3"));
    updates().setPublisherCheck([] { return false; });
    EXPECT_TRUE(offer("v3"));
}

TEST_F(AutoUpdateTest, AnotherJobBlocksTheAutomaticInstall) {
    installed("v1");
    connection = ConnectionKind::unmetered;
    // The guard must stay in scope, because the job lasts as long as it lives.
    const auto guard = packs().beginJob();
    EXPECT_FALSE(offer("v2"));
    EXPECT_EQ(packs().installedVersion(), "v1");
    // Being turned away must not leave the updater marked as busy.
    EXPECT_FALSE(updates().isBusy());
}

}  // namespace
