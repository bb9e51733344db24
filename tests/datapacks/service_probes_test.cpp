/*
 * Checks the table of outside services, the rule that turns an answer into a status, and the full
 * probe run over HTTP. The table tests need no stored settings, while the fixture tests redirect a
 * probe to a loopback server through settings and look it up again afterwards. A probe fetches its
 * url, and the body and elapsed time then decide between ok and degraded; an HTTP error or a
 * missing host gives down. Fetches are also expected in the network log.
 */
#include "datapacks/service_probes.h"

#include <gtest/gtest.h>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/net/net_log.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using Reply = LoopbackHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

struct ServiceProbesTest : TempDocumentsTest {
    LoopbackHttpServer server;

    // The log box receives the probe entries and the settings box holds the host overrides, so
    // both must be open before a probe runs.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        BoxStore::openBox("net_log");
        BoxStore::openBox("be_settings");
    }
    // Stores a host override under the prefix plus the probe id. The value ends in a slash, yet
    // the server is asked for /kurlar/today.xml, so joining host and path must not double the
    // slash. The temporary key lives until the end of the statement, which keeps constData() valid
    // for the call.
    void pointAtServer(const QString& probeId) {
        storeSetting((QByteArray(settings_keys::kProbeHostPrefix) + probeId.toUtf8()).constData(),
                     server.base() + "/");
    }
    // Searches a newly fetched table, so call it after changing a setting that affects the
    // address. An unknown id records a failure and returns an empty probe, and the test goes on.
    ServiceProbe probe(const QString& id) {
        for (const ServiceProbe& p : serviceProbes())
            if (p.id == id) return p;
        ADD_FAILURE() << id.toStdString();
        return {};
    }
};

}  // namespace

// Rows are matched to probes by index, so the order of the table is part of what is checked.
TEST(ServiceProbeTable, EightServicesInOrderWithTheirPathsAndChecks) {
    struct Row {
        QString name, usage, path;
        QString passing;  // a body the check accepts
        QString failing;  // one it refuses
    };
    const QList<Row> rows{
        {"TCMB döviz kuru", "Yatırımlarım · döviz ve altın fiyatı", "/kurlar/today.xml",
         "<Currency Kod=\"USD\"><ForexSelling>1</ForexSelling>", "<Currency Kod=\"USD\">"},
        {"Yahoo Finance", "Yatırımlarım · hisse, fon ve ons altın",
         "/v8/finance/chart/GC=F?interval=1d&range=1d", "{\"regularMarketPrice\":1}", "{\"chart\":null}"},
        {"Danıştay Karar Arama", "Eczacı Davaları · yeni karar taraması", "/", "x", ""},
        {"TİTCK", "Geri çekme duyuruları ve kılavuz bağlantıları", "/", "x", ""},
        {"Eczacı Dergisi", "Eczacılık Haberleri", "/feed/", "x", ""},
        {"İzmir açık veri", "Nöbetçi Eczaneler (İzmir)", "/api/ibb/nobetcieczaneler", "x", ""},
        {"Kayseri açık veri", "Nöbetçi Eczaneler (Kayseri)", "/api/kbb/eczane", "x", ""},
        {"DAVO veri sunucusu", "Veri paketi güncellemesi, uzak duyurular ve etkinlikler", "/manifest.json",
         "{\"version\":\"1.0\"}", "{\"versiyon\":1}"},
    };
    const QList<ServiceProbe> probes = serviceProbes();
    ASSERT_EQ(probes.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const ServiceProbe& p = probes[i];
        EXPECT_EQ(p.name, rows[i].name);
        EXPECT_EQ(p.usage, rows[i].usage);
        // The host part can be absent, so the comparison covers the path and query alone.
        EXPECT_TRUE(p.url.endsWith(rows[i].path)) << p.url.toStdString();
        // A probe without its own check accepts a body that is not empty. That is why "x" passes
        // and "" fails for the plain sites.
        const auto passes = [&](const QString& body) { return p.check ? p.check(body) : !body.isEmpty(); };
        EXPECT_TRUE(passes(rows[i].passing)) << i;
        EXPECT_FALSE(passes(rows[i].failing)) << i;
    }
    // Every address that has a default is https.
    for (const ServiceProbe& p : probes) {
        if (p.url.startsWith('/')) continue;  // no default host
        EXPECT_TRUE(p.url.startsWith("https://")) << p.url.toStdString();
    }
}

