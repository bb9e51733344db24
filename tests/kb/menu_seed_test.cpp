/*
 * Checks the service that adds a fixed table of titles below existing top-level menus. Each group
 * in the table names a root, an optional path of folders and the leaves under it. A run looks up
 * the roots, creates the folders and leaves that are not there yet, and stores its result in the
 * settings box. That stored result makes later runs return early, while a root that is not found
 * is reported and not created. The tests first add roots through the repository, then call the
 * service and compare the tree, the returned result and the stored value.
 */
#include "core/app_settings.h"
#include "core/settings_keys.h"
#include "kb/menu_seed_service.h"
#include "support/knowledge_fixture.h"

using namespace davo;

namespace {

struct MenuSeedTest : davo::testing::KnowledgeFixture {
    // The base set-up must come first, then the boxes. The settings box is opened by a call of its
    // own because both the service and stored() use it.
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        BoxStore::openBox("be_settings");
    }
    // A node without a parent is top level, which is where the seeding looks for its roots.
    static MenuNode root(const QString& title) { return MenuRepository::addNode(std::nullopt, title); }
    static QStringList childTitles(const QString& parent) {
        QStringList out;
        for (const MenuNode& n : MenuRepository::childrenOf(parent)) out << n.title;
        return out;
    }
    // Reads the raw value from the box, so a test can tell "nothing stored" from "stored but
    // unreadable"; lastResult() is empty in both cases.
    static QVariant stored() { return BoxStore::box("be_settings").get(settings_keys::kMenuSeedLastResult); }
};

}  // namespace

TEST(MenuSeedTable, GroupsInOrder) {
    const QList<MenuSeedGroup>& groups = MenuSeedService::groups();
    // An assertion that stops the test, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].root, "KOD LİSTELERİ");
    EXPECT_TRUE(groups[0].path.isEmpty());
    EXPECT_EQ(groups[0].leaves, QStringList({"SGK ETKEN MADDE KOD LİSTESİ", "USP SINIFLANDIRMA"}));
    EXPECT_EQ(groups[1].path, QStringList({"MAJİSTRAL"}));
    EXPECT_EQ(groups[1].leaves.last(), "GEBELİK VE LAKTASYON KATEGORİLERİ");
    EXPECT_EQ(groups[2].root, "KLİNİK VERİLER");
    EXPECT_EQ(groups[2].leaves, QStringList({"DOPİNG"}));
    EXPECT_EQ(groups[3].path, QStringList({"RENKLİ REÇETE"}));
    EXPECT_EQ(groups[3].leaves.size(), 5);
    EXPECT_EQ(groups[4].path, QStringList({"SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ"}));
    ASSERT_EQ(groups[4].leaves.size(), 24);
    EXPECT_EQ(groups[4].leaves[2], "DEMİR ŞELAT AJANLARI(Eski Talasemi)");
    EXPECT_EQ(groups[4].leaves[4],
              "DİYALİZ MERKEZLERİNDEN ÇIKAN Eritropoietin ve Darbepoetin HARİCİ reçeteler");
    EXPECT_EQ(groups[4].leaves[14], "KANAKİNUMAB Reçeteleri");
    EXPECT_EQ(groups[4].leaves.last(), "YATAN HASTA REÇETESİ");
}

TEST_F(MenuSeedTest, EmptyTreeReportsTheMissingRootsOnceAndStoresTheResult) {
    const MenuSeedResult r = MenuSeedService::run();
    EXPECT_EQ(r.createdCount, 0);
    // Three of the five groups share the prescriptions root, yet it is listed once. The order is
    // that of first use in the table.
    EXPECT_EQ(r.missingRoots, QStringList({"KOD LİSTELERİ", "REÇETE VE DAĞITIM", "KLİNİK VERİLER"}));
    EXPECT_TRUE(MenuRepository::all()->isEmpty());
    EXPECT_EQ(stored().toMap(), r.toMap());
    EXPECT_EQ(MenuSeedService::lastResult(), r);
}

TEST_F(MenuSeedTest, CreatesThirtyNineNodesUnderTheThreeRootsThenNothingAgain) {
    const MenuNode kod = root("KOD LİSTELERİ");
    const MenuNode recete = root("REÇETE VE DAĞITIM");
    root("KLİNİK VERİLER");
    const MenuSeedResult r = MenuSeedService::run();
    // Folders count as well as leaves: 2 for the first group, then 1 + 3, 1 + 1, 1 + 5 and 1 + 24,
    // which makes 39.
    EXPECT_EQ(r.createdCount, 39);
    EXPECT_TRUE(r.missingRoots.isEmpty());
    EXPECT_EQ(MenuRepository::all()->size(), 3 + 39);
    EXPECT_EQ(childTitles(kod.id), QStringList({"SGK ETKEN MADDE KOD LİSTESİ", "USP SINIFLANDIRMA"}));
    EXPECT_EQ(childTitles(recete.id),
              QStringList({"MAJİSTRAL", "RENKLİ REÇETE", "SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ"}));
    for (const MenuNode& n : *MenuRepository::all()) EXPECT_TRUE(n.isPublished);

    // A later start returns the stored result and writes nothing, even with a root gone.
    const int before = MenuRepository::all()->size();
    // The count is a double here, and a whole number in that form is accepted. The missing
    // "missingRoots" key does not make the map invalid either.
    BoxStore::box("be_settings").put(settings_keys::kMenuSeedLastResult, QVariantMap{{"createdCount", 39.0}});
    EXPECT_EQ(MenuSeedService::run().createdCount, 39);
    EXPECT_EQ(MenuRepository::all()->size(), before);
}

