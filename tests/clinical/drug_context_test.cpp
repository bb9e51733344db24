/*
 * Checks how buildDrugContext turns a product, the notes, the menus and the interaction rules into
 * one view of a drug. Notes are found by substance keyword or barcode, then placed in a section
 * according to the titles on their menu path, and rules are counted by severity. The free helpers
 * fill just the fields these tests depend on, and the fixture supplies a knowledge base in which
 * nearly every note stands for one sorting or dropping rule.
 */
#include "clinical/drug_context.h"

#include <gtest/gtest.h>

#include "drugs/paid_drug.h"
#include "kb/knowledge_search.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

MenuNode menu(const QString& id, std::optional<QString> parent, const QString& title) {
    MenuNode n;
    n.id = id;
    n.title = title;
    n.parentId = std::move(parent);
    return n;
}

ContentItem note(const QString& id, const QString& node, const QString& title, const QString& text) {
    ContentItem c;
    c.id = id;
    c.menuNodeId = node;
    c.title = title;
    c.noteText = text;
    return c;
}

// The fixed name has no word in common with the notes, so hits come from the substance or the
// barcode that the test passes.
PaidDrug product(const QString& barcode, const QString& substance) {
    PaidDrug d;
    d.barcode = barcode;
    d.name = QStringLiteral("ÜRÜN 5 MG TABLET");
    d.activeSubstance = substance;
    return d;
}

// Side A is varfarin unless a test overwrites it, so a product with that substance matches every
// rule made here. The id doubles as the title.
InteractionRule rule(const QString& id, InteractionSeverity severity, const QString& other) {
    InteractionRule r;
    r.id = id;
    r.title = id;
    r.severity = severity;
    r.sideA = QStringLiteral("varfarin");
    r.sideB = other;
    r.source = QStringLiteral("Kaynak");
    return r;
}

// Keeps the order of the hits, so comparing the result checks sorting as well as content.
QStringList titles(const QList<DrugHit>& hits) {
    QStringList out;
    for (const DrugHit& h : hits) out << h.item.title;
    return out;
}

// A small knowledge base: an interaction branch, a pregnancy branch with an SGK SUT menu under it,
// a toxicology menu with seven notes and a menu that matches no section.
struct DrugContextTest : DavoTest {
    // The titles decide the section, so their wording and nesting matter. "SGK SUT" lies under the
    // pregnancy menu and therefore fits two sections, and "GEBELİK" under the interaction branch
    // looks like a pregnancy menu but must not count as one.
    QList<MenuNode> menus{
        menu("k", std::nullopt, "KLİNİK VERİLER"),
        menu("etk", "k", "İLAÇ - İLAÇ ETKİLEŞİMLERİ"),
        menu("etk-geb", "etk", "GEBELİK"),
        menu("geb", "k", "GEBELİK VE LAKTASYON"),
        menu("geb-sut", "geb", "SGK SUT"),
        menu("tox", "k", "Toksikoloji"),
        menu("diger", "k", "Diğer"),
    };
    QList<ContentItem> contents;

    void SetUp() override {
        DavoTest::SetUp();
        // All four notes mention varfarin, so what separates them is the menu they hang under. The
        // third also carries the barcode and is found in two ways.
        contents << note("n-etk", "etk-geb", "Varfarin gebelikte etkileşim", "varfarin ve gebelik")
                 << note("n-sut", "geb-sut", "SUT maddesi", "Varfarin için SUT koşulu")
                 << note("n-both", "geb", "Gebelik notu", "Varfarin; barkod 8690000000017")
                 << note("n-diger", "diger", "Başka", "Varfarin başka bir yerde");
        // The letters are shuffled on purpose: a result in title order cannot come from insertion
        // order.
        for (const char* t : {"G", "C", "E", "A", "F", "B", "D"})
            contents << note(QStringLiteral("tox-%1").arg(t), "tox", QStringLiteral("Zehir %1").arg(t),
                             "varfarin doz aşımı");
        // Holds the three-letter substance in a menu that does match a section, so nothing but the
        // keyword rule can keep it out.
        contents << note("n-zin", "geb", "Zin notu", "zin gebelikte");
    }
};

}  // namespace

