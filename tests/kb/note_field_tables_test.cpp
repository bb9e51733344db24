/*
 * Checks when note text is shown as a table in place of running lines. There are two ways: at
 * least three neighbouring fields whose values list the same property names in the same order, or
 * at least three bullet lines within one value that do so. Fields and lines that fit neither keep
 * their place around the tables. fieldsHaveTables() answers for both ways at once. The last test
 * covers the widths given to the columns.
 */
#include "kb/note_field_tables.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

LabelledField f(const QString& label, const QString& value) {
    return {label, value};
}

// One letter per segment: T for a table, F for a field.
QString shape(const QList<FieldSegment>& segments) {
    // Reduces the result to its order and kinds, so a whole layout can be compared as one short
    // text.
    QString out;
    for (const FieldSegment& s : segments) out += s.table ? 'T' : 'F';
    return out;
}

QString shape(const QList<ValueBlock>& blocks) {
    QString out;
    for (const ValueBlock& b : blocks) out += b.table ? 'T' : 'L';
    return out;
}

}  // namespace

TEST(NoteFieldTables, ThreeFieldsWithTheSamePropertiesMakeOneTable) {
    const QList<LabelledField> fields{f("Parasetamol", "Doz: 500 mg\nSıklık: 3x1"),
                                      f("İbuprofen", "Doz: 400 mg\n\nSıklık: 2x1"),
                                      f("Naproksen", "  Doz: 250 mg  \nSıklık: 2x1")};
    const QList<FieldSegment> segments = segmentFields(fields);
    ASSERT_EQ(shape(segments), "T");
    // The first column, "Konu", holds the field labels; the others are the property names in the
    // order of the lines.
    EXPECT_EQ(segments[0].table->header, QStringList({"Konu", "Doz", "Sıklık"}));
    // Blank lines between the pairs and blanks around a line do not count as differences.
    EXPECT_EQ(segments[0].table->rows, QList<QStringList>({{"Parasetamol", "500 mg", "3x1"},
                                                           {"İbuprofen", "400 mg", "2x1"},
                                                           {"Naproksen", "250 mg", "2x1"}}));
    EXPECT_TRUE(fieldsHaveTables(fields));
}

TEST(NoteFieldTables, RunsThatEndOrFallShort) {
    const QString pair = "Doz: 1\nSıklık: 2";
    struct Case {
        const char* name;
        QList<LabelledField> fields;
        QString shape;
    };
    // A run needs three neighbours in a row. In the four-field cases three values do match, but
    // the odd one between them cuts the run into two and one, so no table results.
    const QList<Case> cases{
        {"two fields stay fields", {f("a", pair), f("b", pair)}, "FF"},
        {"a single pair line has no pairs and ends the run",
         {f("a", pair), f("b", pair), f("c", "Doz: 500 mg"), f("d", pair)},
         "FFFF"},
        {"another order ends the run",
         {f("a", pair), f("b", pair), f("c", "Sıklık: 2\nDoz: 1"), f("d", pair)},
         "FFFF"},
        {"a one-letter name spoils the value",
         {f("a", pair), f("b", pair), f("c", "D: 1\nSıklık: 2")},
         "FFF"},
        {"a 36-letter name spoils the value",
         {f("a", pair), f("b", pair), f("c", QString(36, 'x') + ": 1\nSıklık: 2")},
         "FFF"},
        {"no space after the colon spoils the value",
         {f("a", pair), f("b", pair), f("c", "Doz:1\nSıklık: 2")},
         "FFF"},
        {"a fourth field with other names starts afresh",
         {f("a", pair), f("b", pair), f("c", pair), f("d", "Süre: 3\nYol: ağız"),
          f("e", "Süre: 1\nYol: ağız"), f("g", "Süre: 2\nYol: ağız")},
         "TT"},
        {"a field that fits no table stays between tables",
         {f("a", pair), f("b", pair), f("c", pair), f("not", "serbest metin"), f("d", pair)},
         "TFF"},
    };
    // Where names change, the field that ends one run also begins the next: six fields with two
    // sets of names give "TT", and none is lost between them.
    for (const Case& c : cases) EXPECT_EQ(shape(segmentFields(c.fields)), c.shape) << c.name;
    EXPECT_FALSE(fieldsHaveTables({f("a", pair), f("b", pair), f("c", "düz metin")}));
}

