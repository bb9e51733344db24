/*
 * Builds small sets of menus, notes and drugs in memory and checks what buildCodeNodeInfo gathers
 * for a menu node that carries an ATC or ICD-10 code: code and title split from the node's name,
 * the path above it, related notes and matching drugs. The last test goes through the stores
 * instead, because codeTreeOfItem is given an item alone and needs its menu path from there. The
 * fixture resets the search caches before and after a test, so cases can reuse ids with different
 * data.
 */
#include "clinical/code_node_info.h"

#include <gtest/gtest.h>

#include "kb/search_warmup.h"
#include "support/knowledge_fixture.h"

using namespace davo;

namespace {

struct CodeNodeInfoTest : davo::testing::KnowledgeFixture {
    void SetUp() override {
        // The base set-up comes first and the caches are emptied after it; TearDown takes the two
        // steps in reverse.
        KnowledgeFixture::SetUp();
        resetSearchCaches();
    }
    void TearDown() override {
        resetSearchCaches();
        KnowledgeFixture::TearDown();
    }
    static ContentItem titled(const QString& id, const QString& menu, const QString& title,
                              const QString& text = "Ayrıntılar bu notta.") {
        // The base helper is not given a title, so it is set afterwards. The default text is not
        // empty, which makes these ordinary notes rather than code-list entries.
        ContentItem c = note(id, menu, 0, text);
        c.title = title;
        return c;
    }
    static PaidDrug drug(const QString& barcode, const QString& name, const QString& atc) {
        PaidDrug d;
        d.barcode = barcode;
        d.name = name;
        d.atc = atc;
        return d;
    }
    // Bilimsel › ATC › C09 - … › C09AA - …, and a cardiology branch beside it.
    static QList<MenuNode> tree() {
        // Parent ids link the rows, so a path is found by climbing from c09aa to c09, atc and
        // bilimsel. The "plain" node has a code-like title but no classification above it, which
        // is the case that must give nothing.
        return {node("bilimsel", std::nullopt, 0, "Bilimsel"),
                node("atc", QString("bilimsel"), 0, "ATC"),
                node("c09", QString("atc"), 0, "C09 - Renin-anjiyotensin sistemi"),
                node("c09aa", QString("c09"), 0, "C09AA - ACE inhibitörleri"),
                node("icd10", QString("bilimsel"), 1, "ICD-10"),
                node("j45", QString("icd10"), 0, "J45.9 - Astım, tanımlanmamış"),
                node("kardiyo", std::nullopt, 1, "Kardiyoloji"),
                node("plain", QString("kardiyo"), 0, "Z99 - Kodlu ama ağaçsız")};
    }
    // Declaring this overload hides the base class's ids for content items; the using line below
    // brings that one back, and the tests call both.
    static QStringList ids(const QList<PaidDrug>& drugs) {
        QStringList out;
        for (const PaidDrug& d : drugs) out << d.barcode;
        return out;
    }
    using KnowledgeFixture::ids;
};

}  // namespace

