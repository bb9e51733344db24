/*
 * Runs the data pack service against a loopback HTTP server and a temporary documents folder, from
 * fetching a manifest to the records an install leaves behind. A manifest comes from the server or
 * is published and handed straight to the install. The pack then goes through a temporary file and
 * a size and digest check before an installer reads its chunks, and the installed version is
 * recorded in the data_pack_meta box. The service, the boxes, the network log and the asset root
 * are process-wide, so the fixture resets what it changes around each test. Tests build states
 * such as an interrupted install by writing to the boxes directly.
 */
#include "datapacks/data_pack_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/net/net_log.h"
#include "core/ordered_record.h"
#include "core/settings_keys.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_writer.h"
#include "datapacks/pack_digest.h"
#include "drugs/paid_drug_repository.h"
#include "support/data_pack_host.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::testing::DataPackHost;
using davo::testing::runTask;
using Reply = davo::testing::LoopbackHttpServer::Reply;

namespace {

// Gives each test its own documents folder, shipped-assets folder and server. The server is held
// by pointer so that it can be created after the base set-up and destroyed before the base
// tear-down.
struct DataPackServiceTest : TempDocumentsTest {
    QTemporaryDir assets;
    std::unique_ptr<DataPackHost> host;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        AssetBundle::setRoot(assets.path());  // nothing shipped unless a test puts it there
        host = std::make_unique<DataPackHost>();
    }
    void TearDown() override {
        host.reset();
        // The asset root is static and outlives the fixture, so it must stop pointing at the
        // temporary folder, which is deleted along with the fixture.
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    DataPackService& service() { return DataPackService::instance(); }
    DataBox& meta() { return BoxStore::box("data_pack_meta"); }
    // Has to name the very file the service writes; with another name, the checks that nothing is
    // left behind would pass without testing anything.
    QString tempFile() const { return AppFolders::temporary() + "/davo_data_pack_download.gz"; }

    // The failure text of a task, "" when it succeeded.
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        // The task is consumed and its result dropped, so this suits calls whose outcome is judged
        // by the error or by stored state. Only exceptions derived from std::exception are turned
        // into text.
        try {
            runTask(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // Downloads `file` of the host with the expected size and digest, answering the bytes read.
    QByteArray download(const QString& file, qint64 bytes, const QString& sha,
                        QList<std::optional<double>>* progress = nullptr) {
        // The callbacks capture this local by reference, which holds because runTask returns only
        // once the task has finished.
        QByteArray read;
        runTask(service().downloadThen(
            host->manifestUrl(), file, bytes, sha,
            [progress](const QString& label, std::optional<double> f) {
                EXPECT_EQ(label, "İndiriliyor");
                if (progress) progress->append(f);
            },
            [&read](ByteChunkSource chunks) -> QCoro::Task<DataPackInstallSummary> {
                while (const auto c = chunks()) read += *c;
                // An empty summary stands for a successful install: this helper exercises the
                // download and its checks without touching the database. The loop above drains the
                // source until it answers no chunk.
                co_return DataPackInstallSummary{};
            }));
        return read;
    }
    void shipPack(const QByteArray& gz, const QString& manifest) {
        // The assertions below end only this helper, not the calling test, so a failed write shows
        // up as a recorded failure while the test goes on.
        QDir().mkpath(assets.path() + "/assets/data");
        QFile p(assets.path() + "/assets/data/davo_data_pack.ndjson.gz");
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write(gz);
        p.close();
        QFile m(assets.path() + "/assets/data/manifest.json");
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(manifest.toUtf8());
    }
};

TEST_F(DataPackServiceTest, ManifestLimitIsCountedInCharactersAndLogged) {
    // The last accepted length and the first refused one, 64 * 1024 and one more.
    for (const qint64 length : {qint64(65536), qint64(65537)}) {
        SCOPED_TRACE(length);
        QString text = DataPackHost::manifestJson("v1", "p.gz", 0, QString(64, 'a'));
        // Pads with spaces just after the opening brace. JSON ignores white space there, so the
        // manifest stays valid and length is the only difference between the two rounds.
        text.insert(1, QString(length - text.size(), ' '));
        ASSERT_EQ(text.size(), length);
        host->server.on("/manifest.json", Reply::text(text.toUtf8(), 200, "application/json"));
        const QString error = failureOf(service().fetchRemoteManifest(host->manifestUrl()));
        // The newest entry belongs to the fetch just made. An oversized manifest is logged with
        // status 200 as well as an error, because the server answered properly and the refusal
        // came from this side.
        const NetLogEntry last = NetLog::instance().all().last();
        EXPECT_EQ(last.job, "veri paketi manifesti");
        EXPECT_EQ(last.status, 200);
        if (length == 65536) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(last.bytes, 65536);
            ASSERT_TRUE(service().lastRemoteManifest());
            EXPECT_EQ(service().lastRemoteManifest()->version, "v1");
        } else {
            EXPECT_EQ(error, "Manifest beklenenden büyük.");
            EXPECT_EQ(last.error, "Manifest beklenenden büyük.");
        }
    }
}

TEST_F(DataPackServiceTest, ManifestFailuresAndTheSignatureSeam) {
    // A bad address fails before anything is logged.
    EXPECT_EQ(failureOf(service().fetchRemoteManifest("ftp://x/manifest.json")),
              "Adres geçerli bir http(s) adresi olmalı.");
    EXPECT_EQ(failureOf(service().fetchRemoteManifest("http://example.com/manifest.json")),
              "Veri paketi adresi https olmalı.");
    EXPECT_TRUE(NetLog::instance().all().isEmpty());

    host->server.on("/missing.json", Reply::text("yok", 404));
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->server.url("/missing.json"))),
              "Sunucu 404 döndürdü.");
    EXPECT_EQ(NetLog::instance().all().last().status, 404);

    // A redirect is followed only to an address a pack could come from.
    host->server.on("/to-plain", Reply::redirect("http://example.com/manifest.json"));
    // The address rule is applied again to the redirect's target. Otherwise an accepted address
    // could lead on to a plain http host that would be refused if given directly.
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->server.url("/to-plain"))),
              "Veri paketi adresi https olmalı.");
    host->publish("v3", DataPackHost::pack("v3"));
    host->server.on("/moved", Reply::redirect(host->manifestUrl().toUtf8()));
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->server.url("/moved"))), "");

    // The signature check sees the text after the size check and before the parser.
    DataPackService::resetForTests();  // no manifest kept
    QString seen;
    // The check is a callback that refuses by throwing, and its message reaches the caller
    // unchanged. It records the text first so the test can see what it was given.
    service().setManifestSignatureCheck([&seen](const QString& text) {
        seen = text;
        throw DataPackFormatError("İmza tutmuyor.");
    });
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->manifestUrl())), "İmza tutmuyor.");
    EXPECT_TRUE(seen.contains("\"v3\""));
    // Holds only because of the reset above: the redirected fetch had already stored the v3
    // manifest.
    EXPECT_FALSE(service().lastRemoteManifest());
    host->server.on("/not-json", Reply::text("{", 200));
    // The text is not valid JSON, yet the signature error wins, which shows that the parser has
    // not run. With the check removed below, the same address gives the parser's error.
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->server.url("/not-json"))), "İmza tutmuyor.");
    service().setManifestSignatureCheck({});
    EXPECT_EQ(failureOf(service().fetchRemoteManifest(host->server.url("/not-json"))),
              "Manifest geçerli JSON değil.");
}

