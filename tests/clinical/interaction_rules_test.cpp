/*
 * Checks how labelled notes under an interaction menu become interaction rules, and how the shared
 * index keeps those rules current. Notes pass a menu scope check, then their two sides and
 * severity are read from labelled fields, with the titles as fallback, and the results split by
 * whether a source is given. The index caches the built rules and rebuilds them when the content
 * revision moves. Its tests run against one singleton, so the source set and the order of calls
 * inside them matter.
 */
#include "clinical/interaction_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kb/content_revision.h"
#include "support/knowledge_fixture.h"

using namespace davo;

namespace {

// An empty title falls back to the id, so a menu made without one has no "A + B" text from which
// sides could be read.
MenuNode menu(const QString& id, std::optional<QString> parent, const QString& title = {}) {
    MenuNode n;
    n.id = id;
    n.title = title.isEmpty() ? id : title;
    n.parentId = std::move(parent);
    return n;
}

// Builds a note in the labelled form: the marker line first, then "label|value" lines. The default
// source puts the note on the sourced side; pass nullopt or blanks for the other.
ContentItem labelled(const QString& id, const QString& node, const QString& title, const QString& fields,
                     std::optional<QString> source = QStringLiteral("TİTCK KÜB")) {
    ContentItem c;
    c.id = id;
    c.menuNodeId = node;
    c.title = title;
    c.noteText = QStringLiteral("§§LAB§§\n") + fields;
    c.source = std::move(source);
    return c;
}

const QString kFoodMenu = QStringLiteral("İLAÇ - BESİN ETKİLEŞİMLERİ");

// The food menu with a chain of three menus under it.
QList<MenuNode> foodTree() {
    return {menu("food", std::nullopt, kFoodMenu), menu("m1", "food"), menu("m2", "m1"),
            menu("m3", "m2", "Varfarin + Alkol")};
}

}  // namespace

TEST(InteractionSeverityText, LettersRangesAndWords) {
    struct Case {
        std::optional<QString> text;
        InteractionSeverity severity;
        std::optional<QString> range;
    };
    // When two letters are given, the more severe one decides and the range is written from mild
    // to severe, so "X/D" gives x and "D–X". A letter counts only when it stands alone: "Dikkat"
    // is not a D, and the dash in "X - Kaçının" makes no range, as a word follows it.
    const QList<Case> cases{
        {"X", InteractionSeverity::x, std::nullopt},
        {"D–X", InteractionSeverity::x, "D–X"},
        {"X/D", InteractionSeverity::x, "D–X"},
        {"Kategori C", InteractionSeverity::c, std::nullopt},
        {"B/C", InteractionSeverity::c, "B–C"},
        {"Risk Faktörü D: tedaviyi değiştirmeyi düşünün", InteractionSeverity::d, std::nullopt},
        {"Majör etkileşim", InteractionSeverity::d, std::nullopt},
        {"Orta", InteractionSeverity::c, std::nullopt},
        {"Dikkat", InteractionSeverity::unknown, std::nullopt},
        {"", InteractionSeverity::unknown, std::nullopt},
        {std::nullopt, InteractionSeverity::unknown, std::nullopt},
        {"X - Kaçının", InteractionSeverity::x, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(yok)").toStdString());
        EXPECT_EQ(severityOfText(c.text), c.severity);
        EXPECT_EQ(severityRangeOfText(c.text), c.range);
    }
    EXPECT_EQ(severityLabel(InteractionSeverity::x), "Kaçının (kontrendike)");
    EXPECT_EQ(severityLetter(InteractionSeverity::unknown), "?");
    EXPECT_EQ(severityLabel(InteractionSeverity::unknown), "Şiddet notta");
    EXPECT_EQ(severityName(InteractionSeverity::x), "InteractionSeverity.x");
}

TEST(InteractionRules, SidesComeFromScopeThenTitleThenMenuTitle) {
    const auto menus = foodTree();
    // Each note lacks one more place to read the sides from. "scope" has a Kapsam field, "title"
    // has a pair in its title, and "menu" has just one name there, so the menu title "Varfarin +
    // Alkol" supplies both. "none" sits under m2, whose title is its id, and gives no rule.
    const QList<ContentItem> notes{
        labelled("scope", "m3", "Başlık", "Kapsam|Varfarin ↔ K vitamini"),
        labelled("title", "m3", "Varfarin + Greyfurt", "Not|metin"),
        labelled("menu", "m3", "Varfarin", "Not|metin"),
        labelled("none", "m2", "Varfarin", "Not|metin"),
    };
    const auto rules = buildInteractionRules(menus, notes);
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].id, "scope");
    EXPECT_EQ(rules[0].sideA, "varfarin");
    EXPECT_EQ(rules[0].sideB, "k vitamini");
    EXPECT_EQ(rules[1].sideB, "greyfurt");
    EXPECT_EQ(rules[2].sideA, "varfarin");
    EXPECT_EQ(rules[2].sideB, "alkol");
    // The menu title lends its sides, but the rule keeps the title of the note.
    EXPECT_EQ(rules[2].title, "Varfarin");
}

