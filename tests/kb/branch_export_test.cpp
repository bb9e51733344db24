/*
 * Builds small menu trees with content items and checks how flattenBranch turns them into a
 * depth-marked reading list, then how buildBranchRtf writes such a list as RTF. The two halves
 * meet in BranchExportEntry, but the RTF tests fill entries by hand, so a fault in flattening does
 * not disturb them. Escaping and file naming are checked separately, since titles come in as free
 * text.
 */
#include "kb/branch_export.h"

#include <gtest/gtest.h>

#include "kb/note_pdf.h"

using namespace davo;

namespace {

// The parent has no default, so each call states it; std::nullopt makes a top-level node.
MenuNode node(const QString& id, const QString& title, std::optional<QString> parent, int order = 0,
              bool published = true) {
    MenuNode n;
    n.id = id;
    n.title = title;
    n.parentId = std::move(parent);
    n.sortOrder = order;
    n.isPublished = published;
    return n;
}

ContentItem item(const QString& id, const QString& menu, ContentType type, const QString& title,
                 int order = 0) {
    ContentItem c;
    c.id = id;
    c.menuNodeId = menu;
    c.type = type;
    c.title = title;
    c.sortOrder = order;
    return c;
}

// Writes an entry as "depth|title|body|source", with "-" for an absent value, which keeps an
// absent body distinct from an empty one.
QStringList lines(const QList<BranchExportEntry>& entries) {
    QStringList out;
    for (const BranchExportEntry& e : entries)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(e.depth)
                   .arg(e.title, e.body.value_or("-"), e.source.value_or("-"));
    return out;
}

}  // namespace

// A node's own items come before its child nodes, so A precedes B although both have depth 1.
// Input order plays no part: the link and the child node are passed first.
TEST(BranchExport, FlattensInReadingOrderWithPlaceholderBodies) {
    ContentItem a = item("a", "root", ContentType::note, "A");
    a.noteText = "  x \n";
    ContentItem link = item("l", "b", ContentType::link, "Bağ");
    const QList<MenuNode> menus = {node("b", "B", "root"), node("root", "Kök", std::nullopt)};
    EXPECT_EQ(lines(flattenBranch({link, a}, false, menus, "root")),
              QStringList({"0|Kök|-|-", "1|A|x|-", "1|B|-|-", "2|Bağ|(bağlantı)|-"}));

    // Each item gets a sort order from 1 to 4 and is passed out of order, so the result also
    // proves the sorting. Blank text counts as missing: the note gets its placeholder and the
    // source "  " becomes absent, while " TİTCK " is trimmed.
    ContentItem doc = item("d", "root", ContentType::document, "Belge", 1);
    ContentItem named = item("n", "root", ContentType::document, "Adlı", 2);
    named.fileName = "rapor.pdf";
    ContentItem empty = item("e", "root", ContentType::note, "Boş", 3);
    empty.noteText = "   ";
    empty.source = "  ";
    ContentItem withUrl = item("u", "root", ContentType::link, "Site", 4);
    withUrl.linkUrl = "https://ornek.test/a";
    withUrl.source = " TİTCK ";
    EXPECT_EQ(lines(flattenBranch({withUrl, empty, named, doc}, false, {node("root", "Kök", std::nullopt)},
                                  "root")),
              QStringList({"0|Kök|-|-", "1|Belge|(belge: dosya)|-", "1|Adlı|(belge: rapor.pdf)|-",
                           "1|Boş|(boş not)|-", "1|Site|https://ornek.test/a|TİTCK"}));

    // An unknown root id gives an empty list, not an error.
    EXPECT_TRUE(flattenBranch({a}, false, menus, "yok").isEmpty());
}

TEST(BranchExport, UnpublishedNodeHidesItsWholeSubtreeUnlessAsked) {
    // The grandchild is itself published, so it can drop out only because its parent is hidden.
    // With the flag set, both nodes return at depths 1 and 2 and the note at 3.
    const QList<MenuNode> menus = {node("root", "Kök", std::nullopt),
                                   node("gizli", "Gizli", "root", 0, false), node("torun", "Torun", "gizli")};
    ContentItem n = item("n", "torun", ContentType::note, "Not");
    n.noteText = "metin";
    EXPECT_EQ(lines(flattenBranch({n}, false, menus, "root")), QStringList({"0|Kök|-|-"}));
    EXPECT_EQ(lines(flattenBranch({n}, true, menus, "root")),
              QStringList({"0|Kök|-|-", "1|Gizli|-|-", "2|Torun|-|-", "3|Not|metin|-"}));
    // The rule covers the starting node too: an unpublished root leaves nothing to export.
    EXPECT_TRUE(flattenBranch({n}, false, {node("root", "Kök", std::nullopt, 0, false)}, "root").isEmpty());
}