TEST_F(DataPackServiceTest, SizeLimitIsTenPercentRoundedUp) {
    struct Case {
        qint64 expected;
        qint64 served;
        bool passes;
    };
    // The limit behaves like expected * 1.1 in doubles, rounded up. For 1000 that is exactly 1100.
    // For 100 the product lands slightly above 110 and rounds up to 111, so 111 bytes pass and 112
    // do not. Integer arithmetic would give 110 and break the third case.
    for (const Case c :
         {Case{1000, 1100, true}, Case{1000, 1101, false}, Case{100, 111, true}, Case{100, 112, false}}) {
        SCOPED_TRACE(QString("%1/%2").arg(c.expected).arg(c.served).toStdString());
        const QByteArray body(c.served, 'z');
        // The body arrives in two pieces, so the size has to be added up across reads.
        host->server.on("/f.gz", Reply{200, {}, {body.left(50), body.mid(50)}, 0, 5});
        // The digest is that of the body actually served, so size is the only possible ground for
        // a refusal.
        const QString sha = dataPackSha256(body);
        QString error;
        QByteArray read;
        try {
            read = download("f.gz", c.expected, sha);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (c.passes) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(read, body);
        } else {
            EXPECT_EQ(error, "İndirilen paket beklenenden büyük; indirme kesildi, paket kurulmadı.");
        }
        // Checked after both outcomes: the temporary file goes away whether the pack was used or
        // the download was cut off.
        EXPECT_FALSE(QFile::exists(tempFile()));
    }
}