TEST(InteractionRules, ScopeWalkStopsAtSixtyFourNodesAndAtABrokenChain) {
    // A chain of 65 nodes: the interaction menu on top, the deepest node 64 steps below it.
    QList<MenuNode> menus{menu("n0", std::nullopt, QStringLiteral("İLAÇ - İLAÇ ETKİLEŞİMLERİ"))};
    // Node n63 reaches the top through n63 to n0, which is 64 nodes; n64 needs 65 and falls
    // outside the limit.
    for (int i = 1; i <= 64; ++i) menus << menu(QString("n%1").arg(i), QString("n%1").arg(i - 1));
    menus << menu("orphan", "nowhere");
    const QList<ContentItem> notes{
        labelled("deep", "n64", "A + B", "Kapsam|A ↔ B"),       // the menu would be the 65th node
        labelled("limit", "n63", "A + B", "Kapsam|A ↔ B"),      // the menu is the 64th node
        labelled("broken", "orphan", "A + B", "Kapsam|A ↔ B"),  // a parent that no node has
        labelled("unplaced", "", "A + B", "Kapsam|A ↔ B"),
    };
    const auto rules = buildInteractionRules(menus, notes);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].id, "limit");

    InteractionScope scope(menus);
    // Both answers are asked for twice, because a negative result must be remembered as well as a
    // positive one: four calls, two walks.
    EXPECT_TRUE(scope.inScope("n63"));
    EXPECT_TRUE(scope.inScope("n63"));
    EXPECT_FALSE(scope.inScope("n64"));
    EXPECT_FALSE(scope.inScope("n64"));
    EXPECT_EQ(scope.walkCount(), 2);  // once per starting node, whatever shares it
}

TEST(InteractionRules, CandidatesLabelsAndSeverity) {
    const auto menus = foodTree();
    ContentItem indented = labelled("indented", "m1", "A + B", "Kapsam|A ↔ B");
    // One space before the marker is enough for the note not to count as labelled, although its
    // fields would otherwise give a pair.
    indented.noteText = " " + *indented.noteText;
    const QList<ContentItem> notes{
        indented,
        labelled("repeat", "m1", "Başlık",
                 "Kapsam|Varfarin ↔ Aspirin\n"
                 "Etkileşimin Şiddeti ve Toksikolojik Önemi|X\n"
                 "Kapsam|Heparin ↔ Alkol\n"
                 "ve ibuprofen\n"
                 "\n"
                 "Etkileşimin Şiddeti ve Risk Kategorisi|Kategori C"),
        labelled("plain", "m1", "Bir + İki", "Etkileşimin Şiddeti ve Toksikolojik Önemi|D/X"),
    };
    const auto rules = buildInteractionRules(menus, notes);
    ASSERT_EQ(rules.size(), 2);
    // The first "Kapsam" holds, and the line without "|" after the repeat joins it.
    EXPECT_EQ(rules[0].sideA, "varfarin");
    EXPECT_EQ(rules[0].sideB, "aspirin ve ibuprofen");
    EXPECT_EQ(rules[0].severity, InteractionSeverity::c);  // the risk category wins
    EXPECT_FALSE(rules[0].severityRange.has_value());
    // Without a risk category the toxicology field is used, and its "D/X" gives the severity and
    // the range.
    EXPECT_EQ(rules[1].severity, InteractionSeverity::x);
    EXPECT_EQ(rules[1].severityRange, "D–X");
}

