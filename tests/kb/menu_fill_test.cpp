/*
 * Checks how filled and empty menus are counted, per menu and for the whole tree. Most tests pass
 * plain lists of menus and items to the computing functions, so they need no boxes. The last one
 * goes through the repositories and MenuFill, whose summary is kept between calls and must be
 * reset around the test.
 */
#include "kb/menu_fill.h"

#include "support/knowledge_fixture.h"

using namespace davo;
using davo::testing::KnowledgeFixture;

namespace {

// The order is 0 for all nodes, so any sorting seen in the results comes from titles and paths.
MenuNode node(const QString& id, std::optional<QString> parent = std::nullopt, const QString& title = {}) {
    return KnowledgeFixture::node(id, std::move(parent), 0, title);
}
ContentItem item(const QString& id, const QString& menu) {
    return KnowledgeFixture::note(id, menu);
}

QStringList branchTitles(const FillSummary& s) {
    QStringList out;
    for (const EmptyBranch& b : s.emptyBranches) out << b.node.title;
    return out;
}

}  // namespace

TEST(MenuFillFunctions, StatsOfABranch) {
    // p has one item of its own and two empty children; g is p's parent.
    const QList<MenuNode> menus = {node("g"), node("p", "g"), node("c1", "p"), node("c2", "p")};
    // "lost" names a menu that is not in the list.
    const QList<ContentItem> items = {item("i1", "p"), item("lost", "nowhere")};
    const auto stats = computeMenuStats(menus, items);
    ASSERT_EQ(stats.size(), 4);
    // The figures are sub menus, contents and empty menus. Sub menus are direct children, while
    // the other two cover the branch below: "g" has one child, yet it reports the item of "p" and
    // the two empty grandchildren. A menu does not count itself as empty, so "c1" shows 0.
    EXPECT_EQ(stats["p"], (MenuStats{2, 1, 2}));
    EXPECT_EQ(stats["g"], (MenuStats{1, 1, 2}));
    EXPECT_EQ(stats["c1"], (MenuStats{0, 0, 0}));
    EXPECT_EQ(stats["p"].toString(), "MenuStats(subMenus: 2, contents: 1, emptyMenus: 2)");
    EXPECT_EQ(menuStatsParts(stats["p"], true), QStringList({"2 alt menü", "1 içerik", "2 boş menü"}));
    EXPECT_EQ(menuStatsParts(stats["p"], false), QStringList({"2 alt menü", "1 içerik"}));
    // Zero sub menus are left out of the text, but zero contents are still shown.
    EXPECT_EQ(menuStatsParts(MenuStats{0, 0, 3}, false), QStringList({"0 içerik"}));
    // An item under an unknown node adds to no total.
    const auto totals = subtreeContentCounts(menus, items);
    EXPECT_EQ(totals.size(), 4);
    EXPECT_EQ(totals["g"], 1);
}

TEST(MenuFillFunctions, ExemptTitlesAreMatchedExactly) {
    const QList<MenuNode> menus = {
        node("kod", std::nullopt, "KOD LİSTELERİ"),
        node("atc", "kod", "ATC"),
        node("atcA", "atc", "A"),
        node("low", "kod", "atc"),  // lower case: not exempt
        node("sira", std::nullopt, "SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ"),
        node("sira1", "sira", "ANTİ-TNF REÇETELERİ"),
        node("icd", std::nullopt, "ICD-10 "),  // trailing blank: not exempt
    };
    const QList<ContentItem> items = {item("x", "kod")};
    // Exemption passes down: "atcA" has an ordinary title and is exempt through its parent.
    EXPECT_EQ(intentionallyEmptyIds(menus), (QSet<QString>{"atc", "atcA", "sira", "sira1"}));
    const auto stats = computeMenuStats(menus, items);
    EXPECT_EQ(stats["kod"].emptyMenus, 1);  // only "atc" in lower case
    const FillSummary s = computeFillSummary(menus, items);
    // Seven menus less the four exempt ones leave "kod", "low" and "icd"; "kod" holds an item, so
    // two are empty.
    EXPECT_EQ(s.menuCount, 3);
    EXPECT_EQ(s.emptyCount, 2);
    EXPECT_EQ(branchTitles(s), QStringList({"ICD-10 ", "atc"}));
}

TEST(MenuFillFunctions, BranchesListedAtTheirTopmostEmptyMenuAndSorted) {
    const QList<MenuNode> menus = {
        node("m", std::nullopt, "Mevzuat"),
        node("y", "m", "Yönetmelikler"),
        node("b", "y", "Boş"),
        node("bb", "b", "Daha boş"),
        node("z", std::nullopt, "Zeta"),
        node("a", std::nullopt, "Alfa"),
        node("f", "m", "Dolu"),
        node("e", "m", "Boş dal"),
    };
    // "m" has no item of its own but counts as filled through "f" and "y".
    const QList<ContentItem> items = {item("i", "f"), item("j", "y")};
    const FillSummary s = computeFillSummary(menus, items);
    EXPECT_EQ(s.menuCount, 8);
    EXPECT_EQ(s.emptyCount, 5);  // Boş, Daha boş, Zeta, Alfa, Boş dal
    // Roots first (their key starts with " › "), then by path.
    EXPECT_EQ(branchTitles(s), QStringList({"Alfa", "Zeta", "Boş dal", "Boş"}));
    ASSERT_EQ(s.emptyBranches.size(), 4);
    EXPECT_EQ(s.emptyBranches[0].crumb, "");
    EXPECT_EQ(s.emptyBranches[3].crumb, "Mevzuat › Yönetmelikler");
    EXPECT_EQ(s.emptyBranches[3].emptyBelow, 1);
}

TEST(MenuFillFunctions, ParentCyclesAreBounded) {
    const QList<MenuNode> menus = {node("a", "b"), node("b", "a")};
    const auto stats = computeMenuStats(menus, {item("i", "a")});
    // A lower bound is enough: the point is that the computation ends and does not lose the item.
    EXPECT_GE(stats["a"].contents, 1);
    // Neither menu has a root above it, yet both are still counted.
    EXPECT_EQ(computeFillSummary(menus, {}).emptyCount, 2);
}

struct MenuFillTest : KnowledgeFixture {
    void TearDown() override {
        // The kept summary would otherwise outlast the records it was computed from.
        MenuFill::resetForTests();
        KnowledgeFixture::TearDown();
    }
};

TEST_F(MenuFillTest, SummaryFollowsWritesAndIsReusedBetweenThem) {
    openBoxes();
    MenuFill::resetForTests();
    const MenuNode root = MenuRepository::addNode(std::nullopt, "Kardiyoloji");
    const FillSummary* first = &MenuFill::summary();
    EXPECT_EQ(first->emptyCount, 1);
    // The same address means the summary was reused, not computed into a new object.
    EXPECT_EQ(&MenuFill::summary(), first);
    // Copied before the write, because the next summary may be stored in the very object that
    // "first" points to.
    const int emptyBefore = first->emptyCount;
    ContentRepository::addNote(root.id, "Not", "örnek veri");
    const FillSummary& after = MenuFill::summary();
    EXPECT_NE(after.emptyCount, emptyBefore);
    EXPECT_EQ(after.emptyCount, 0);
    EXPECT_EQ(after.menuCount, 1);
    // No figures come back here, although the summary does count this menu.
    EXPECT_FALSE(MenuFill::adminStats(root.id));
    EXPECT_FALSE(MenuFill::showMarker(root.id));
}