TEST_F(DataPackServiceTest, DigestProgressAndTheTemporaryFile) {
    const QByteArray body(4000, 'q');
    // The gap is wide enough that a busy machine still reads the first piece on its own.
    host->server.on("/f.gz", Reply{200, {}, {body.left(1000), body.mid(1000)}, 0, 300});
    // An upper-case digest matches; without a size the progress follows the announced length.
    QList<std::optional<double>> progress;
    // An expected size of 0 means unknown, so progress is measured against the 4000 bytes the
    // server announces. The first piece is 1000 bytes, hence at most 0.25 in the first report; it
    // may be less if that piece is read in parts.
    EXPECT_EQ(download("f.gz", 0, dataPackSha256(body).toUpper(), &progress), body);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_GT(*progress.first(), 0.0);
    EXPECT_LE(*progress.first(), 0.25);
    EXPECT_DOUBLE_EQ(*progress.last(), 1.0);
    EXPECT_FALSE(QFile::exists(tempFile()));

    EXPECT_EQ(failureOf(service().downloadThen(host->manifestUrl(), "f.gz", 4000, QString(64, '0'), {},
                                               [](ByteChunkSource) -> QCoro::Task<DataPackInstallSummary> {
                                                   // The digest is compared before the installer
                                                   // callback is called, so reaching this line means
                                                   // unverified data was handed over.
                                                   ADD_FAILURE() << "installed a pack with the wrong digest";
                                                   co_return DataPackInstallSummary{};
                                               })),
              "İndirilen paketin sağlama toplamı tutmuyor; paket kurulmadı.");
    EXPECT_FALSE(QFile::exists(tempFile()));
    EXPECT_EQ(failureOf(service().downloadThen(
                  host->manifestUrl(), "none.gz", 4000, QString(64, '0'), {},
                  [](ByteChunkSource) -> QCoro::Task<DataPackInstallSummary> { co_return {}; })),
              "Sunucu 404 döndürdü.");
    EXPECT_FALSE(QFile::exists(tempFile()));
    // A plain-http pack on another host is refused before any request.
    const int before = host->server.requests().size();
    EXPECT_EQ(failureOf(service().downloadThen(
                  host->manifestUrl(), "http://example.com/p.gz", 1, QString(64, '0'), {},
                  [](ByteChunkSource) -> QCoro::Task<DataPackInstallSummary> { co_return {}; })),
              "Veri paketi adresi https olmalı.");
    EXPECT_EQ(host->server.requests().size(), before);
}

TEST_F(DataPackServiceTest, TemporaryFileErrorsHideTheHomeFolder) {
    // HOME is pointed at the test's own folder so that the temporary file lies beneath it and the
    // message has something to shorten to ~.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", root.path().toUtf8());
    // Opening a path that is a directory for writing fails whatever the user's permissions, which
    // makes the error reliable.
    QDir().mkpath(tempFile());  // a folder where the file belongs
    host->server.on("/f.gz", Reply::text("abc"));
    const QString error = failureOf(
        service().downloadThen(host->manifestUrl(), "f.gz", 3, dataPackSha256("abc"), {},
                               [](ByteChunkSource) -> QCoro::Task<DataPackInstallSummary> { co_return {}; }));
    // Put back before the checks, since the environment is shared with the tests that follow in
    // this process.
    qputenv("HOME", home);
    EXPECT_TRUE(error.startsWith("Geçici dosya açılamadı (~/")) << error.toStdString();
    EXPECT_FALSE(error.contains(root.path()));
}