TEST_F(CodeNodeInfoTest, AtcGroupGathersNotesOutsideItsBranchAndItsDrugsByName) {
    QList<ContentItem> contents;
    // Inside the ATC branch: never listed, though it names the code.
    contents << titled("inside", "c09", "C09AA notu (dal içi)");
    // Ten notes match the code, two more than the eight that the result keeps.
    for (int i = 0; i < 10; ++i)
        contents << titled(QString("k%1").arg(i), "kardiyo", QString("C09AA kullanımı %1").arg(i));
    QList<PaidDrug> drugs;
    // Names run backwards from "ILAC Z" (i = 0) to "ILAC J" (i = 16), so an ascending result
    // proves sorting. The codes cycle through C09AA01 to C09AA09, all below the node's C09AA.
    for (int i = 0; i < 17; ++i)
        drugs << drug(QString("86900000000%1").arg(i, 2, 10, QLatin1Char('0')),
                      QString("ILAC %1").arg(QChar(char16_t(u'Z' - i))),
                      "C09AA0" + QString::number(i % 9 + 1));
    // C09BA01 shares just C09 with the node, and the other drug has no code. The "AAA" name would
    // sort to the front if it were wrongly taken, so the cut at fifteen could not hide the
    // mistake.
    drugs << drug("8690000000999", "AAA BAŞKA GRUP", "C09BA01") << drug("8690000000998", "ATCSIZ", "");
    // Lower-case and spaced codes are brought to their current form first.
    drugs << drug("8690000000997", "AAA KÜÇÜK HARF", " c09aa02 ");

    const std::optional<CodeNodeInfo> info = buildCodeNodeInfo(
        contents, drugs, false, tree(), node("c09aa", QString("c09"), 0, "C09AA - ACE inhibitörleri"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tree, CodeTree::atc);
    EXPECT_EQ(info->code, "C09AA");
    EXPECT_EQ(info->title, "ACE inhibitörleri");
    // The path starts at the classification's own node: "Bilimsel" above it is left out, and so is
    // the node being described.
    EXPECT_EQ(info->path, (QStringList{"ATC", "C09 - Renin-anjiyotensin sistemi"}));
    ASSERT_EQ(info->notes.size(), 8);
    EXPECT_FALSE(ids(info->notes).contains("inside"));
    // Eighteen drugs match: seventeen from the loop and the one with the untidy code. Sorting
    // comes before the cut, so "AAA KÜÇÜK HARF" and J to W stay, while X, Y and Z fall off.
    ASSERT_EQ(info->drugs.size(), 15);
    EXPECT_EQ(info->drugs.first().name, "AAA KÜÇÜK HARF");
    EXPECT_EQ(info->drugs[1].name, "ILAC J");
    EXPECT_FALSE(ids(info->drugs).contains("8690000000999"));
    for (qsizetype i = 1; i < info->drugs.size(); ++i)
        EXPECT_LT(info->drugs[i - 1].name, info->drugs[i].name);
    EXPECT_TRUE(info->hasAnything());
}

TEST_F(CodeNodeInfoTest, IcdNodesTakeTitleHitsAfterCodeHitsAndNoDrugs) {
    const QList<ContentItem> contents{
        titled("code", "kardiyo", "J45.9 kodlu hastalar"),
        titled("text", "kardiyo", "Astım, tanımlanmamış olgular"),
        titled("both", "kardiyo", "J45.9 Astım, tanımlanmamış"),
        titled("own", "j45", "J45.9 dal içi"),
    };
    // J45 stands in both the drug's name and its ATC field, yet an ICD-10 node must still list no
    // drugs.
    const QList<PaidDrug> drugs{drug("8690000000001", "J45 GİBİ ADLI", "J45")};
    const std::optional<CodeNodeInfo> info = buildCodeNodeInfo(
        contents, drugs, false, tree(), node("j45", QString("icd10"), 0, "J45.9 - Astım, tanımlanmamış"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tree, CodeTree::icd10);
    EXPECT_EQ(info->path, QStringList{"ICD-10"});
    const QStringList found = ids(info->notes);
    // This note matches by code and by title, and must be merged into a single entry.
    EXPECT_EQ(found.count("both"), 1);
    EXPECT_TRUE(found.contains("code"));
    EXPECT_TRUE(found.contains("text"));
    EXPECT_FALSE(found.contains("own"));
    EXPECT_LT(found.indexOf("code"), found.indexOf("text"));
    EXPECT_TRUE(info->drugs.isEmpty());
}

TEST_F(CodeNodeInfoTest, NothingWithoutAClassificationOrACodeAndLoopsEnd) {
    QList<MenuNode> menus = tree();
    // A code in the title is not enough: the climb from this node meets "Kardiyoloji" and no
    // classification.
    EXPECT_FALSE(buildCodeNodeInfo({}, {}, false, menus,
                                   node("plain", QString("kardiyo"), 0, "Z99 - Kodlu ama ağaçsız")));
    // The reverse case: the node sits under ATC, but its title has no code to split off.
    EXPECT_FALSE(
        buildCodeNodeInfo({}, {}, false, menus, node("yazi", QString("atc"), 0, "Antihipertansifler")));

    // A code-list entry is no menu node: it is placed below its menu.
    const std::optional<CodeNodeInfo> entry =
        buildCodeNodeInfo({}, {}, false, menus, node("entry-1", QString("c09aa"), 0, "C09AA02 - Enalapril"));
    ASSERT_TRUE(entry);
    // The entry's id is not in the menu list, so the path is built from its parent id and ends
    // with that parent.
    EXPECT_EQ(entry->path,
              (QStringList{"ATC", "C09 - Renin-anjiyotensin sistemi", "C09AA - ACE inhibitörleri"}));
    // An info object is returned even when no note or drug was found; callers ask hasAnything to
    // tell the two apart.
    EXPECT_FALSE(entry->hasAnything());

    // Parents that point at each other stop after 64 nodes.
    menus << node("loop-a", QString("loop-b"), 0, "ATC")
          << node("loop-b", QString("loop-a"), 0, "B01 - Döngü");
    // The last menu is loop-b, whose parent loop-a is titled "ATC", so the climb finds a
    // classification and would go round for ever without a bound.
    const std::optional<CodeNodeInfo> looped = buildCodeNodeInfo({}, {}, false, menus, menus.last());
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->path.size(), 62);
}

TEST_F(CodeNodeInfoTest, OnlyCodeListEntriesAreCodeItems) {
    openBoxes();
    for (const MenuNode& n : tree()) putNode(n);
    // The value is a flat list under the menu's id, alternating entry id and title: e1 with a code
    // title, e2 with a plain one.
    BoxStore::box("code_lists")
        .put("c09aa", QVariantList{"e1", "C09AA02 - Enalapril", "e2", "Enalapril grubu"});
    // The fallback to an empty item avoids reading an absent optional; the id check below then
    // stops the test if the entry was not found.
    ContentItem entry = CodeListStore::byId("e1").value_or(ContentItem{});
    ASSERT_EQ(entry.id, "e1");
    EXPECT_EQ(codeTreeOfItem(entry), CodeTree::atc);

    // The same title as an ordinary note, with text, or without a code title is no code item.
    ContentItem ordinary = note("n1", "c09aa");
    ordinary.title = "C09AA02 - Enalapril";
    EXPECT_FALSE(codeTreeOfItem(ordinary));
    // Each copy changes one property of the accepted entry, so a rejection can be put down to that
    // property alone.
    ContentItem withText = entry;
    withText.noteText = "metin";
    EXPECT_FALSE(codeTreeOfItem(withText));
    EXPECT_FALSE(codeTreeOfItem(CodeListStore::byId("e2").value_or(ContentItem{})));
    ContentItem link = entry;
    link.type = ContentType::link;
    EXPECT_FALSE(codeTreeOfItem(link));

    // Under a menu whose path names no classification.
    BoxStore::box("code_lists").put("kardiyo", QVariantList{"e3", "Z99 - Kod"});
    // The store has already been read in this test, so its caches are dropped before the newly put
    // entry is looked up.
    CodeListStore::dropCaches();
    EXPECT_FALSE(codeTreeOfItem(CodeListStore::byId("e3").value_or(ContentItem{})));
}