// The order is part of the behaviour: a note goes to the first section that fits, so moving a row
// can move notes. Keywords are written in lower case without Turkish marks, and a menu titled
// "GEBELİK" still matches "gebelik".
TEST(DrugSectionDefs, TheEightSectionsInTheirOrder) {
    struct Row {
        QString id;
        QString title;
        QStringList keywords;
    };
    const QList<Row> expected{
        {"offlabel", "Endikasyon dışı (ED) ve rapor", {"ed normal", "ed onkoloji"}},
        {"sut", "SUT maddeleri", {"sgk sut"}},
        {"rx",
         "Renkli reçete, sıralı/kısıtlı dağıtım, zorunlu bulundurma",
         {"renkli recete", "sirali dagitim", "kisitli dagitim", "zorunlu"}},
        {"pregnancy", "Gebelik ve laktasyon", {"gebelik", "laktasyon", "lactmed", "pllr"}},
        {"tox", "Toksikoloji ve doz aşımı", {"toksikoloji", "doping"}},
        {"otc", "OTC, takviye ve bitkisel ürünler", {"takviye ve bitkisel", "otc"}},
        {"lab", "Laboratuvar testlerine etkisi", {"laboratuvar"}},
        {"clinical", "Farmasötik bakım ve klinik notlar", {"farmasotik bakim", "farmakoloji"}},
    };
    const QList<DrugSectionDef>& defs = drugSectionDefs();
    // Stops here on a different count, since the loop indexes both lists by the size of one.
    ASSERT_EQ(defs.size(), expected.size());
    for (qsizetype i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].id, expected[i].id);
        EXPECT_EQ(defs[i].title, expected[i].title);
        EXPECT_EQ(defs[i].keywords, expected[i].keywords);
    }
}

TEST_F(DrugContextTest, NotesAreSortedIntoTheFirstMatchingSectionAndInteractionBranchesDropped) {
    const DrugContext context =
        buildDrugContext(product("8690000000017", "Varfarin sodyum"), contents, menus, {});
    QStringList ids;
    for (const DrugSection& s : context.sections) ids << s.def.id;
    // "diger" matches no section; the interaction branch is left out although it names GEBELİK.
    EXPECT_EQ(ids, QStringList({"sut", "pregnancy", "tox"}));
    // This note's path names both pregnancy and SGK SUT; "sut" stands earlier in the section list
    // and wins.
    EXPECT_EQ(titles(context.section("sut")->hits), QStringList({"SUT maddesi"}));
    // Found by the substance and again by the barcode: one hit.
    EXPECT_EQ(context.section("pregnancy")->total, 1);
    EXPECT_EQ(titles(context.section("pregnancy")->hits), QStringList({"Gebelik notu"}));
    // Seven notes: the first five by title, the count of all seven.
    EXPECT_EQ(context.section("tox")->total, 7);
    EXPECT_EQ(titles(context.section("tox")->hits),
              QStringList({"Zehir A", "Zehir B", "Zehir C", "Zehir D", "Zehir E"}));
    EXPECT_EQ(context.section("tox")->hits[0].breadcrumb, "KLİNİK VERİLER › Toksikoloji");
    // A section without hits is left out altogether, so the lookup returns null and callers have
    // to check for it.
    EXPECT_EQ(context.section("rx"), nullptr);
    // The salt word "sodyum" is not searched for; otherwise notes about unrelated sodium salts
    // would turn up.
    EXPECT_EQ(context.keywords, QStringList({"varfarin"}));
}

TEST_F(DrugContextTest, ASubstanceWithoutALongKeywordIsSearchedByBarcodeOnly) {
    const DrugContext context = buildDrugContext(product("8690000000017", "Zin"), contents, menus, {});
    EXPECT_TRUE(context.keywords.isEmpty());
    ASSERT_EQ(context.sections.size(), 1);
    // "zin gebelikte" is not found; the note that carries the barcode is.
    EXPECT_EQ(titles(context.sections[0].hits), QStringList({"Gebelik notu"}));

    // The digit 1 occurs inside the barcode written in one of the notes, yet a fragment of a
    // longer number is not a hit.
    const DrugContext none = buildDrugContext(product("1", "Zin"), contents, menus, {});
    EXPECT_TRUE(none.sections.isEmpty());
}

TEST_F(DrugContextTest, InteractionCountsPutBAAndUndeterminedTogether) {
    using S = InteractionSeverity;
    // One rule for each severity, all naming varfarin, then one for another drug. The last three
    // severities fall into one count: b, a and unknown make 3.
    const QList<InteractionRule> rules{rule("x", S::x, "aspirin"),
                                       rule("d", S::d, "ibuprofen"),
                                       rule("c", S::c, "siprofloksasin"),
                                       rule("b", S::b, "parasetamol"),
                                       rule("a", S::a, "omeprazol"),
                                       rule("u", S::unknown, "alkol"),
                                       [] {
                                           // This rule has severity x but concerns digoksin, so
                                           // the x count would be 2 if rules were not first
                                           // filtered by the product.
                                           InteractionRule r = rule("other", S::x, "aspirin");
                                           r.sideA = QStringLiteral("digoksin");
                                           return r;
                                       }()};
    // No notes or menus are passed: the counts depend on the rules and the product alone.
    const DrugContext context = buildDrugContext(product("2", "Varfarin"), {}, {}, rules);
    EXPECT_EQ(context.interactions.x, 1);
    EXPECT_EQ(context.interactions.d, 1);
    EXPECT_EQ(context.interactions.c, 1);
    EXPECT_EQ(context.interactions.other, 3);
}
