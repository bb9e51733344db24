// Features whose server address was never set say so and send nothing.
#include <gtest/gtest.h>

#include "agenda/duty_pharmacy.h"
#include "agenda/duty_pharmacy_service.h"
#include "agenda/news_service.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/http_fetch.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/remote_notice_service.h"
#include "datapacks/service_probes.h"
#include "support/loopback_http_server.h"
#include "support/recording_http_client.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

using namespace davo;
using namespace davo::testing;

namespace {

// Each test begins from the base class's set-up followed by restart(), and no test here writes a
// server address before its first call except the feed test, which stores the news search host
// itself.
struct UnsetHostsTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
    }
    // Runs the task to its end and hands back the text of the exception it ended with, or a null
    // string when it finished. Comparing that with a message therefore fails both for a task that
    // succeeds and for one that fails for another reason. The task's own result is dropped, and
    // something thrown that is not a std::exception passes through to the test.
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

TEST_F(UnsetHostsTest, DataPackManifestNoticesAndProbesAskNobody) {
    // Stands before the first service call, so the empty request list checked at the end covers
    // the whole test.
    RecordingHttpClients clients;
    DataPackService& packs = DataPackService::instance();
    EXPECT_EQ(packs.remoteManifestUrl(), "");
    EXPECT_EQ(failureOf(packs.fetchRemoteManifest(packs.remoteManifestUrl())), kServiceNotConfigured);
    EXPECT_EQ(failureOf(packs.checkRemoteUpdate(packs.remoteManifestUrl())), kServiceNotConfigured);
    // Not wrapped in failureOf: refreshing the notices has to finish without an exception even
    // though no address is set.
    runTask(RemoteNoticeService::instance().refresh());
    EXPECT_FALSE(packs.lastRemoteManifest());

    // The probes of services without a known address, the data host's among them.
    for (const ServiceProbe& probe : serviceProbes()) {
        if (probe.id != "davo" && probe.id != "eczaci-dergisi" && probe.id != "kayseri") continue;
        const ServiceResult result = runTask(probeService(probe));
        // A probe reports the unset address in its result instead of throwing, so the status and
        // the note are both compared.
        EXPECT_EQ(result.status, ServiceStatus::down) << probe.id.toStdString();
        EXPECT_EQ(result.note, kServiceNotConfigured) << probe.id.toStdString();
    }
    const DutyProvider* kayseri = dutyProviderFor(QStringLiteral("Kayseri"));
    ASSERT_TRUE(kayseri);
    EXPECT_EQ(failureOf(DutyPharmacyService::instance().load(*kayseri, true)), kServiceNotConfigured);
    EXPECT_EQ(clients.requests(), QStringList());
}

TEST_F(UnsetHostsTest, TheMagazineFeedSaysItIsNotConfiguredWhileTheOtherFeedIsRead) {
    LoopbackHttpServer news;
    news.on("/rss/search",
            LoopbackHttpServer::Reply::text("<rss version=\"2.0\"><channel><item><title>Eczacılık</title>"
                                            "<link>https://haber.ornek.org/1</link></item></channel></rss>"));
    // Stored before refresh() so that the service finds the loopback server's address in the
    // settings.
    storeSetting(settings_keys::kNewsSearchHost, news.base());
    RecordingHttpClients clients;
    const NewsRefreshResult errors = runTask(NewsService::instance().refresh());
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, "Eczacı Dergisi");
    EXPECT_EQ(errors[0].second, kServiceNotConfigured);
    // Only the news search, whose host is set, was asked.
    ASSERT_EQ(clients.requests().size(), 1);
    EXPECT_TRUE(clients.requests()[0].startsWith(news.base() + "/rss/search"));
}

}  // namespace