// The limit is inclusive: 5000000 microseconds is exactly five seconds and passes, while 5001000
// is one millisecond over and counts as slow. The result keeps the measured time.
TEST(ServiceProbeJudge, FiveSecondsIsStillOk) {
    const ServiceProbe site{"x", "Site", "", "https://ornek.org/", nullptr};
    const ServiceResult onTime = judgeProbeAnswer(site, "gövde", 5000000us);
    EXPECT_EQ(onTime.status, ServiceStatus::ok);
    EXPECT_TRUE(onTime.note.isEmpty());
    const ServiceResult slow = judgeProbeAnswer(site, "gövde", 5001000us);
    EXPECT_EQ(slow.status, ServiceStatus::degraded);
    EXPECT_EQ(slow.note, "Yanıt verdi ama yavaş.");
    EXPECT_EQ(slow.elapsed, 5001000us);
    // A wrong body is a format problem however fast it came.
    const ServiceResult empty = judgeProbeAnswer(site, "", 1000us);
    EXPECT_EQ(empty.status, ServiceStatus::degraded);
    EXPECT_EQ(empty.note, "Yanıt geldi ama beklenen içerik yok — biçim değişmiş olabilir.");
}

TEST_F(ServiceProbesTest, ProbesGoThroughTheFetchRoutineAndItsLog) {
    pointAtServer("tcmb");
    // A maintenance page sent with status 200 counts as an answer, but it lacks the rate fields.
    // The service is therefore degraded and not down.
    server.on("/kurlar/today.xml", Reply::text("<html>Bakım çalışması</html>", 200, "text/html"));
    ServiceResult html = runTask(probeService(probe("tcmb")));
    EXPECT_EQ(html.status, ServiceStatus::degraded);
    EXPECT_EQ(html.note, "Yanıt geldi ama beklenen içerik yok — biçim değişmiş olabilir.");

    server.on("/kurlar/today.xml", Reply::text("bakımda", 503));
    // An HTTP error gives down, and its status code goes into the note.
    const ServiceResult down = runTask(probeService(probe("tcmb")));
    EXPECT_EQ(down.status, ServiceStatus::down);
    EXPECT_EQ(down.note, "Sunucu 503 döndürdü.");

    server.on("/kurlar/today.xml", Reply::text("<Currency><ForexSelling>38,1</ForexSelling></Currency>"));
    const ServiceResult ok = runTask(probeService(probe("tcmb")));
    EXPECT_EQ(ok.status, ServiceStatus::ok);
    EXPECT_GT(ok.elapsed.count(), 0);

    const QList<NetLogEntry> all = NetLog::instance().all();
    // The html, 503 and good answers each leave one entry, so failed probes are logged as well.
    ASSERT_EQ(all.size(), 3);
    for (const NetLogEntry& e : all) EXPECT_EQ(e.job, "dış kaynak");
}

TEST_F(ServiceProbesTest, TheDataHostProbeFollowsTheDataPackSetting) {
    // Without a host the url is the bare path, and probing it reports the missing setting as the
    // reason for being down.
    EXPECT_EQ(probe("davo").url, "/manifest.json");  // no data host named yet
    const ServiceResult unset = runTask(probeService(probe("davo")));
    EXPECT_EQ(unset.status, ServiceStatus::down);
    EXPECT_EQ(unset.note, kServiceNotConfigured);

    // This probe takes its host from the data pack's own setting and not from a key with the probe
    // prefix. It is looked up again so that the new host is used.
    storeSetting(settings_keys::kDataHost, server.base());
    server.on("/manifest.json", Reply::text(R"({"version":"2026.03.01"})", 200, "application/json"));
    EXPECT_EQ(runTask(probeService(probe("davo"))).status, ServiceStatus::ok);
}