TEST(NoteFieldTables, BulletLinesMakeATableWithoutTheTopicColumn) {
    const QString value =
        "Önce bir açıklama\n• Doz: 5 mg — Süre: 7 gün\n• Doz: 10 mg — Süre: 5 gün\n• Doz: 2 mg — Süre: 1 "
        "gün\nSon söz";
    const QList<ValueBlock> blocks = splitValueBlocks(value);
    // Lines before and after the bullets stay as text blocks, so the order of the value is kept.
    ASSERT_EQ(shape(blocks), "LTL");
    EXPECT_EQ(*blocks[0].lines, QStringList({"Önce bir açıklama"}));
    // There is no "Konu" column, because all rows belong to the one field whose value this is.
    EXPECT_EQ(blocks[1].table->header, QStringList({"Doz", "Süre"}));
    EXPECT_EQ(blocks[1].table->rows.size(), 3);
    EXPECT_EQ(blocks[1].table->rows[1], QStringList({"10 mg", "5 gün"}));
    EXPECT_EQ(*blocks[2].lines, QStringList({"Son söz"}));
    // A single field is enough here, since the table lies inside its value.
    EXPECT_TRUE(fieldsHaveTables({f("Kullanım", value)}));

    // Two bullets are too few, and in the next check each bullet has just one pair. Either way the
    // value stays one block of lines.
    EXPECT_EQ(shape(splitValueBlocks("• Doz: 5 mg — Süre: 7 gün\n• Doz: 1 mg — Süre: 2 gün")), "L");
    EXPECT_EQ(shape(splitValueBlocks("• Doz: 5 mg\n• Doz: 1 mg\n• Doz: 2 mg")), "L");
}

TEST(NoteFieldTables, DashWithoutANameDoesNotCutABulletLine) {
    // A dash cuts only where a name with a colon follows. "B" has none, so it stays in the value
    // of "Not", while "Süre:" starts a new pair.
    const auto pairs = bulletPairs("• Not: A — B — Süre: 2 gün");
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 2);
    EXPECT_EQ((*pairs)[0], std::pair(QString("Not"), QString("A — B")));
    EXPECT_EQ((*pairs)[1], std::pair(QString("Süre"), QString("2 gün")));
    EXPECT_FALSE(bulletPairs("Doz: 5 — Süre: 2"));  // no bullet
}

TEST(NoteFieldTables, ColumnWidths) {
    const NoteTableLayout two = noteTableLayout(1000, 2);
    // The first column keeps its 150 and the other takes the remaining 850. At its natural 190 the
    // table would be just 340 wide.
    EXPECT_EQ(two.columnWidths, QList<int>({150, 850}));
    EXPECT_EQ(two.tableWidth, 1000);
    EXPECT_FALSE(two.scrolls);
    const NoteTableLayout six = noteTableLayout(1000, 6);
    // 150 + 5 · 190 = 1100 is more than the 1000 on offer. The columns are not squeezed; the table
    // keeps its natural width and scrolls.
    EXPECT_EQ(six.tableWidth, 1100);
    EXPECT_EQ(six.naturalWidth, 1100);
    EXPECT_EQ(six.columnWidths, QList<int>({150, 190, 190, 190, 190, 190}));
    EXPECT_TRUE(six.scrolls);
    // Without a known width the natural one is used: 150 + 2 · 190 = 530.
    EXPECT_EQ(noteTableLayout(std::nullopt, 3).tableWidth, 530);
}