TEST_F(DataPackServiceTest, InstallRecordsComeOnlyAfterSuccessAndDrugsAreReloaded) {
    const QByteArray v1 = DataPackHost::pack("v1", {"m1"}, {"2000000000008"});
    // The publish call is an argument and so completes first: the server already offers the pack
    // when the install starts.
    runTask(service().downloadAndInstall(host->manifestUrl(), host->publish("v1", v1)));
    EXPECT_EQ(service().installedVersion(), "v1");
    EXPECT_EQ(service().installedSource(), "remote");
    EXPECT_TRUE(service().installedAt());
    EXPECT_FALSE(service().installIncomplete());
    ASSERT_EQ(PaidDrugRepository::instance().drugs().size(), 1);
    EXPECT_EQ(PaidDrugRepository::instance().drugs().first().barcode, "2000000000008");
    EXPECT_FALSE(BoxStore::isBoxOpen("paid_drugs"));  // served from memory again

    // A pack that breaks after its first records: the error is told and the previously installed
    // pack goes back in whole.
    DataPackWriter broken("v2");
    // One valid record comes before the broken line, so the failure strikes when the installer may
    // already have written something. That makes the later check for m9 a test of the rollback and
    // not just of the parser.
    broken.menu(DataPackHost::menu("m9"));
    broken.rawLine("not json");
    runTask(service().fetchRemoteManifest(host->manifestUrl()));
    EXPECT_NE(
        failureOf(service().downloadAndInstall(host->manifestUrl(), host->publish("v2", broken.gzip()))), "");
    // The version, the marker, the menus and the drugs must all be back at v1. A rollback that
    // restored the records but left the marker set would trigger another install at the next
    // start.
    EXPECT_EQ(service().installedVersion(), "v1");
    EXPECT_FALSE(service().installIncomplete());
    EXPECT_FALSE(MainBoxes::menu().containsKey("m9"));
    EXPECT_EQ(PaidDrugRepository::instance().drugs().size(), 1);

    // A failed install must not block the next one. The drug count going from one to two also
    // shows that the repository's copy in memory was reloaded.
    const QByteArray v3 = DataPackHost::pack("v3", {"m1", "m3"}, {"2000000000015", "2000000000022"});
    runTask(service().downloadAndInstall(host->manifestUrl(), host->publish("v3", v3)));
    EXPECT_EQ(service().installedVersion(), "v3");
    EXPECT_FALSE(service().installIncomplete());
    EXPECT_EQ(PaidDrugRepository::instance().drugs().size(), 2);
    EXPECT_TRUE(MainBoxes::menu().containsKey("m3"));
}