TEST(BranchExport, EqualSortOrdersFollowTitleThenIdAndLoopsEnd) {
    // Sort order decides first, so "Önce" with 0 leads; the three nodes with order 1 then follow
    // by title.
    const QList<MenuNode> menus = {node("root", "Kök", std::nullopt), node("z2", "Beta", "root", 1),
                                   node("z1", "Beta", "root", 1), node("y", "Alfa", "root", 1),
                                   node("x", "Önce", "root", 0),
                                   // A damaged pair pointing at each other below the root.
                                   node("d1", "Döngü", "d2", 5), node("d2", "Döngü2", "d1", 5)};
    QStringList ids;
    for (const BranchExportEntry& e : flattenBranch({}, false, menus, "root")) ids << e.title;
    EXPECT_EQ(ids, QStringList({"Kök", "Önce", "Alfa", "Beta", "Beta"}));
    // Started inside the loop, the walk yields d1 and d2 once each and stops on meeting d1 again.
    // From the root the pair is never reached, so it is absent above.
    EXPECT_EQ(flattenBranch({}, false, menus, "d1").size(), 2);
}

TEST(BranchExport, RtfDocumentHasTheFixedPieces) {
    const QString header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}}";
    EXPECT_EQ(buildBranchRtf({}, "Dal {1}"), header + "\\fs28\\b Dal \\{1\\}\\b0\\fs20\\par\\par }");

    QList<BranchExportEntry> entries;
    // Entries without a body are section headings whose font size shrinks with depth: 32, 28, 26,
    // 24, then 22 for depth 4 and anything deeper.
    for (int depth : {0, 1, 2, 3, 4, 5, 7}) entries.append({depth, "H", std::nullopt, std::nullopt});
    QString expected = header + "\\fs28\\b Başlık\\b0\\fs20\\par\\par ";
    // The replacement is made after the header is joined, turning ş (351) and ı (305) into the
    // decimal escapes the writer should emit.
    expected.replace("Başlık", "Ba\\u351?l\\u305?k");
    for (int size : {32, 28, 26, 24, 22, 22, 22})
        expected += QString("\\par\\fs%1\\b H\\b0\\fs20\\par ").arg(size);
    EXPECT_EQ(buildBranchRtf(entries, "Başlık"), expected + "}");

    // An entry with a body takes size 22 whatever its depth; at depth 1 a bare heading would have
    // 28. The source line appears just for the entry that has one.
    const QString content =
        buildBranchRtf({{1, "A", QString("x"), std::nullopt}, {1, "B", QString("y"), QString("S")}}, "T");
    EXPECT_EQ(content, header + "\\fs28\\b T\\b0\\fs20\\par\\par " +
                           "\\fs22\\b A\\b0\\fs20\\par x\\par \\par " +
                           "\\fs22\\b B\\b0\\fs20\\par y\\par \\i\\fs16 Kaynak: S\\i0\\fs20\\par \\par }");
    for (QChar c : content) EXPECT_LT(c.unicode(), 128);
}

TEST(BranchExport, EscapesEveryCodeUnit) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QString("a{b}\\c\nğ") + QChar(0xFFFD), "a\\{b\\}\\\\c\\par \\u287?\\u-3?"},
        {"a\r\nb", "a\\par b"},
        {"a\tb\x01", "a\tb\x01"},
        {QString::fromUcs4(U"\U0001F48A"), "\\u-10179?\\u-9078?"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(escapeRtf(c.in), c.out) << c.in.toStdString();
}

TEST(BranchExport, SuggestedFileNamesStayInTheChosenFolder) {
    EXPECT_EQ(titleFileName("Kardiyoloji", ".rtf"), "Kardiyoloji.rtf");
    // The exact replacement name is left open; what counts is that no separator or ".." survives
    // and the extension stays.
    const QString name = titleFileName("../../etc/passwd", ".rtf");
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains(".."));
    EXPECT_TRUE(name.endsWith(".rtf"));
}
