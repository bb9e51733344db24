/*
 * Checks the plain-text conventions from which a note's display is worked out. A marker at the
 * very start decides the kind of note, and other rules recognise petition templates, image lines
 * and headings in legislation. Labelled notes are both read and written here, and the writer
 * replaces characters that the reader would take for structure.
 */
#include "kb/note_format.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(NoteFormat, KindIsDecidedByTheFirstCharacters) {
    EXPECT_EQ(noteKindOf("§§LAB§§\nA|b"), NoteKind::labelled);
    // The marker may be followed by more text on its line.
    EXPECT_EQ(noteKindOf("§§ILACDB§§ kırmızı\nrecete=Kırmızı"), NoteKind::drugList);
    // A single blank before the marker makes the note plain: the text is not trimmed first.
    EXPECT_EQ(noteKindOf(" §§LAB§§"), NoteKind::plain);
    EXPECT_EQ(noteKindOf(""), NoteKind::plain);
}

TEST(NoteFormat, PetitionTemplateNeedsThePetitionBranchAndNotItsAboutNote) {
    const QStringList path{"Mevzuat", "  DİLEKÇE VE FORM ŞABLONLARI ", "Eczane"};
    // Blanks around the branch name in the path are ignored. The next two checks show that the
    // branch alone is not enough: an introductory note and a note with a marker are both refused.
    EXPECT_TRUE(isPetitionTemplate("Sayın Müdürlük", "Nöbet muafiyeti", path));
    EXPECT_FALSE(isPetitionTemplate("x", "  Bu bölüm hakkında bilgi", path));
    EXPECT_FALSE(isPetitionTemplate("§§LAB§§\nA|b", "Nöbet", path));
    EXPECT_FALSE(isPetitionTemplate("x", "Nöbet", {"Mevzuat", "Dilekçe ve form şablonları"}));
}

TEST(NoteFormat, ImageLines) {
    struct Case {
        QString line;
        bool image;
        QString path;
        std::optional<QString> caption;
    };
    // The whole line must be the tag, apart from outer blanks. The first "::" splits path from
    // caption, so later ones belong to the caption. No "::" means no caption, while "::" with
    // nothing after it means an empty one.
    const QList<Case> cases{
        {"[[resim:a.jpg]]", true, "a.jpg", std::nullopt},
        {"  [[resim: a.jpg :: Alt yazı ]]  ", true, "a.jpg", QString("Alt yazı")},
        {"[[resim:a.jpg::]]", true, "a.jpg", QString("")},
        {"[[resim:x::y::z]]", true, "x", QString("y::z")},
        {"x [[resim:a.jpg]]", false, {}, {}},
        {"[[resim:]]", false, {}, {}},
        {"[[RESIM:a.jpg]]", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto image = parseNoteImageLine(c.line);
        ASSERT_EQ(image.has_value(), c.image);
        if (!image) continue;
        EXPECT_EQ(image->path, c.path);
        EXPECT_EQ(image->caption, c.caption);
    }
}

TEST(NoteFormat, LegislationLineStyles) {
    using K = LegislationLineStyle;
    struct Case {
        QString line;
        K::Kind kind;
        qsizetype bold;
    };
    // The number is the length in characters: for an article header just the part up to its
    // number, so "MADDE 12/A" gives 10. Clause lines need a closing colon or semicolon and must be
    // short: 4 + 84 + 1 = 89 passes, 4 + 86 + 1 = 91 does not.
    const QList<Case> cases{
        {"Madde 5", K::articleHeader, 7},
        {"MADDE 12/A- Başvuru", K::articleHeader, 10},
        {"Ek Madde 3 – Ek hüküm", K::articleHeader, 10},
        {"Geçici Madde 2", K::articleHeader, 14},
        {"geçici madde 1", K::articleHeader, 14},
        {"GEÇICI MADDE 1", K::articleHeader, 14},
        {"GEÇİCİ MADDE 1", K::none, 0},
        {"Maddeler", K::none, 0},
        {"Madde", K::none, 0},
        {" Madde 5", K::none, 0},
        {"(3) Başvuruda şu belgeler istenir:", K::clauseSubheading, 34},
        {"(3) Başvuruda şu belgeler istenir", K::none, 0},
        {"ç) Eczacı;", K::clauseSubheading, 10},
        {"(3) " + QString(84, 'x') + ":", K::clauseSubheading, 89},
        {"(3) " + QString(86, 'x') + ":", K::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const LegislationLineStyle style = legislationLineStyle(c.line);
        EXPECT_EQ(style.kind, c.kind);
        // headerLength is compared for article headers only; the lengths listed for clause lines
        // are not.
        if (c.kind == K::articleHeader) {
            EXPECT_EQ(style.headerLength, c.bold);
        }
    }
}

TEST(NoteFormat, LabelledFieldsReadContinuationsAndSkipNoise) {
    const QString text = "§§LAB§§\nönce bir not\nSonuç|Red\nGerekçe|ilk satır\n  ikinci satır  \n\nKaynak|";
    // Text before the first bar line belongs to no field and is dropped. Lines without a bar
    // continue the field above and keep their indent, but blanks at the end of the value go. A
    // label with nothing after the bar is kept with an empty value.
    const QList<LabelledField> expected{
        {"Sonuç", "Red"},
        {"Gerekçe", "ilk satır\n  ikinci satır"},
        {"Kaynak", ""},
    };
    EXPECT_EQ(parseLabelledFields(text), expected);
    // Only the first bar separates; a later one stays in the value.
    EXPECT_EQ(parseLabelledFields("§§LAB§§\n A | b|c "), (QList<LabelledField>{{"A", "b|c"}}));
}

TEST(NoteFormat, LabelledFieldsWriteGuardsTheBarAndOmitsEmptyValues) {
    const QString text = labelledNoteText({{"Karar", " a|b "}, {"Not", "  "}, {"Özet", "bir\niki"}});
    // A bar in a value becomes "¦", because on a continuation line the reader would take it for
    // the start of a new field. The replacement is not undone on reading.
    EXPECT_EQ(text, "§§LAB§§\nKarar|a¦b\nÖzet|bir\niki");
    EXPECT_EQ(parseLabelledFields(text), (QList<LabelledField>{{"Karar", "a¦b"}, {"Özet", "bir\niki"}}));
    // A value that is just a bar is not empty, so the field is written.
    EXPECT_EQ(labelledNoteText({{"Not", "|"}}), "§§LAB§§\nNot|¦");
}
