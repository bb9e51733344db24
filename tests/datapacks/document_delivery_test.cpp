/*
 * Exercises on-demand document delivery from a loopback server into the document store. The
 * fixture installs a base pack and one extra pack whose documents are recorded without their
 * bytes, then the tests ask the service to fetch them singly, twice at once, or all together. They
 * check stored bytes, request counts, progress and failure messages. The service is a process-wide
 * instance that keeps its manifest address between calls, so setup points it at a fresh host, and
 * tests that need another address replace it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/document_store.h"
#include "core/user_text.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_service.h"
#include "support/extra_packs.h"
#include "support/recording_http_client.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using namespace davo::testing;
using Reply = LoopbackHttpServer::Reply;

namespace {

const QByteArray kBody1(100, 'a');  // recorded with its size
const QByteArray kBody2 = "ikinci belge, boyutu kayıtlı değil";

// An installed extra pack whose three documents come on demand: one with its size and an
// upper-case digest, one without a size, one whose address is still empty.
struct DocumentDeliveryTest : TempDocumentsTest {
    QTemporaryDir assets;
    std::unique_ptr<DataPackHost> host;

    // Order matters: the asset root is set before the packs are shipped there, and the base pack
    // is installed before the extra one. pack() takes the first bundled extra, so it works only
    // once shipping is done.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        AssetBundle::setRoot(assets.path());
        host = std::make_unique<DataPackHost>();
        ExtraPackEntry docs{"belgeler", "ek-b"};
        docs.gz = extraPack("belgeler", "ek-b", "e1", [](DataPackWriter& w) {
            w.menu(DataPackHost::menu("bm", "ek-b"));
            w.content(documentItem("i1", "bm", "belge-1"));
            w.content(documentItem("i2", "bm", "belge-2"));
            w.content(documentItem("i3", "bm", "belge-bos"));
            w.remoteDocument("belge-1", "belgeler/bir.pdf", dataPackSha256(kBody1).toUpper(), "bir.pdf", 100);
            w.remoteDocument("belge-2", "belgeler/iki.pdf", dataPackSha256(kBody2), "iki.pdf", 0);
            // This document can't be fetched, yet its 7 recorded bytes still count in the pending
            // totals.
            w.remoteDocument("belge-bos", "", QString(64, 'e'), "bos.pdf", 7);
        });
        shipWithExtras(assets.path(), "v1", basePack("v1", {"kut", "ek-b<kut"}), {docs});
        runTask(service().installBundled());
        runTask(service().installExtraBundled(pack(), {}));
        // No manifest is published: addresses resolve against the manifest's own address.
        service().setRemoteManifestUrl(host->server.url("/veri/manifest.json"));
    }
    void TearDown() override {
        host.reset();
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    DataPackService& service() { return DataPackService::instance(); }
    DataPackExtra pack() { return service().bundledExtras().first(); }
    // The recorded addresses are relative, such as belgeler/bir.pdf. Resolved against
    // /veri/manifest.json they become /veri/belgeler/bir.pdf, the path served here.
    void serve(const QByteArray& path, Reply reply) {
        host->server.on("/veri/belgeler/" + path, std::move(reply));
    }
    int requestsFor(const QByteArray& path) {
        int n = 0;
        for (const auto& r : host->server.requests())
            if (r.path == "/veri/belgeler/" + path) ++n;
        return n;
    }
    // The failure of an ensureDocument call, none when it succeeded.
    std::optional<DocumentDownloadException> failureOf(const QString& id,
                                                       DocumentProgressCallback progress = {}) {
        // Only the document exception is turned into a value; another exception type would escape
        // and fail the test.
        try {
            runTask(service().ensureDocument(id, std::move(progress)));
        } catch (const DocumentDownloadException& e) {
            return e;
        }
        return std::nullopt;
    }
};

TEST_F(DocumentDeliveryTest, WithoutADataHostNothingIsAskedAndTheReasonIsSaid) {
    service().setRemoteManifestUrl("");  // no stored address and no data host set
    // The recorder catches outgoing requests, so an empty list shows that the call failed before
    // reaching the network.
    RecordingHttpClients clients;
    const std::optional<DocumentDownloadException> failure = failureOf("belge-1");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), kServiceNotConfigured);
    EXPECT_EQ(clients.requests(), QStringList());
    EXPECT_TRUE(service().documentNeedsDownload("belge-1"));
}

TEST_F(DocumentDeliveryTest, DownloadsVerifiesAndKeepsTheDocument) {
    const PendingDocuments before = service().pendingDocuments(pack());
    EXPECT_EQ(before.total, 3);
    EXPECT_EQ(before.count, 3);  // the one without an address counts as pending too
    // The sum is 100 + 0 + 7: a document without a recorded size adds nothing to the bytes, though
    // it is still counted.
    EXPECT_EQ(before.bytes, 107);
    EXPECT_TRUE(service().documentNeedsDownload("belge-1"));
    EXPECT_FALSE(service().documentNeedsDownload("belge-bos"));

    // Four chunks of 25 bytes make up the 100 bytes of kBody1, so progress can be reported while
    // the body arrives. The recorded digest is upper-case, so this success also shows that the
    // comparison ignores case.
    serve("bir.pdf", Reply::paced(QByteArray(25, 'a'), 4, 5));
    QList<std::optional<double>> progress;
    EXPECT_FALSE(failureOf("belge-1", [&](std::optional<double> f) { progress.append(f); }));
    // The manifest itself was asked for first (and missed), then the document, once.
    EXPECT_EQ(requestsFor("bir.pdf"), 1);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_EQ(DocumentStore::bytes("belge-1"), kBody1);
    EXPECT_FALSE(service().documentNeedsDownload("belge-1"));
    const QVariantMap stored = *DocumentStore::blobs().raw("belge-1");
    EXPECT_EQ(stored.value("size").toLongLong(), 100);
    EXPECT_EQ(stored.value("url").toString(), "belgeler/bir.pdf");  // other keys stay

    // Stored bytes are never fetched again.
    EXPECT_FALSE(failureOf("belge-1"));
    EXPECT_EQ(requestsFor("bir.pdf"), 1);

    // Without a recorded size the progress stays unknown throughout.
    serve("iki.pdf", Reply::text(kBody2));
    progress.clear();
    EXPECT_FALSE(failureOf("belge-2", [&](std::optional<double> f) { progress.append(f); }));
    EXPECT_FALSE(progress.isEmpty());
    for (const auto& f : progress) EXPECT_FALSE(f);
    // The record started with size 0; after the download it holds the real length.
    EXPECT_EQ(DocumentStore::blobs().raw("belge-2")->value("size").toLongLong(), kBody2.size());

    const PendingDocuments after = service().pendingDocuments(pack());
    EXPECT_EQ(after.count, 1);
    EXPECT_EQ(after.bytes, 7);
}

TEST_F(DocumentDeliveryTest, FailuresStoreNothing) {
    struct Case {
        const char* what;
        QString id;
        Reply reply;
        QString message;
        bool needsConnection;
    };
    // Each row replaces the reply for its path and names the message expected. The digest row
    // keeps the right length of 100 bytes, so the checksum alone can reject it. The size cap row
    // sends 26 chunks of 1048576 bytes, 27262976 in total. Only the dropped connection is reported
    // as needing a connection.
    const Case cases[] = {
        {"101st byte", "belge-1", Reply::text(kBody1 + "a"),
         "İndirilen belge beklenenden büyük; kaydedilmedi.", false},
        {"digest", "belge-1", Reply::text(QByteArray(100, 'b')),
         "İndirilen belgenin sağlama toplamı tutmuyor; kaydedilmedi.", false},
        {"status", "belge-1", Reply::text("yok", 404), "Belge indirilemedi: sunucu 404 döndürdü.", false},
        {"redirect to plain http", "belge-1", Reply::redirect("http://example.com/bir.pdf"),
         "Belgenin indirileceği adres geçersiz.", false},
        {"dropped", "belge-1", Reply::dropped(Reply::Drop::BeforeHead),
         "Bu belge henüz cihaza indirilmemiş. İndirmek için internet bağlantısı gerekiyor; bağlantı "
         "kurulunca "
         "yeniden açın.",
         true},
        // Without a recorded size the body is held to what the document store takes.
        {"unknown size cap", "belge-2", Reply::paced(QByteArray(1048576, 'x'), 26, 0),
         "İndirilen belge beklenenden büyük; kaydedilmedi.", false},
        {"empty address", "belge-bos", Reply::text("x"), "Belge veritabanında bulunamadı.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row with the empty address also lands on iki.pdf. That reply should stay unused,
        // which the request count after the loop confirms.
        serve(c.id == "belge-1" ? "bir.pdf" : "iki.pdf", c.reply);
        const auto failure = failureOf(c.id);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message(), c.message);
        EXPECT_EQ(failure->needsConnection(), c.needsConnection);
        // A failed download leaves no bytes but keeps the record, so the document can be tried
        // again later.
        EXPECT_FALSE(DocumentStore::blobs().hasBytes(c.id));
        EXPECT_TRUE(DocumentStore::blobs().raw(c.id));
    }
    EXPECT_EQ(requestsFor("iki.pdf"), 1);  // the empty address was never requested
}

TEST_F(DocumentDeliveryTest, TwoOpeningsShareOneDownload) {
    serve("bir.pdf", Reply::paced(QByteArray(10, 'a'), 10, 20));
    int firstCalls = 0;
    int secondCalls = 0;
    // QCoro tasks start running when called, so the first download is already under way when the
    // second call is made. The paced reply keeps it open long enough for the two to overlap.
    QCoro::Task<void> first =
        service().ensureDocument("belge-1", [&](std::optional<double>) { ++firstCalls; });
    QCoro::Task<void> second =
        service().ensureDocument("belge-1", [&](std::optional<double>) { ++secondCalls; });
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(requestsFor("bir.pdf"), 1);
    EXPECT_GT(firstCalls, 0);
    // Progress goes to the caller that started the download; the one that joins gets only the
    // outcome.
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(DocumentStore::bytes("belge-1"), kBody1);
}

TEST_F(DocumentDeliveryTest, DownloadAllWalksInItemOrderAndStopsAtTheFirstFailure) {
    // Published with a base address for documents: they resolve against it.
    host->publish("v1", basePack("v1", {"kut"}), {}, -1,
                  QStringLiteral(R"(,"filesBaseUrl":"%1")").arg(host->server.url("/veri/")));
    service().setRemoteManifestUrl(host->manifestUrl());

    serve("bir.pdf", Reply::dropped(Reply::Drop::BeforeHead));
    serve("iki.pdf", Reply::text(kBody2));
    QList<std::pair<QString, std::optional<double>>> progress;
    const DataPackProgressCallback record = [&](const QString& label, std::optional<double> f) {
        progress.append({label, f});
    };
    try {
        runTask(service().downloadAllDocuments(pack(), record));
        // Reached only if the walk did not throw. ADD_FAILURE records the error and lets the test
        // carry on.
        ADD_FAILURE() << "offline walk succeeded";
    } catch (const DocumentDownloadException& e) {
        EXPECT_TRUE(e.needsConnection());
    }
    EXPECT_EQ(requestsFor("iki.pdf"), 0);  // the walk stopped at the first document
    ASSERT_FALSE(progress.isEmpty());
    // The total is 2, not 3, because the document without an address is left out of the walk.
    EXPECT_EQ(progress.first(), std::make_pair(QString("Belgeler indiriliyor (1/2)"), std::optional(0.0)));

    serve("bir.pdf", Reply::text(kBody1));
    progress.clear();
    // The earlier failure stored nothing, so both documents are still pending and the returned
    // count is 2.
    EXPECT_EQ(runTask(service().downloadAllDocuments(pack(), record)), 2);
    EXPECT_EQ(progress.last().first, "Belgeler indiriliyor (2/2)");
    // The first carries all the recorded size: its end is the whole.
    EXPECT_TRUE(progress.contains(std::make_pair(QString("Belgeler indiriliyor (2/2)"), std::optional(1.0))));

    // Nothing pending: no request, no progress.
    const int requests = int(host->server.requests().size());
    progress.clear();
    EXPECT_EQ(runTask(service().downloadAllDocuments(pack(), record)), 0);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(host->server.requests().size(), requests);
}

}  // namespace
