/*
 * Tests the data that ships with the program instead of made-up packs: the manifest, the main gzip
 * pack and the extra packs. The first test compares versions, digests and sizes between manifest
 * and files; the others install the packs into temporary stores and read them back through the
 * repositories and the extra cards. Installing follows a fixed order: restart, open the document
 * store, install the full pack, then an extra, then the extra nested in it. A change to the
 * shipped files can therefore fail here without a code change.
 */
#include <gtest/gtest.h>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/net/pack_json.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/data_pack_view.h"
#include "datapacks/pack_digest.h"
#include "datapacks/pack_stream.h"
#include "datapacks/pack_values.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "support/drug_data.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::testing::runTask;

namespace {

// The header line of a gzip pack.
QVariant headerOf(const QByteArray& gz) {
    // Unpacks piece by piece and stops pulling once a newline has come, so the records after the
    // header need not be unpacked.
    ByteChunkSource lines = gunzip(chunkedBytes(gz));
    QByteArray head;
    while (const auto chunk = lines()) {
        // A piece may end in the middle of the header, so the pieces are joined until the line is
        // complete.
        head += *chunk;
        if (head.contains('\n')) break;
    }
    // A header that is not JSON becomes a null value instead of ending the test with an exception.
    return parsePackJson(QString::fromUtf8(head.left(head.indexOf('\n')))).value_or(QVariant());
}

using ShippedPackTest = TempDocumentsTest;

// A shipped manifest that disagrees with its files would reinstall the pack at every start (or
// refuse a shipped extra): the versions and digests must match what ships.
TEST_F(ShippedPackTest, ManifestMatchesTheShippedFiles) {
    const std::optional<DataPackManifest> manifest = DataPackService::instance().bundledManifest();
    ASSERT_TRUE(manifest) << "assets/data/manifest.json missing or unreadable";
    const QByteArray pack = AssetBundle::load("assets/data/davo_data_pack.ndjson.gz");
    // The version is held twice, in the header inside the pack and in the manifest. Both have to
    // change together.
    EXPECT_EQ(jsonMember(headerOf(pack), u"version").toString(), manifest->version);
    EXPECT_EQ(manifest->sha256, dataPackSha256(pack));
    EXPECT_EQ(manifest->bytes, pack.size());
    ASSERT_EQ(manifest->extras.size(), 3);
    int bundled = 0;
    for (const DataPackExtra& extra : manifest->extras) {
        SCOPED_TRACE(extra.id.toStdString());
        // An extra that is not bundled comes from the data host, so there is no shipped file to
        // compare.
        if (!extra.bundled) continue;
        ++bundled;
        const QByteArray bytes = AssetBundle::load("assets/data/" + extra.file);
        EXPECT_EQ(extra.sha256, dataPackSha256(bytes));
        EXPECT_EQ(extra.bytes, bytes.size());
        const QVariant header = headerOf(bytes);
        EXPECT_EQ(jsonMember(header, u"version").toString(), extra.version);
        // The header names the menu root the extra hangs under, and the manifest must name the
        // same one.
        EXPECT_EQ(jsonMember(jsonMember(header, u"extra"), u"root").toString(), extra.root);
    }
    // Two of the three extras ship. The count also keeps the loop from passing with nothing
    // compared.
    EXPECT_EQ(bundled, 2);
}

TEST_F(ShippedPackTest, InstallsAtFirstStartWithRealDrugsAndALabelledSampleKnowledgeBase) {
    restart();
    DocumentStore::ensureOpen();
    DataPackService& service = DataPackService::instance();
    // The automatic install is wanted before the pack is in and no longer wanted afterwards. If
    // that did not change, it would run again at the next start.
    ASSERT_TRUE(service.shouldAutoInstallBundled());
    const DataPackInstallSummary summary = runTask(service.installBundled());
    EXPECT_EQ(service.installedVersion(), summary.header.version);
    EXPECT_EQ(service.installedSource(), "bundled");
    EXPECT_FALSE(service.shouldAutoInstallBundled());
    EXPECT_EQ(service.loadExtraRoots(), (QSet<QString>{"smp-ek-klinik", "smp-ek-klinik-alt", "smp-ek-uzak"}));

    // The drug records are the real product lists, unchanged by the pack.
    const QList<PaidDrug> drugs = PaidDrugRepository::instance().drugs();
    // The count is compared with the product data the tests load separately, and with the number
    // the install reported, so a dropped or doubled drug shows up.
    EXPECT_EQ(drugs.size(), davo::test::drugData().drugs.size());
    EXPECT_EQ(summary.drugs, drugs.size());
    const std::optional<PaidDrug> parol = PaidDrugRepository::instance().lookupBarcode("8699717010109");
    ASSERT_TRUE(parol);
    EXPECT_EQ(parol->equivalentGroup, "E187A");
    // The word for sample data may stand in the knowledge base but not in a drug name. The
    // assertion stops at the first drug that breaks this.
    for (const PaidDrug& d : drugs) ASSERT_FALSE(d.name.contains("ÖRNEK")) << d.barcode.toStdString();
    ASSERT_TRUE(PaidDrugRepository::instance().meta());
    EXPECT_EQ(PaidDrugRepository::instance().meta()->sources.size(), 3);

    QStringList titles;
    for (const MenuNode& n : *MenuRepository::all()) titles << n.title;
    for (const char* t :
         {"İLAÇ - İLAÇ ETKİLEŞİMLERİ", "ALKOL - İLAÇ ETKİLEŞİMLERİ", "İLAÇ - BESİN ETKİLEŞİMLERİ",
          "İLAÇ - HASTALIK ETKİLEŞİMLERİ", "ICD-10", "ICD-11", "ATC"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
    bool drugLink = false;
    for (const ContentItem& c : ContentRepository::boxItems()) {
        SCOPED_TRACE(c.id.toStdString());
        // Sample content must not carry the official status. A source is optional, but one that is
        // given has to say that it is sample data.
        EXPECT_NE(c.reviewStatus.value_or(QString()), "resmi");
        if (c.source) {
            EXPECT_TRUE(c.source->contains("örnek veri"));
        }
        // Remembers whether at least one note starts with the drug database marker. A single such
        // item is enough.
        drugLink = drugLink || c.noteText.value_or(QString()).startsWith("§§ILACDB§§");
    }
    EXPECT_TRUE(drugLink);
}

// Follows the cards through two installs. The nested extra goes from locked to not installed when
// its parent arrives, and to installed after its own install.
TEST_F(ShippedPackTest, SampleExtrasShowTheirCardStates) {
    restart();
    DocumentStore::ensureOpen();
    DataPackService& service = DataPackService::instance();
    runTask(service.installBundled());
    const QList<DataPackExtra> extras = service.bundledExtras();
    ASSERT_EQ(extras.size(), 3);
    const DataPackExtra& klinik = extras[0];
    const DataPackExtra& alt = extras[1];
    const DataPackExtra& uzak = extras[2];
    // Works the card out from the service at each call, so the same extra gives a new state after
    // an install. The parent's title is passed in because the subtitle of a locked card names it.
    auto cardOf = [&service](const DataPackExtra& e) {
        const std::optional<DataPackExtra> parent = service.parentExtra(e);
        return extraPackCard(service, e, parent ? std::optional(parent->title) : std::nullopt);
    };
    // The nested pack waits for its parent; the other two can be installed, one from the host.
    EXPECT_EQ(cardOf(alt).state, ExtraPackCard::State::locked);
    EXPECT_TRUE(cardOf(alt).subtitle.startsWith("Önce «Klinik örnekler (örnek veri)» kurulmalı"));
    EXPECT_EQ(cardOf(klinik).state, ExtraPackCard::State::notInstalled);
    EXPECT_TRUE(cardOf(klinik).subtitle.endsWith(" · 1 belge açılınca iner"));
    EXPECT_EQ(cardOf(uzak).state, ExtraPackCard::State::notInstalled);
    EXPECT_TRUE(cardOf(uzak).subtitle.contains(" · internetten indirilir"));

    runTask(service.installExtraBundled(klinik, {}));
    EXPECT_EQ(cardOf(klinik).state, ExtraPackCard::State::installed);
    EXPECT_FALSE(cardOf(klinik).update);
    // Installing the extra does not bring its on-demand document. It stays pending, with the size
    // the manifest gave for it.
    const PendingDocuments pending = service.pendingDocuments(klinik);
    EXPECT_EQ(pending.count, 1);
    EXPECT_EQ(pending.bytes, klinik.lazyFileBytes);
    EXPECT_EQ(cardOf(alt).state, ExtraPackCard::State::notInstalled);
    runTask(service.installExtraBundled(alt, {}));
    EXPECT_EQ(cardOf(alt).state, ExtraPackCard::State::installed);
}

}  // namespace
