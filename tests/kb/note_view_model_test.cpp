/*
 * Checks the index a note view works from and the functions that read it to search, step through
 * hits and style a line. NoteViewIndex::build splits the note into display lines and keeps a
 * folded copy of the text; findNoteMatches returns positions in that copy, and noteLineSpans uses
 * them to paint the hits. Matches are counted from the start of the note, links from the start of
 * their line. A separate test settles which image paths are acceptable.
 */
#include "kb/note_view_model.h"

#include <gtest/gtest.h>

#include "kb/note_image.h"

using namespace davo;

TEST(NoteViewModel, IndexKeepsLinksPerLineAndOffsets) {
    const NoteViewIndex index =
        NoteViewIndex::build("Başlık\nsee [[bkz: Madde 5 ::i:a1]] and [[bkz:X::m:b2]]\n[[resim:a.jpg]]");
    EXPECT_EQ(index.lines, QStringList({"Başlık", "see Madde 5 and X", "[[resim:a.jpg]]"}));
    // Starts count in the display text, not in the source: "Başlık" and its line break take 7, and
    // "see Madde 5 and X" with its break takes 18 more, giving 25.
    EXPECT_EQ(index.lineStarts, QList<qsizetype>({0, 7, 25}));
    const QList<NoteLink> links = index.linksByLine.value(1);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0], (NoteLink{4, 11, "Madde 5", "i:a1"}));
    EXPECT_EQ(links[1], (NoteLink{16, 17, "X", "m:b2"}));
    EXPECT_TRUE(index.outline.isEmpty());
    // Folding must not change the length, or a position found in the folded text would point to
    // another letter of the display text.
    EXPECT_EQ(index.folded.size(), index.display.size());
}

TEST(NoteViewModel, FindFoldsTheDottedAndDotlessI) {
    struct Case {
        QString text, query, counter;
    };
    const QList<Case> cases{
        {"Kod listeleri: ilaç ve tanı", "ILAÇ", "1/1"},
        {"İLAÇ listesi", "ilac", "0/0"},  // ç and c stay apart
        {"İLAÇ listesi", "ılaç", "1/1"},
        {"şeker", "seker", "0/0"},
        {"abc", "", ""},
        {"aaaa", "aa", "1/2"},  // occurrences never overlap
    };
    for (const Case& c : cases) {
        const QString folded = NoteViewIndex::build(c.text).folded;
        const QList<qsizetype> m = findNoteMatches(folded, c.query);
        // The last argument is the current match counted from zero, or -1 for none. The first of
        // two hits reads "1/2", a query without hits "0/0", and an empty query gives no counter at
        // all.
        EXPECT_EQ(noteMatchCounter(c.query, int(m.size()), m.isEmpty() ? -1 : 0), c.counter)
            << c.text.toStdString();
    }
}

TEST(NoteViewModel, NextAndPreviousWrap) {
    EXPECT_EQ(nextNoteMatch(2, 3), 0);
    EXPECT_EQ(previousNoteMatch(0, 3), 2);
    EXPECT_EQ(nextNoteMatch(0, 3), 1);
    // With nothing to step through, the "none" value -1 stays as it is.
    EXPECT_EQ(nextNoteMatch(-1, 0), -1);
    EXPECT_EQ(lineIndexForOffset({0, 7, 25}, 0), 0);
    EXPECT_EQ(lineIndexForOffset({0, 7, 25}, 24), 1);
    EXPECT_EQ(lineIndexForOffset({0, 7, 25}, 25), 2);
}

namespace {

QStringList texts(const QList<TextSpan>& spans) {
    QStringList out;
    for (const TextSpan& s : spans) out << s.text;
    return out;
}

}  // namespace

TEST(NoteViewModel, LineSpansStyleLegislationHighlightsAndLinks) {
    const NoteViewIndex index = NoteViewIndex::build(
        "MADDE 12/A- Başvuru [[bkz:ek::i:e1]]\n(3) Başvuruda şu belgeler istenir:\n[[resim:a.jpg]]");
    NoteLineStyle style;
    style.accent = QColor("#5e35b1");
    style.missingLink = QColor("#999999");
    style.match = QColor(Qt::yellow);
    style.currentMatch = QColor(0xFF, 0xAB, 0x40);
    const auto exists = [](const NoteLink&) { return false; };

    const QList<TextSpan> header = noteLineSpans(index, 0, style, {}, exists, {});
    // Only the article number is set bold; the text after it keeps no weight property of its own,
    // which the check on header[1] relies on.
    EXPECT_EQ(texts(header), QStringList({"MADDE 12/A", "- Başvuru ", "ek"}));
    EXPECT_EQ(header[0].format.fontWeight(), 700);
    EXPECT_FALSE(header[1].format.hasProperty(QTextFormat::FontWeight));
    EXPECT_EQ(header[2].format.foreground().color(), style.missingLink);
    EXPECT_EQ(header[2].semanticsLabel, "ek (bulunamadı)");

    const QList<TextSpan> clause = noteLineSpans(index, 1, style, {}, exists, {});
    ASSERT_EQ(clause.size(), 1);
    EXPECT_EQ(clause[0].format.foreground().color(), style.accent);
    EXPECT_EQ(clause[0].format.fontWeight(), 700);

    // An image line of a plain note is shown as the text it is.
    EXPECT_EQ(texts(noteLineSpans(index, 2, style, {}, exists, {})), QStringList({"[[resim:a.jpg]]"}));

    // "12/a" is found across the bold prefix; the current match has its own background.
    const QList<qsizetype> matches = findNoteMatches(index.folded, "a");
    // In the first line "a" is found at 1, 9 and 13. Index 1 makes the hit at 9 current, the A of
    // "12/A", which lands in lit[3]. The highlight only points to the list, so matches has to
    // outlive it.
    const NoteLineHighlight h{&matches, 1, 1};
    const QList<TextSpan> lit = noteLineSpans(index, 0, style, h, exists, {});
    EXPECT_EQ(texts(lit).join('|'), "M|A|DDE 12/|A|- B|a|şvuru |ek");
    EXPECT_EQ(lit[1].format.background().color(), style.match);
    EXPECT_EQ(lit[3].format.background().color(), style.currentMatch);
    EXPECT_EQ(lit[3].format.fontWeight(), 700);  // keeps the header's bold
    EXPECT_EQ(lit[3].format.foreground().color(), QColor(Qt::black));
}

TEST(NoteImages, PathsOutsideTheFolderAreRefusedBeforeTheDiskIsAsked) {
    // Refusal goes by path segment as well as by character: "..", "." and empty segments are out,
    // and so are backslash, colon and line break. "x..y.png" below passes because its dots are
    // part of a name.
    for (const char* bad : {"/etc/passwd", "../x.png", "a/../../x.png", "a\\b.png", "C:/x.png", "c:x.png",
                            "file:x.png", "", "a//b.png", "./a.png", "a\nb.png"})
        EXPECT_FALSE(isAcceptableNoteImagePath(bad)) << bad;
    for (const char* good : {"a.jpg", "resimler/ilaç 1.png", "x..y.png"})
        EXPECT_TRUE(isAcceptableNoteImagePath(good)) << good;
    // The message shows the path as written, even one that was refused.
    EXPECT_EQ(noteImageMissingText("../x.png"), "Resim bulunamadı: ../x.png");
}