TEST_F(MenuSeedTest, TitlesMatchAfterTrimmingAndTurkishLowerCase) {
    // No "KOD LİSTELERİ" and no "KLİNİK VERİLER"; the prescriptions root in lower case with a blank.
    const MenuNode recete = root("reçete ve dağıtım ");
    // An existing folder and one existing leaf, both spelled in another case than the table. The
    // run has to reuse them, so the group adds just its two other leaves.
    const MenuNode majistral = MenuRepository::addNode(recete.id, "Majistral");
    MenuRepository::addNode(majistral.id, "majistral formüller");
    const MenuSeedResult r = MenuSeedService::run();
    EXPECT_EQ(r.missingRoots, QStringList({"KOD LİSTELERİ", "KLİNİK VERİLER"}));
    // Group 2: two leaves; group 4: path and 5; group 5: path and 24.
    EXPECT_EQ(r.createdCount, 2 + 6 + 25);
    // The existing leaf keeps its own spelling and its place; the new ones follow in table order.
    EXPECT_EQ(childTitles(majistral.id), QStringList({"majistral formüller", "MAJİSTRAL ETKEN MADDE LİSTESİ",
                                                      "GEBELİK VE LAKTASYON KATEGORİLERİ"}));
}

TEST_F(MenuSeedTest, WithoutTheRecipeRootItsThreeGroupsAreSkipped) {
    root("KOD LİSTELERİ");
    root("KLİNİK VERİLER");
    const MenuSeedResult r = MenuSeedService::run();
    EXPECT_EQ(r.missingRoots, QStringList({"REÇETE VE DAĞITIM"}));
    // Two leaves under the code lists, then one folder and its leaf "DOPİNG" under the clinical
    // root.
    EXPECT_EQ(r.createdCount, 2 + 2);
}

TEST_F(MenuSeedTest, AFailedRunStoresNothingAndTheNextRunFinishesWithoutDoubles) {
    root("KOD LİSTELERİ");
    root("REÇETE VE DAĞITIM");
    root("KLİNİK VERİLER");
    // The settings box refuses writes: the nodes are made, the result is not stored.
    BoxStore::box("be_settings").close();
    EXPECT_ANY_THROW(MenuSeedService::run());
    // With the box closed, lastResult() answers "none" and does not throw.
    EXPECT_FALSE(MenuSeedService::lastResult());
    // The 3 roots and all 39 seeded nodes: the result is written after the nodes, so a failure at
    // that point leaves the tree complete.
    EXPECT_EQ(MenuRepository::all()->size(), 42);

    BoxStore::openBox("be_settings");
    EXPECT_FALSE(stored().isValid());
    const MenuSeedResult again = MenuSeedService::run();
    // Nothing is stored, so this run goes through the whole table again. It finds each title
    // already under its parent and creates none, which is what makes a repeat after a failure
    // possible.
    EXPECT_EQ(again.createdCount, 0);
    EXPECT_EQ(MenuRepository::all()->size(), 42);
    EXPECT_EQ(MenuSeedService::lastResult(), again);
}

TEST_F(MenuSeedTest, StoredResultReadsBack) {
    BoxStore::box("be_settings")
        .put(settings_keys::kMenuSeedLastResult,
             QVariantMap{{"createdCount", QVariant()}, {"missingRoots", QVariantList{1, "A"}}});
    // A null count reads as 0, and the entry 1 is dropped from the list because it is not text.
    EXPECT_EQ(MenuSeedService::lastResult(), (MenuSeedResult{0, {"A"}}));
    // A result of the wrong shape counts as none, so seeding runs again and stores a good one.
    for (const QVariantMap& bad : {QVariantMap{{"createdCount", "7"}}, QVariantMap{{"missingRoots", "A"}},
                                   QVariantMap{{"createdCount", 2.5}}}) {
        // fromMap() throws on a count given as text, a list given as text and a fractional count.
        // lastResult() turns that same error into "none".
        EXPECT_THROW(MenuSeedResult::fromMap(bad), RecordFormatError);
        BoxStore::box("be_settings").put(settings_keys::kMenuSeedLastResult, bad);
        EXPECT_FALSE(MenuSeedService::lastResult());
    }
    EXPECT_EQ(MenuSeedService::run().missingRoots.size(), 3);
    EXPECT_TRUE(MenuSeedService::lastResult());
}
