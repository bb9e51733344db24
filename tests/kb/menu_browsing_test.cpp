/*
 * Checks the helpers behind menu browsing against small hand-made trees and fixed strings. Title
 * splitting and drug link reading work on plain text and need no fixture. The other tests run on a
 * fixture that opens the boxes first; the tree, add-option and download tests then put in their
 * own records and check what is worked out from them. Settings, open-screen counts and repository
 * caches live outside the test objects, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "core/app_settings.h"
#include "core/document_store.h"
#include "core/settings_keys.h"
#include "kb/code_titles.h"
#include "kb/deep_link.h"
#include "kb/drug_db_link.h"
#include "kb/menu_opening.h"
#include "kb/menu_tree_rows.h"
#include "support/knowledge_fixture.h"

using namespace davo;

namespace {

struct MenuBrowsingTest : davo::testing::KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
    }
    // Takes the title before the order, so tests where sorting plays no part can leave the order
    // at 0.
    static MenuNode titled(const QString& id, std::optional<QString> parent, const QString& title,
                           int order = 0) {
        return node(id, std::move(parent), order, title);
    }
    // Turns rows into text so that order, depth and kind are compared in one go: one dot per
    // level, then "m:" for a menu or "i:" for an item. The note of a menu at depth 1 reads
    // "..i:a1-note". A row without a node is read as an item, so a row must carry one of the two.
    static QStringList rowsOf(const QList<MenuTreeRow>& rows) {
        QStringList out;
        for (const MenuTreeRow& r : rows)
            out << QString(r.depth, QLatin1Char('.')) + (r.node ? "m:" + r.node->id : "i:" + r.item->id);
        return out;
    }
};

}  // namespace

TEST(CodeTitles, SplitsTheLeadingCodeByTheFirstPatternThatLeavesText) {
    // Columns are the title, the expected code and the expected text. A dash, a dot or a plain
    // blank may end the code, and the separator lands in neither part. "A01" looks like a code but
    // leaves no text, so it is not split.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"BÖLÜM IV — Endokrin hastalıklar", "BÖLÜM IV", "Endokrin hastalıklar"},
        {"bölüm iv - x", "bölüm iv", "x"},
        {"A00-B09 Bakteriyel enfeksiyonlar", "A00-B09", "Bakteriyel enfeksiyonlar"},
        {"B12 vitamini", "B12", "vitamini"},
        {"SGK1AB - Parasetamol", "SGK1AB", "Parasetamol"},
        {"8699514090017 - Örnek ilaç", "8699514090017", "Örnek ilaç"},
        {"J45.9 - Astım, tanımlanmamış", "J45.9", "Astım, tanımlanmamış"},
        {"3. Madde", "3", "Madde"},
        {"A01", "", ""},
        {"Reçete kuralları", "", ""},
    };
    for (const auto& [title, code, text] : cases) {
        const CodeTitleParts parts = splitCodeTitle(title);
        // A missing part and an empty one both compare as "" here, so the last two cases accept
        // either.
        EXPECT_EQ(parts.code.value_or(""), code) << title.toStdString();
        EXPECT_EQ(parts.text.value_or(""), text) << title.toStdString();
    }
    // parseCodeTitle is stricter than splitCodeTitle: a lone letter is no code, and lower case is
    // refused although "bölüm iv" splits above.
    EXPECT_FALSE(parseCodeTitle("A - Sindirim sistemi"));
    EXPECT_EQ(parseCodeTitle("A01 - Kolera")->code, "A01");
    EXPECT_EQ(parseCodeTitle("5 - Beşinci")->title, "Beşinci");
    EXPECT_FALSE(parseCodeTitle("a01 - x"));
    // Outer blanks and letter case do not matter, but further words in the title prevent a match.
    EXPECT_EQ(codeTreeOfPath({"  icd-11 "}), CodeTree::icd11);
    EXPECT_FALSE(codeTreeOfPath({"ICD-10 Kodları"}));
}

TEST(DrugDbLinkTest, ReadsDescriptionAndTheLastPrescriptionType) {
    EXPECT_FALSE(parseDrugDbLink(std::nullopt));
    EXPECT_FALSE(parseDrugDbLink(QString("Not §§ILACDB§§")));
    EXPECT_FALSE(parseDrugDbLink(QString(" §§ILACDB§§\nrecete=Mor")));  // only at the very start
    // The marker line is dropped, the text lines are trimmed and joined without the blank one, and
    // the "recete=" lines stay out of the description. Of the three "recete=" lines the last one,
    // "Mor", wins.
    const auto link =
        parseDrugDbLink(QString("§§ILACDB§§\n  Kırmızı reçeteli ilaçlar \n\nrecete=Kırmızı\nrecete= \n"
                                "ikinci satır\nrecete=Mor"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->description, "Kırmızı reçeteli ilaçlar\nikinci satır");
    EXPECT_EQ(link->prescriptionType, "Mor");
}

TEST_F(MenuBrowsingTest, ShareLinksEncodeTheIdAndTakeTheHostFromTheSettings) {
    // No host set: no link at all, not one into a stand-in site.
    EXPECT_FALSE(DeepLink::available());
    EXPECT_EQ(DeepLink::shareUrl("m:1"), "");
    // The path needs no host. "İ" and "ç" are two bytes each in UTF-8, hence %C4%B0 and %C3%A7.
    EXPECT_EQ(DeepLink::pathForRef("m:İlaç"), "/m/%C4%B0la%C3%A7");

    BoxStore::openBox("be_settings");
    // The host is stored with a trailing slash, yet the base must have a single slash before
    // "app".
    storeSetting(settings_keys::kKbWebEditionHost, "https://bilgi.ornek.org/");
    const QString base = "https://bilgi.ornek.org/app/";
    EXPECT_TRUE(DeepLink::available());
    // An empty reference and an unknown prefix both lead to the start page instead of failing.
    EXPECT_EQ(DeepLink::shareUrl(""), base + "#/");
    EXPECT_EQ(DeepLink::shareUrl("x:abc"), base + "#/");
    EXPECT_EQ(DeepLink::shareUrl("m:abc-1"), base + "#/m/abc-1");
    // Blank, "#", "?" and "/" are encoded so that the id stays one path segment and cannot start a
    // query or a new fragment.
    EXPECT_EQ(DeepLink::shareUrl("i:a b#c?d/e"), base + "#/i/a%20b%23c%3Fd%2Fe");
    // These values overwrite a working host, so an earlier good base must not linger. Plain http,
    // another scheme and blanks all count as no host.
    for (const char* bad : {"http://bilgi.ornek.org", "javascript:alert(1)", "   "}) {
        storeSetting(settings_keys::kKbWebEditionHost, bad);
        EXPECT_FALSE(DeepLink::available()) << bad;
        EXPECT_EQ(DeepLink::base(), "") << bad;
    }
}

TEST_F(MenuBrowsingTest, OpenScreenCountsAndTheTreeTitles) {
    OpenMenuScreens::opened("a");
    // The same menu can be open on two screens; closing one of them must leave it open, hence a
    // count and not a flag.
    OpenMenuScreens::opened("a");
    OpenMenuScreens::closed("a");
    EXPECT_TRUE(OpenMenuScreens::isOpen("a"));
    OpenMenuScreens::closed("a");
    EXPECT_FALSE(OpenMenuScreens::isOpen("a"));
    // At zero the entry is removed, not kept with a count of 0.
    EXPECT_FALSE(OpenMenuScreens::counts().contains("a"));
    OpenMenuScreens::closed("never");  // a stray close counts as the last one
    EXPECT_TRUE(OpenMenuScreens::counts().isEmpty());

    // A tree needs both a parent and the exact title: a root called "ATC" fails, and so does the
    // lower-case "atc".
    EXPECT_FALSE(opensAsTree(titled("r", std::nullopt, "ATC")));
    EXPECT_TRUE(opensAsTree(titled("c", "r", "ATC")));
    EXPECT_FALSE(opensAsTree(titled("c", "r", "atc")));
    EXPECT_TRUE(opensAsTree(titled("c", "r", "SGK ETKEN MADDE KOD LİSTESİ")));

    // The flag raises the least width from 1000 to 1252; both limits are inclusive.
    EXPECT_TRUE(isTwoPaneWide(1252, true));
    EXPECT_FALSE(isTwoPaneWide(1251, true));
    EXPECT_TRUE(isTwoPaneWide(1000, false));
    EXPECT_FALSE(isTwoPaneWide(999, false));
}

TEST_F(MenuBrowsingTest, AddOptionsFollowTheBranch) {
    // Outer blanks, a run of blanks and mixed case must not hide the branch.
    putNode(titled("dava", std::nullopt, "  Eczacı   DAVALARI "));
    putNode(titled("yil", "dava", "2024"));
    putNode(titled("ay", "yil", "Ocak"));
    putNode(titled("kut", std::nullopt, "Kütüphane ve Kaynaklar"));
    putNode(titled("kitap", "kut", "Kitaplar"));
    // Two menus that are each other's parent: the walk up must still end, and it yields just the
    // common options.
    putNode(titled("loop1", "loop2", "Bir"));
    putNode(titled("loop2", "loop1", "İki"));
    EXPECT_EQ(menuAddOptions(std::nullopt), QStringList({"menu"}));
    // "ay" sits two levels below the branch root, so the extra option comes down from an ancestor,
    // not from the direct parent.
    EXPECT_EQ(menuAddOptions("ay"), QStringList({"menu", "note", "link", "document", "case"}));
    EXPECT_EQ(menuAddOptions("kitap"), QStringList({"menu", "note", "link", "document", "library"}));
    EXPECT_EQ(menuAddOptions("loop1"), QStringList({"menu", "note", "link", "document"}));
}

TEST_F(MenuBrowsingTest, TreeRowsListChildMenusBeforeItemsAtEveryLevel) {
    putNode(titled("root", std::nullopt, "KOD LİSTELERİ"));
    putNode(titled("a", "root", "A - Sindirim", 0));
    putNode(titled("b", "root", "B - Kan", 1));
    putNode(titled("a1", "a", "A01 - Ağız", 0));
    putNode(titled("hidden", "b", "Gizli"));
    putNode(titled("empty", "root", "Boş", 2));
    MenuNode off = titled("off", "root", "Yayında değil", 3);
    off.isPublished = false;
    putNode(off);
    putItem(note("a1-note", "a1"));
    putItem(note("a-note", "a"));
    putItem(note("root-note", "root"));
    // Putting the same id again replaces the published record, which leaves "b" with an
    // unpublished child and nothing else.
    MenuNode hidden = titled("hidden", "b", "Gizli");
    hidden.isPublished = false;
    putNode(hidden);
    // Both caches are dropped so that the rows come from the records just put.
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();

    EXPECT_EQ(rowsOf(buildMenuTreeRows("root", {})), QStringList({"m:a", "m:b", "m:empty", "i:root-note"}));
    const QList<MenuTreeRow> closed = buildMenuTreeRows("root", {});
    EXPECT_TRUE(closed[0].hasContent);
    EXPECT_TRUE(closed[1].hasContent);  // an unpublished child still counts
    EXPECT_FALSE(closed[2].hasContent);

    // The rows of "a1" end before the note of "a" appears, one level higher. Expanding "b" and
    // "empty" adds no rows, since neither has anything to list.
    EXPECT_EQ(rowsOf(buildMenuTreeRows("root", {"a", "a1", "b", "empty"})),
              QStringList({"m:a", ".m:a1", "..i:a1-note", ".i:a-note", "m:b", "m:empty", "i:root-note"}));
    // Collapsing "a" hides its subtree; "a1" stays remembered for the next expansion.
    EXPECT_EQ(rowsOf(buildMenuTreeRows("root", {"a1"})),
              QStringList({"m:a", "m:b", "m:empty", "i:root-note"}));
    EXPECT_TRUE(buildMenuTreeRows("nothing-here", {}).isEmpty());
}

TEST_F(MenuBrowsingTest, ADocumentNeedsDownloadOnlyWithAnAddressAndNoBytes) {
    DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
    const QString local = DocumentStore::put("%PDF-1.4", "yerel.pdf");
    // Writes a name and an address but no bytes, as opposed to put() above.
    DocumentStore::blobs().writeRemoteMeta("uzak", {{"name", "uzak.pdf"}, {"url", "belgeler/uzak.pdf"}});
    DocumentStore::blobs().writeRemoteMeta("adressiz", {{"name", "adressiz.pdf"}, {"url", ""}});
    EXPECT_FALSE(documentNeedsDownload(local));
    EXPECT_TRUE(documentNeedsDownload("uzak"));
    // Without bytes but also without an address there is nothing to fetch, so the answer is no, as
    // for an unknown id.
    EXPECT_FALSE(documentNeedsDownload("adressiz"));
    EXPECT_FALSE(documentNeedsDownload("yok"));
}
