/*
 * Checks how a table of ICD-11 codes is parsed into entity ids, how the shared repository looks
 * them up, and how an id becomes an entity address or a browser link. Text goes through the parser
 * into a table, the repository answers from that table, and the address functions work on the id
 * alone. The repository and the asset root are process-wide, so a test that fills or redirects
 * them relies on the fixture to undo it.
 */
#include "clinical/icd11_uri.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/settings_keys.h"
#include "support/davo_test.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

namespace {

struct Icd11UriTest : DavoTest {
    QTemporaryDir dir;
    // Without both resets, the empty root and the table of one test would still be in place for
    // the next.
    void TearDown() override {
        AssetBundle::setRoot({});
        Icd11UriRepository::instance().resetForTests();
        DavoTest::TearDown();
    }
};

}  // namespace

TEST_F(Icd11UriTest, TableSkipsCommentsBlanksAndLinesWithoutACode) {
    // Holds one case per line rule: LF, CRLF and a lone CR all end a line, spaces around an id go,
    // and the later BA00 replaces the earlier one.
    const QString text = QStringLiteral(
        "# ICD-11 kodları\n"
        "\n"
        "1A00\t257068234\r\n"
        "1A03.Z\t344162786/unspecified  \r"
        "XA0060\t 944220860 \n"
        "sekmesiz satır\n"
        "\tsahipsiz\n"
        "BA00\teski\n"
        "BA00\t761947693\n"
        "x1\tküçük\n");
    const QHash<QString, QString> table = parseIcd11UriTablosu(text);
    EXPECT_EQ(table, (QHash<QString, QString>{{"1A00", "257068234"},
                                              {"1A03.Z", "344162786/unspecified"},
                                              {"XA0060", "944220860"},
                                              {"BA00", "761947693"},
                                              {"x1", "küçük"}}));

    Icd11UriRepository& repo = Icd11UriRepository::instance();
    EXPECT_FALSE(repo.ek("1A00"));  // not loaded yet
    repo.setTableForTests(table);
    // The query is trimmed and upper-cased before the lookup, so "  1a03.z " finds 1A03.Z.
    EXPECT_EQ(repo.ek("  1a03.z "), "344162786/unspecified");
    EXPECT_EQ(repo.ek("ba00"), "761947693");
    EXPECT_FALSE(repo.ek("x1"));  // looked up in upper case only
    EXPECT_FALSE(repo.ek("ZZ99"));
}

TEST_F(Icd11UriTest, AddressesForIdsOfOneTwoAndThreeParts) {
    EXPECT_EQ(icd11Uri("257068234"), "http://id.who.int/icd/release/11/mms/257068234");
    EXPECT_EQ(icd11Uri("344162786/unspecified"),
              "http://id.who.int/icd/release/11/mms/344162786/unspecified");
    const QString browser = QStringLiteral("https://icd.who.int/browse/latestrelease/mms/en#");
    EXPECT_EQ(icd11TarayiciBaglantisi("257068234"), browser + "257068234");
    // The first part follows the # directly; "mms/" goes between it and whatever comes after.
    EXPECT_EQ(icd11TarayiciBaglantisi("A/B"), browser + "A/mms/B");
    EXPECT_EQ(icd11TarayiciBaglantisi("A/B/C"), browser + "A/mms/B/C");

    // The hosts are settings of the deployment.
    BoxStore::init(dir.path());
    // The slash at the end of the stored host must not double in the address. The values are read
    // at call time, as the calls above still gave the defaults.
    BoxStore::openBox("be_settings").put(settings_keys::kIcd11EntityHost, "id.example.test/");
    BoxStore::box("be_settings").put(settings_keys::kIcd11BrowserHost, "browser.example.test");
    EXPECT_EQ(icd11Uri("1"), "http://id.example.test/icd/release/11/mms/1");
    EXPECT_EQ(icd11TarayiciBaglantisi("1"), "https://browser.example.test/browse/latestrelease/mms/en#1");
}

TEST_F(Icd11UriTest, ShippedTableHoldsWhoIdsAndAMissingFileLeavesItEmpty) {
    Icd11UriRepository& repo = Icd11UriRepository::instance();
    repo.ensureLoaded();
    EXPECT_EQ(repo.ek("1A00"), "257068234");     // Cholera
    EXPECT_EQ(repo.ek("BA00"), "761947693");     // Essential hypertension
    EXPECT_EQ(repo.ek("5A11"), "119724091");     // Type 2 diabetes mellitus
    EXPECT_EQ(repo.ek("MG30.00"), "679352876");  // Chronic primary visceral pain
    EXPECT_EQ(repo.ek("1A03.Z"), "344162786/unspecified");
    EXPECT_FALSE(repo.ek("A00"));  // an ICD-10 code

    // Drops the table loaded above; otherwise the lookup below could still find 1A00.
    repo.resetForTests();
    AssetBundle::setRoot(dir.path());  // nothing shipped there
    repo.ensureLoaded();
    // A missing file still counts as loaded, with an empty table.
    EXPECT_TRUE(repo.isLoaded());
    EXPECT_FALSE(repo.ek("1A00"));
}
