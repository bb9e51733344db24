#include "kb/note_outline.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
// A note of `total` lines of running text with the given lines placed from the top.
QStringList note(const QStringList& lines, int total = 150) {
    QStringList all = lines;
    for (int i = int(all.size()); i < total; ++i)
        all << QStringLiteral("metin satırı %1 devam ediyor").arg(i);
    return all;
}
}  // namespace

TEST(NoteOutline, ShortNotesGetNone) {
    const QStringList headings{"MADDE 1", "MADDE 2"};
    EXPECT_TRUE(buildNoteOutline(note(headings, 119)).isEmpty());
    EXPECT_EQ(buildNoteOutline(note(headings, 120)),
              (QList<NoteOutlineEntry>{{0, "MADDE 1", 2}, {1, "MADDE 2", 2}}));
}

TEST(NoteOutline, HeadingTable) {
    struct Case {
        QString line;
        int level;  // -1: no heading
    };
    const QList<Case> cases{
        {"2. KISIM", 0},
        {"2.KISIM Genel", 0},
        {"2. kisim", 0},
        {"2. Kısım", -1},       // the dotless ı does not fold to I
        {"KILAVUZ EKLERİ", 1},  // no boundary after İ: a capitals title, not a part
        {"Kılavuz ekleri bölümü", -1},
        {"BÖLÜM 3", 1},
        {"İKİNCİ BÖLÜM", 1},
        {"EK-2", 1},
        {"EK - 12 Formlar", 1},
        {"1.2 - Kapsam", 1},
        {"1.2.3 – Tanımlar", 2},
        {"1.2.3.4.5 - X", 3},
        {"1.2.A - Y", 2},
        {"1.2 Kapsam", -1},
        {"MADDE 5", 2},
        {"Geçici Madde 3", 2},
        {"Ek madde 4 - Ücret", 2},
        {"GEÇİCİ MADDE 1", 1},  // the dotted İ is not the pattern's i: a capitals title
        {"GEÇICI MADDE 1", 2},
        {"ABCD", -1},
        {"GENEL HÜKÜMLER", 1},
        {"Genel Hükümler", -1},
        {"İÇİNDEKİLER ........ 3", -1},
        {"Amaç ....", -1},
        {"MADDE 9 " + QString(113, 'x'), -1},  // longer than 120 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Two more headings keep the outline from falling back to clauses.
        const auto outline = buildNoteOutline(note({c.line, "KONTROL BAŞLIĞI", "İKİNCİ KONTROL"}));
        if (c.level < 0) {
            ASSERT_EQ(outline.size(), 2);
            EXPECT_EQ(outline[0].line, 1);
        } else {
            ASSERT_EQ(outline.size(), 3);
            EXPECT_EQ(outline[0], (NoteOutlineEntry{0, c.line, c.level}));
        }
    }
}

TEST(NoteOutline, RepeatedTextIsListedOnceAndNeverAfterPlainUse) {
    const auto outline =
        buildNoteOutline(note({"  MADDE 1  ", "Madde 1", "madde 2", "x", "MADDE 2", "MADDE 3"}));
    EXPECT_EQ(outline, (QList<NoteOutlineEntry>{{0, "MADDE 1", 2}, {2, "madde 2", 2}, {5, "MADDE 3", 2}}));
}

TEST(NoteOutline, StopsAtThreeHundredEntries) {
    QStringList lines;
    for (int i = 1; i <= 400; ++i) lines << QStringLiteral("MADDE %1").arg(i);
    const auto outline = buildNoteOutline(lines);
    ASSERT_EQ(outline.size(), 300);
    EXPECT_EQ(outline.last().text, "MADDE 300");
}

TEST(NoteOutline, ClauseOutlineWhenHeadingsAreScarce) {
    const auto outline =
        buildNoteOutline(note({"BÖLÜM 1", "   (1) Eczane açılışı için gereken belgeler; diğer",
                               "a) Ruhsat başvurusu yapılır", "(1) Eczane açılışı için gereken belgeler",
                               "b) ab", "12) On ikinci fıkra", "x) " + QString(80, 'y')}));
    const QList<NoteOutlineEntry> expected{
        {1, "(1) Eczane açılışı için gereken belgeler", 1},
        {2, "a) Ruhsat başvurusu yapılır", 1},
        {5, "12) On ikinci fıkra", 1},
        {6, "x) " + QString(71, 'y'), 1},
    };
    EXPECT_EQ(outline, expected);
    // A single clause is no outline.
    EXPECT_TRUE(buildNoteOutline(note({"BÖLÜM 1", "(1) Tek fıkra burada"})).isEmpty());
}