TEST_F(DataPackServiceTest, DeltaFirstAndTheFullPackWhenTheDeltaFails) {
    runTask(service().downloadAndInstall(host->manifestUrl(),
                                         host->publish("v1", DataPackHost::pack("v1", {"m1"}))));
    const QByteArray full = DataPackHost::pack("v2", {"m1", "m2"});
    struct Case {
        const char* name;
        QByteArray delta;
        bool badDigest;
        bool fullExpected;
    };
    const QByteArray good = DataPackHost::delta("v1", "v2", {"m2"}, 2);
    // This delta says it leads to v9 while the manifest offers it for v2, so its bytes and digest
    // are right and only its own header gives it away.
    const QByteArray other = DataPackHost::delta("v1", "v9", {"m2"}, 2);
    // In all three cases the install ends at v2 with m2 present; what differs is whether the full
    // pack had to be fetched too.
    for (const Case& c : {Case{"good delta", good, false, false}, Case{"bad digest", good, true, true},
                          Case{"wrong version", other, false, true}}) {
        SCOPED_TRACE(c.name);
        // Back to v1 each time.
        runTask(service().downloadAndInstall(host->manifestUrl(),
                                             host->publish("v1", DataPackHost::pack("v1", {"m1"}))));
        DataPackManifest m = host->publish("v2", full, {{"v1", c.delta, c.badDigest}});
        // Taken after the return to v1, so that only the requests of the install under test are
        // compared. The manifest is passed in directly and causes no request of its own.
        const int before = host->server.requests().size();
        runTask(service().downloadAndInstall(host->manifestUrl(), m));
        QStringList paths;
        for (const auto& r : host->server.requests().mid(before)) paths << QString::fromUtf8(r.path);
        // Order matters here: the delta is tried first, and the full pack follows only when the
        // delta was rejected.
        EXPECT_EQ(paths, c.fullExpected ? QStringList({"/packs/delta-v1-v2.gz", "/packs/v2.gz"})
                                        : QStringList({"/packs/delta-v1-v2.gz"}));
        EXPECT_EQ(service().installedVersion(), "v2");
        EXPECT_TRUE(MainBoxes::menu().containsKey("m2"));
    }
    // No installed version: straight to the full pack, deltas or not.
    meta().remove("installedVersion");
    DataPackManifest m = host->publish("v2", full, {{"v1", good, false}});
    const int before = host->server.requests().size();
    runTask(service().downloadAndInstall(host->manifestUrl(), m));
    // Exactly one request: a delta needs a known starting version, so none is even tried.
    ASSERT_EQ(host->server.requests().size(), before + 1);
    EXPECT_EQ(host->server.requests().last().path, "/packs/v2.gz");
}

TEST_F(DataPackServiceTest, OneJobAtATime) {
    const QByteArray v1 = DataPackHost::pack("v1", {"m1"});
    DataPackManifest m = host->publish("v1", v1);
    // Replaces the published route with a delayed answer, which keeps the first install waiting
    // while the others are attempted.
    host->server.on("/packs/v1.gz", Reply{200, {}, {v1}, 300, 0});
    QString second;
    // The coroutine runs up to its first suspension before the call returns, so the service is
    // already busy on the next line although nobody has waited for the task yet.
    auto first = service().downloadAndInstall(host->manifestUrl(), m);
    EXPECT_TRUE(service().isBusy());
    second = failureOf(service().installBundled());
    EXPECT_EQ(second, "Başka bir veri paketi işlemi sürüyor; bitince yeniden deneyin.");
    // A second refusal in a row shows that the first one did not release the busy state, which
    // belongs to the running job.
    EXPECT_EQ(failureOf(service().downloadAndInstall(host->manifestUrl(), m)), second);
    runTask(std::move(first));
    EXPECT_FALSE(service().isBusy());
    EXPECT_EQ(service().installedVersion(), "v1");
}

TEST_F(DataPackServiceTest, ShippedPackAndWhenItInstallsAtStart) {
    EXPECT_FALSE(service().shouldAutoInstallBundled());  // nothing shipped
    // Asking for the shipped pack outright when there is none is an error, whereas the start-up
    // question above simply answers no.
    EXPECT_TRUE(failureOf(service().installBundled()).startsWith("Program dosyası bulunamadı"));

    const QByteArray v5 = DataPackHost::pack("v5", {"m1"});
    // Size and digest are computed from the same bytes that are written, so the shipped manifest
    // and pack agree.
    shipPack(v5, DataPackHost::manifestJson("v5", "davo_data_pack.ndjson.gz", v5.size(), dataPackSha256(v5)));
    EXPECT_TRUE(service().shouldAutoInstallBundled());  // empty database
    MainBoxes::menu().put("own", DataPackHost::menu("own").value<OrderedRecord>().toMap());
    // Menus without a recorded version may be the user's own, and installing at start could
    // overwrite them.
    EXPECT_FALSE(service().shouldAutoInstallBundled());  // menus but no recorded version
    meta().put("installedVersion", "v4");
    EXPECT_TRUE(service().shouldAutoInstallBundled());
    meta().put("installedVersion", "v5");
    // Equal versions need no install, but the marker set next overrides that: a matching version
    // number says nothing about records that were only half written.
    EXPECT_FALSE(service().shouldAutoInstallBundled());
    meta().put("installIncomplete", "x");
    EXPECT_TRUE(service().shouldAutoInstallBundled());

    QList<QString> labels;
    const DataPackInstallSummary s = runTask(
        service().installBundled([&labels](const QString& l, std::optional<double>) { labels << l; }));
    EXPECT_EQ(s.header.version, "v5");
    EXPECT_EQ(service().installedSource(), "bundled");
    // A finished install clears the marker and records v5, so the next start leaves the database
    // alone.
    EXPECT_FALSE(service().shouldAutoInstallBundled());
    EXPECT_TRUE(labels.contains("Veriler hazırlanıyor"));
}

