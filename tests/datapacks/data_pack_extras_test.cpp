#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/data_pack_view.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "support/extra_packs.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using namespace davo::testing;

namespace {

// The base tree: "kut" on top with the extra roots below it, and a chain of 65 menus under "ek-z"
// for the nesting limit. "ek-yok" (the root of a pack whose menu is missing) is not there.
QStringList baseMenus() {
    QStringList menus{"kut", "ek-a<kut", "ek-d<kut", "ek-u<kut", "ek-z<kut"};
    QString parent = "ek-z";
    for (int i = 1; i <= 65; ++i) {
        const QString id = QStringLiteral("n%1").arg(i);
        menus << id + "<" + parent;
        parent = id;
    }
    return menus;
}

// A: two menus, two notes and a code list of three entries, and the root of B with one menu
// (and, with `withNested`, B's note too).
QByteArray packA(const QString& version, bool withNested = false) {
    return extraPack("pa", "ek-a", version, [withNested](DataPackWriter& w) {
        w.menu(DataPackHost::menu("a1", "ek-a"));
        w.menu(DataPackHost::menu("a2", "a1"));
        w.menu(DataPackHost::menu("b-kok", "ek-a"));
        w.menu(DataPackHost::menu("bm", "b-kok"));
        w.content(noteItem("c1", "a1"));
        w.content(noteItem("c2", "a2"));
        w.codeList("a2", {"k1", "K1", "k2", "K2", "k3", "K3"});
        if (withNested) w.content(noteItem("b1", "bm"));
    });
}

QByteArray packB() {
    return extraPack("pb", "b-kok", "e1", [](DataPackWriter& w) {
        w.menu(DataPackHost::menu("bm", "b-kok"));
        w.content(noteItem("b1", "bm"));
    });
}

// D names A as its parent but its root lies outside A's subtree.
QByteArray packD() {
    return extraPack("pd", "ek-d", "e1", [](DataPackWriter& w) {
        w.menu(DataPackHost::menu("dm", "ek-d"));
        w.content(noteItem("d1", "dm"));
    });
}

QByteArray packU(const QString& root = "ek-u") {
    return extraPack("pu", root, "u2", [](DataPackWriter& w) {
        w.menu(DataPackHost::menu("um", "ek-u"));
        w.content(noteItem("u1", "um"));
    });
}

struct DataPackExtrasTest : TempDocumentsTest {
    QTemporaryDir assets;
    std::unique_ptr<DataPackHost> host;
    QList<ExtraPackEntry> catalogue;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        AssetBundle::setRoot(assets.path());
        host = std::make_unique<DataPackHost>();
        catalogue = {
            {"pa", "ek-a"},
            {"pb", "b-kok"},
            {"pd", "ek-d", "e1", true, QString("pa")},
            {"pu", "ek-u", "u1", false},
            {"pyok", "ek-yok"},
            {"pyok2", "ek-yok2", "e1", true, QString("pa")},
            {"pz", "ek-z"},
            {"p64", "n64"},
            {"p65", "n65"},
        };
        catalogue[0].gz = packA("e1");
        catalogue[1].gz = packB();
        catalogue[2].gz = packD();
        catalogue[3].gz = packU();
        ship();
        runTask(service().installBundled());
    }
    void TearDown() override {
        host.reset();
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    void ship() { shipWithExtras(assets.path(), "v1", basePack("v1", baseMenus()), catalogue); }
    DataPackService& service() { return DataPackService::instance(); }
    DataBox& meta() { return BoxStore::box("data_pack_meta"); }
    DataPackExtra extra(const QString& id) {
        for (const DataPackExtra& e : service().bundledExtras())
            if (e.id == id) return e;
        ADD_FAILURE() << "no extra " << id.toStdString();
        return {};
    }
    void install(const QString& id) { runTask(service().installExtraBundled(extra(id), {})); }
    QString failureOf(QCoro::Task<DataPackInstallSummary> task) {
        try {
            runTask(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    QStringList metaKeys() {
        QStringList keys;
        for (const QVariant& k : meta().keys())
            if (k.toString().startsWith("extra")) keys << k.toString();
        return keys;
    }
};

TEST_F(DataPackExtrasTest, SubtreeCountsAndTheInstalledState) {
    EXPECT_TRUE(service().extraRootPresent(extra("pa")));
    EXPECT_FALSE(service().isExtraInstalled(extra("pa")));
    EXPECT_FALSE(service().extraRootPresent(extra("pb")));  // A brings B's root

    QList<std::pair<QString, std::optional<double>>> progress;
    const DataPackInstallSummary summary = runTask(
        service().installExtraBundled(extra("pa"), [&](const QString& label, std::optional<double> f) {
            progress.append({label, f});
        }));
    EXPECT_EQ(summary.contents, 2);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), std::make_pair(QString("Veriler hazırlanıyor"), std::optional(1.0)));

    // Two items and three code-list entries: the code figure is 6 and the records come to 8.
    const SubtreeSize size = service().extraSize(extra("pa"));
    EXPECT_EQ(size.menus, 4);
    EXPECT_EQ(size.contents, 2);
    EXPECT_EQ(size.codes, 6);
    EXPECT_EQ(extraPackCard(service(), extra("pa"), std::nullopt).subtitle, "Kurulu · 4 menü, 8 kayıt");
    EXPECT_EQ(service().extraInstalledVersion(extra("pa")), "e1");
    EXPECT_EQ(storedText(meta(), "extra_sha:pa"), dataPackSha256(catalogue[0].gz));
    EXPECT_FALSE(meta().containsKey("extra_content:pa"));

    // B's root and a menu below it arrived, but menus alone do not count as installed.
    EXPECT_TRUE(service().extraRootPresent(extra("pb")));
    EXPECT_EQ(service().extraSize(extra("pb")).menus, 1);
    EXPECT_FALSE(service().isExtraInstalled(extra("pb")));

    // Served from memory after release, the counts are the same.
    ContentStore::releaseAll();
    EXPECT_EQ(service().extraSize(extra("pa")).codes, 6);
    EXPECT_EQ(service().extraSize(extra("pa")).contents, 2);
}

TEST_F(DataPackExtrasTest, NestingParentsAndTheDepthLimit) {
    auto nestedIn = [this](const QString& id) {
        QStringList out;
        for (const DataPackExtra& e : service().nestedExtras(extra(id))) out << e.id;
        return out;
    };
    // B lies below A only once A brought its root; D and pyok2 name A as their parent.
    EXPECT_EQ(nestedIn("pa"), QStringList({"pd", "pyok2"}));
    install("pa");
    EXPECT_EQ(nestedIn("pa"), QStringList({"pb", "pd", "pyok2"}));
    // A root 64 levels below is found, one 65 levels below is not.
    EXPECT_EQ(nestedIn("pz"), QStringList({"p64"}));

    EXPECT_EQ(service().parentExtra(extra("pb"))->id, "pa");
    EXPECT_EQ(service().parentExtra(extra("pd"))->id, "pa");
    EXPECT_EQ(service().parentExtra(extra("p64"))->id, "pz");
    EXPECT_EQ(service().parentExtra(extra("p65"))->id, "p64");
    EXPECT_FALSE(service().parentExtra(extra("pa")));
}

TEST_F(DataPackExtrasTest, RootChecksLookupsAndDigestFailBeforeAnyChange) {
    const int menusBefore = MainBoxes::menu().length();
    // Root checks begin with the pack's title.
    EXPECT_EQ(failureOf(service().installExtraBundled(extra("pyok"), {})),
              "PYOK: bu ek paketin menüsü cihazda yok; önce veri paketini güncelleyin.");
    EXPECT_EQ(failureOf(service().installExtraBundled(extra("pyok2"), {})),
              "PYOK2: önce «PA» ek paketini kurun.");

    // A shipped file that does not match its digest.
    writeFile(assets.path() + "/assets/data/pa.ndjson.gz", packA("e2"));
    EXPECT_EQ(failureOf(service().installExtraBundled(extra("pa"), {})),
              "Ek paketin sağlama toplamı tutmuyor; kurulmadı.");

    // Remote lookups: missing from the published manifest, or published under another root.
    ExtraPackEntry other{"baska", "ek-u", "u2", false};
    other.gz = packU();
    publishExtras(*host, "v1", basePack("v1", {"kut"}), {other});
    EXPECT_EQ(failureOf(service().installExtraRemote(host->manifestUrl(), extra("pu"), {})),
              "Bu ek paket yayında bulunamadı.");
    ExtraPackEntry moved{"pu", "ek-d", "u2", false};
    moved.gz = packU("ek-d");
    publishExtras(*host, "v1", basePack("v1", {"kut"}), {moved});
    EXPECT_EQ(failureOf(service().installExtraRemote(host->manifestUrl(), extra("pu"), {})),
              "Yayındaki ek paket bu menüye ait değil; kurulmadı.");

    EXPECT_EQ(MainBoxes::menu().length(), menusBefore);
    EXPECT_EQ(ContentRepository::boxItemCount(), 0);
    EXPECT_EQ(metaKeys(), QStringList());
}

TEST_F(DataPackExtrasTest, RemoteInstallRecordsThePublishedEntry) {
    ExtraPackEntry published{"pu", "ek-u", "u2", false, std::nullopt, QString(64, 'c')};
    published.gz = packU();
    publishExtras(*host, "v1", basePack("v1", {"kut"}), {published});
    EXPECT_FALSE(service().extraUpdateAvailable(extra("pu")));  // nothing fetched, nothing offered
    const DataPackInstallSummary summary =
        runTask(service().installExtraRemote(host->manifestUrl(), extra("pu"), {}));
    EXPECT_EQ(summary.contents, 1);
    EXPECT_EQ(storedText(meta(), "extra:pu"), "u2");
    EXPECT_EQ(storedText(meta(), "extra_sha:pu"), dataPackSha256(published.gz));
    EXPECT_EQ(storedText(meta(), "extra_content:pu"), QString(64, 'c'));
    EXPECT_FALSE(service().extraUpdateAvailable(extra("pu")));

    // A new publication with another content digest is an update; the file digest is then not
    // looked at.
    published.contentSha = QString(64, 'd');
    publishExtras(*host, "v1", basePack("v1", {"kut"}), {published});
    runTask(service().fetchRemoteManifest(host->manifestUrl()));
    EXPECT_TRUE(service().extraUpdateAvailable(extra("pu")));
}

TEST_F(DataPackExtrasTest, NestedContentAdoptedWithItsParentFollowsTheParentsUpdates) {
    catalogue[0].gz = packA("e1", true);  // A carries B's note as well
    ship();
    install("pa");
    ASSERT_TRUE(service().isExtraInstalled(extra("pb")));
    EXPECT_FALSE(service().extraInstalledVersion(extra("pb")));
    // Without records B's content is the device's own: no update, nothing to remove.
    EXPECT_FALSE(service().extraUpdateAvailable(extra("pb")));
    EXPECT_EQ(extraPackCard(service(), extra("pb"), QString("PA")).state, ExtraPackCard::State::local);

    service().adoptNestedExtras();
    EXPECT_EQ(storedText(meta(), "extra:pb"), "e1");
    EXPECT_EQ(storedText(meta(), "extra_sha:pb"), storedText(meta(), "extra_sha:pa"));
    EXPECT_EQ(storedText(meta(), "extra_parent:pb"), "pa");
    // B's own catalogue digest differs from A's, yet B is not offered an update while A is not.
    EXPECT_FALSE(service().extraUpdateAvailable(extra("pb")));
    EXPECT_EQ(extraPackCard(service(), extra("pb"), QString("PA")).state, ExtraPackCard::State::installed);

    catalogue[0].gz = packA("e2", true);
    catalogue[0].version = "e2";
    ship();
    EXPECT_TRUE(service().extraUpdateAvailable(extra("pa")));
    EXPECT_TRUE(service().extraUpdateAvailable(extra("pb")));

    // B installed on its own carries its own records from then on.
    install("pb");
    EXPECT_FALSE(meta().containsKey("extra_parent:pb"));
    EXPECT_FALSE(service().extraUpdateAvailable(extra("pb")));
}

TEST_F(DataPackExtrasTest, RemovalClearsTheSubtreeNestedRecordsAndDocuments) {
    const QByteArray doc = "belge";
    catalogue[0].gz = extraPack("pa", "ek-a", "e1", [&doc](DataPackWriter& w) {
        w.menu(DataPackHost::menu("a1", "ek-a"));
        w.menu(DataPackHost::menu("b-kok", "ek-a"));
        w.content(noteItem("c1", "a1"));
        w.content(documentItem("c2", "a1", "belge-a"));
        w.document("belge-a", doc, "a.pdf");
    });
    ship();
    install("pa");
    install("pb");
    install("pd");
    // A note on A's root itself stays, like the root.
    ContentStore::write(
        "kok-notu",
        QVariantMap{{"id", "kok-notu"}, {"menuNodeId", "ek-a"}, {"type", "note"}, {"title", "Kök notu"}});
    ASSERT_TRUE(DocumentStore::blobs().hasBytes("belge-a"));
    EXPECT_EQ(service().extraFileIds(extra("pa")), QStringList({"belge-a"}));

    EXPECT_EQ(service().removeExtra(extra("pa")), 3);  // a1, b-kok and bm
    EXPECT_FALSE(service().isExtraInstalled(extra("pa")));
    EXPECT_FALSE(service().isExtraInstalled(extra("pb")));
    EXPECT_TRUE(MainBoxes::menu().containsKey("ek-a"));
    EXPECT_TRUE(ContentStore::read("kok-notu"));
    EXPECT_FALSE(DocumentStore::blobs().raw("belge-a"));
    // D names A as parent: its records go, its content (outside A's subtree) stays.
    EXPECT_EQ(metaKeys(), QStringList());
    EXPECT_TRUE(service().isExtraInstalled(extra("pd")));
    EXPECT_EQ(extraPackCard(service(), extra("pd"), QString("PA")).state, ExtraPackCard::State::local);
}

TEST_F(DataPackExtrasTest, JobsTakeTheServiceLock) {
    const DataPackService::JobGuard held = service().beginJob();
    EXPECT_EQ(failureOf(service().installExtraBundled(extra("pa"), {})),
              "Başka bir veri paketi işlemi sürüyor; bitince yeniden deneyin.");
    EXPECT_THROW(service().removeExtra(extra("pa")), DataPackBusyError);
    EXPECT_FALSE(service().isExtraInstalled(extra("pa")));
}

}  // namespace