TEST(InteractionRules, BlankSourcesAreOnlyUnsourced) {
    const auto menus = foodTree();
    const QList<ContentItem> notes{
        labelled("a", "m1", "A + B", "Not|x"),
        labelled("blank", "m1", "C + D", "Not|x", QStringLiteral("  ")),
        labelled("none", "m1", "E + F", "Not|x", std::nullopt),
        labelled("b", "m1", "G + H", "Not|x"),
    };
    // A source of blanks counts as no source. Both lists keep the order of the notes, and no note
    // is in both.
    const auto [sourced, unsourced] = buildInteractionRuleSet(menus, notes);
    ASSERT_EQ(sourced.size(), 2);
    EXPECT_EQ(sourced[0].id, "a");
    EXPECT_EQ(sourced[1].id, "b");
    ASSERT_EQ(unsourced.size(), 2);
    EXPECT_EQ(unsourced[0].id, "blank");
}

TEST(InteractionIndexTest, AFailingFirstBuildGivesNoRulesAndTheNextCallTriesAgain) {
    auto& index = InteractionIndex::instance();
    int calls = 0;
    // The lambda holds calls by reference while the index outlives this test. The source set
    // further down replaces it and captures nothing, so no reference to a dead local is left
    // behind.
    index.setContentSourceForTests([&]() -> InteractionIndex::Content {
        if (++calls == 1) throw std::runtime_error("okunamadı");
        return {foodTree(), {labelled("a", "m1", "A + B", "Not|x")}};
    });
    // The exception stays inside rules(), which returns an empty list instead. That empty result
    // is not cached as a good build, so the next call reads the content again.
    EXPECT_TRUE(index.rules()->isEmpty());
    ASSERT_EQ(index.rules()->size(), 1);
    EXPECT_EQ(calls, 2);
    index.rules();
    EXPECT_EQ(calls, 2);  // nothing changed, nothing rebuilt

    // A later failure keeps the rules built before.
    ContentRevision::bump();
    index.setContentSourceForTests([]() -> InteractionIndex::Content { throw std::runtime_error("yine"); });
    EXPECT_EQ(index.rules()->size(), 1);
    EXPECT_EQ(index.noteFor(index.rules()->first())->id, "a");
}

namespace {
// Seeds real stores instead of a test source, so that the path from a stored edit to the rebuilt
// rules is covered. The boxes must be open before the first node is put.
struct InteractionIndexStores : davo::testing::KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        for (const MenuNode& n : foodTree()) putNode(n);
        putItem(labelled("w", "m3", "Varfarin + Aspirin", "Etkileşimin Şiddeti ve Risk Kategorisi|C"));
        ContentStore::releaseAll();
    }
};
}  // namespace

TEST_F(InteractionIndexStores, AnEditInPlaceAndABulkJobReachTheRulesAtOnce) {
    auto& index = InteractionIndex::instance();
    ASSERT_EQ(index.rules()->size(), 1);
    EXPECT_EQ(index.rules()->first().severity, InteractionSeverity::c);

    // Same number of nodes and items, a new severity.
    ContentItem edited = *index.noteFor(index.rules()->first());
    // The new text has no Kapsam field, so the sides still come from the title and the rule
    // survives with severity x.
    edited.noteText = "§§LAB§§\nEtkileşimin Şiddeti ve Risk Kategorisi|X";
    ContentRepository::update(edited);
    EXPECT_EQ(index.rules()->first().severity, InteractionSeverity::x);

    // A bulk job that writes the box directly is seen once its section ends.
    ContentStore::withFullBox([] {
        putItem(labelled("w", "m3", "Varfarin + Aspirin", "Etkileşimin Şiddeti ve Risk Kategorisi|B"));
    });
    EXPECT_EQ(index.rules()->first().severity, InteractionSeverity::b);

    // A code list written in a section also counts as a change (a new rule may not follow from
    // it, but the rules are rebuilt).
    const quint64 before = ContentRevision::current();
    CodeListStore::withFullBox([] { BoxStore::box("code_lists").put("m1", QStringList{"e1", "Bir"}); });
    // Compares with greater than, as a section may move the revision by more than one step.
    EXPECT_GT(ContentRevision::current(), before);
}