// An install cut short (the program killed inside the installer) is found at the next start by its
// marker: the last good pack goes back in, never the older shipped one.
TEST_F(DataPackServiceTest, AnInstallCutShortGoesBackToThePreviousPackNotTheShippedOne) {
    // The shipped pack is v1 and the downloaded one v3, so the version restored later tells which
    // source was used.
    const QByteArray v1 = DataPackHost::pack("v1", {"m1"});
    shipPack(v1, DataPackHost::manifestJson("v1", "davo_data_pack.ndjson.gz", v1.size(), dataPackSha256(v1)));
    runTask(service().downloadAndInstall(host->manifestUrl(),
                                         host->publish("v3", DataPackHost::pack("v3", {"m1", "m3"}))));
    ASSERT_EQ(service().installedVersion(), "v3");
    // The saved copy of the installed pack must carry neither the group nor the other read bit;
    // masking leaves the owner's bits out of the comparison.
    EXPECT_EQ(QFile::permissions(file("davo_kurulu_paket.gz")) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // What a kill half-way through the next install leaves: mixed records and the marker.
    meta().put("installIncomplete", "x");
    meta().remove("installedVersion");
    MainBoxes::menu().put("yarim", DataPackHost::menu("yarim").value<OrderedRecord>().toMap());
    // Acts as the next program start: the service must recognise the interruption from what is
    // stored, not from anything held in memory.
    restart();
    EXPECT_TRUE(service().shouldAutoInstallBundled());
    // The same call that normally installs the shipped pack puts the saved v3 back while the
    // marker is set. The stray half-written menu has to disappear too, so the records are replaced
    // and not merged.
    const DataPackInstallSummary s = runTask(service().installBundled());
    EXPECT_EQ(s.header.version, "v3");
    EXPECT_EQ(service().installedVersion(), "v3");
    EXPECT_FALSE(service().installIncomplete());
    EXPECT_TRUE(MainBoxes::menu().containsKey("m3"));
    EXPECT_FALSE(MainBoxes::menu().containsKey("yarim"));
    EXPECT_FALSE(service().shouldAutoInstallBundled());

    // Installing the shipped pack on purpose makes it the one to go back to.
    meta().remove("installIncomplete");
    // Without the marker this call really installs the shipped v1, even over the newer v3. The
    // saved download is deleted with it; if it stayed, a later recovery would bring v3 back
    // against the user's choice.
    runTask(service().installBundled());
    EXPECT_EQ(service().installedVersion(), "v1");
    EXPECT_FALSE(QFileInfo::exists(file("davo_kurulu_paket.gz")));
}

TEST_F(DataPackServiceTest, ManifestAddressSetting) {
    // With no address of its own stored, the service builds one from the data host. The host ends
    // in a slash here, and the result must not contain two.
    storeSetting(settings_keys::kDataHost, "https://veri.example.org/");
    EXPECT_EQ(service().remoteManifestUrl(), "https://veri.example.org/manifest.json");
    // Surrounding spaces are trimmed before storing, and an explicit address takes precedence over
    // the host setting.
    service().setRemoteManifestUrl("  https://a.example.org/m.json ");
    EXPECT_EQ(service().remoteManifestUrl(), "https://a.example.org/m.json");
    service().setRemoteManifestUrl("   ");
    // A blank address removes the key instead of storing an empty value, which is what lets the
    // host-based default take over again.
    EXPECT_FALSE(meta().containsKey("remoteManifestUrl"));
    EXPECT_EQ(service().remoteManifestUrl(), "https://veri.example.org/manifest.json");
}

}  // namespace
