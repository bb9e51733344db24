/*
 * Zips small worksheets and shared-string parts in memory and checks how XlsxBook reads them. A
 * test hands the bytes to read, which takes in the shared strings, and then asks rows for a
 * worksheet by its path; a failure can come from either step. Turkish messages are compared for
 * damaged files and for bounds that are passed, with small XlsxLimits where a bound should be
 * reached quickly. Files that strain memory, and a large ordinary one, go through runMeasured,
 * which gives the failure text and the growth of peak memory.
 */
#include "utils/xlsx_book.h"

#include <gtest/gtest.h>

#include "support/peak_memory.h"
#include "support/spreadsheet_writers.h"

using namespace davo;
using namespace davo::testing;

namespace {

const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");

// A null `sharedItems`, the default, leaves the shared strings part out of the zip altogether; an
// empty but non-null array would add a part without items.
QByteArray book(const QByteArray& sheetData, const QByteArray& sharedItems = {}) {
    QList<QPair<QString, QByteArray>> entries{{kSheet1, worksheetXml(sheetData)}};
    if (!sharedItems.isNull())
        entries.append({QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(sharedItems)});
    return zipOf(entries);
}

// Takes a callable so that errors from read and from rows are caught alike. "(okundu)" means no
// failure was thrown, which then shows as a mismatch of texts.
QString failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const XlsxException& e) {
        return e.message();
    }
    return QStringLiteral("(okundu)");
}

}  // namespace

TEST(XlsxBook, SheetNamesAreWorksheetPartsInPlainTextOrder) {
    const QByteArray empty = worksheetXml({});
    const XlsxBook b = XlsxBook::read(zipOf({{QStringLiteral("xl/worksheets/sheet2.xml"), empty},
                                             {QStringLiteral("xl/worksheets/sheet10.xml"), empty},
                                             {QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), empty},
                                             {QStringLiteral("xl/workbook.xml"), empty},
                                             {kSheet1, empty}}));
    // Text order puts sheet10 before sheet2 because '1' sorts before '2', and sheet1.xml first
    // because '.' sorts before '0'. The .rels part is left out although it lies below the
    // worksheets folder.
    EXPECT_EQ(b.sheetNames(), (QStringList{kSheet1, QStringLiteral("xl/worksheets/sheet10.xml"),
                                           QStringLiteral("xl/worksheets/sheet2.xml")}));
    EXPECT_TRUE(b.sharedStrings().isEmpty());
}

TEST(XlsxBook, CellsLandInTheirColumnsWithTheirStoredTexts) {
    QByteArray shared;
    // Ten plain strings, s0 to s9, put the rich text at index 10, so index 10 in E3 is the last
    // valid one. The runs and the phonetic "x" are joined into one text.
    for (int i = 0; i < 10; ++i) shared += "<si><t>s" + QByteArray::number(i) + "</t></si>";
    shared +=
        "<si><r><t>Ürün</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> "
        "Adı</t></r><rPh><t>x</t></rPh></si>";
    const QByteArray rows =
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"C3\" t=\"s\"><v>999</v></c>"
        "<c r=\"D3\" t=\"s\"><v>abc</v></c><c r=\"E3\" t=\"s\"><v>10</v></c></row>"
        "<row r=\"4\"><c r=\"A4\"><v>45292</v></c><c r=\"B4\"><f>SUM(A1:A2)</f><v>12.5</v></c>"
        "<c r=\"C4\" t=\"inlineStr\"><is><r><t>satır</t></r><r><t> içi</t></r></is></c>"
        "<c><v>no reference</v></c><c r=\"5\"><v>lower</v></c><c r=\"XFE4\"><v>past XFD</v></c>"
        "<c r=\"D4\" t=\"str\"><v> a &amp; b </v></c><c r=\"E4\"/></row>"
        "<row r=\"5\"><c r=\"AA5\"><v>8690000000001</v></c></row>"
        "<row r=\"6\"/>"
        "<row r=\"7\"><c r=\"B7\"><v>1</v></c><c r=\"B7\"><v>2</v></c><c r=\"XFD7\"><v>last</v></c></row>";
    const XlsxBook b = XlsxBook::read(book(rows, shared));
    ASSERT_EQ(b.sharedStrings().size(), 11);
    EXPECT_EQ(b.sharedStrings()[10], QStringLiteral("Ürün Adıx"));
    const CellTable t = b.rows(kSheet1);
    ASSERT_EQ(t.size(), 5);  // rows 1 and 2 are not in the file: row 3 is index 0
    // C3 points past the 11 strings and D3 has no number as its index; both become invalid values,
    // as does the absent B3, and E3 keeps its column.
    EXPECT_EQ(t[0], (CellRow{QStringLiteral("s3"), QVariant(), QVariant(), QVariant(),
                             QStringLiteral("Ürün Adıx")}));
    // Column D first gets "no reference", as the cell after C4, and the later D4 replaces it. XFE
    // is one column past the limit and leaves nothing behind. B4 gives the stored result, not the
    // formula, and numbers stay text.
    EXPECT_EQ(t[1], (CellRow{QStringLiteral("45292"), QStringLiteral("12.5"), QStringLiteral("satır içi"),
                             QStringLiteral(" a & b "), QVariant()}));
    ASSERT_EQ(t[2].size(), 27);
    EXPECT_EQ(t[2][26], QStringLiteral("8690000000001"));
    EXPECT_TRUE(t[3].isEmpty());
    // XFD is column 24 x 676 + 6 x 26 + 4 = 16384, the last one, so a single cell there stretches
    // the row to full width.
    ASSERT_EQ(t[4].size(), XlsxBook::kMaxColumns);
    EXPECT_EQ(t[4][1], QStringLiteral("2"));
    EXPECT_EQ(t[4].back(), QStringLiteral("last"));
}

TEST(XlsxBook, CellsWithoutReferenceFollowTheCellBefore) {
    // The "r" attribute is optional; some writers leave it out on every cell or on some.
    const QByteArray rows =
        "<row><c><v>a</v></c><c t=\"s\"><v>0</v></c><c/><c t=\"inlineStr\"><is><t>d</t></is></c></row>"
        "<row><c r=\"C2\"><v>x</v></c><c><v>y</v></c><c r=\"A2\"><v>z</v></c><c><v>w</v></c></row>"
        "<row><c r=\"XFD3\"><v>last</v></c><c><v>beyond</v></c></row>";
    const CellTable t = XlsxBook::read(book(rows, "<si><t>paylaşılan</t></si>")).rows(kSheet1);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0],
              (CellRow{QStringLiteral("a"), QStringLiteral("paylaşılan"), QVariant(), QStringLiteral("d")}));
    // x goes to C and y after it to D; then A2 moves the position back, so z goes to A and w to B.
    EXPECT_EQ(t[1],
              (CellRow{QStringLiteral("z"), QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y")}));
    // The cell after XFD would be column 16385 and is dropped; it neither widens the row nor
    // causes a failure.
    ASSERT_EQ(t[2].size(), XlsxBook::kMaxColumns);
    EXPECT_EQ(t[2].back(), QStringLiteral("last"));
}

TEST(XlsxBook, SharedIndexWithoutSharedStringsReadsAsNone) {
    const XlsxBook b =
        XlsxBook::read(book("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>x</v></c></row>"));
    EXPECT_EQ(b.rows(kSheet1), (CellTable{CellRow{QVariant(), QStringLiteral("x")}}));
}

TEST(XlsxBook, FailuresCarryTheirMessages) {
    const QByteArray good = book("<row><c r=\"A1\"><v>1</v></c></row>");
    XlsxLimits tiny;
    // 100 bytes come to 0 whole megabytes, which is why the message names a bound of 0 MB.
    tiny.maxEntryBytes = 100;
    XlsxLimits fewCells;
    fewCells.maxCells = 3;
    QByteArray manyRows;
    for (int i = 0; i < 4; ++i) manyRows += "<row/>";
    const QByteArray bomb = zipOf({{kSheet1, worksheetXml(QByteArray(200000, ' '))}});

    EXPECT_EQ(failure([] { XlsxBook::read("not a zip at all"); }),
              QStringLiteral("Dosya açılamadı; geçerli bir .xlsx değil."));
    EXPECT_EQ(failure([&] { XlsxBook::read(good.left(good.size() / 2)); }),
              QStringLiteral("Dosya açılamadı; geçerli bir .xlsx değil."));
    EXPECT_EQ(failure([&] { XlsxBook::read(good).rows(QStringLiteral("xl/worksheets/sheet9.xml")); }),
              QStringLiteral("Sayfa bulunamadı: xl/worksheets/sheet9.xml"));
    EXPECT_EQ(failure([&] { XlsxBook::read(book("<row>\n<c r=\"A1\"><v>1</c></row>")).rows(kSheet1); }),
              QStringLiteral("Dosya bozuk görünüyor; xl/worksheets/sheet1.xml okunamadı (satır 3)."));
    EXPECT_EQ(failure([&] {
                  XlsxBook::read(zipOf({{kSheet1, "<worksheet><sheetData>"}})).rows(kSheet1);
              }),
              QStringLiteral("Dosya bozuk görünüyor; xl/worksheets/sheet1.xml okunamadı (satır 1)."));
    // Shared strings are parsed inside read, so it fails without a call to rows.
    EXPECT_EQ(failure([&] { XlsxBook::read(book({}, "<si><t>a</si>")); }),
              QStringLiteral("Dosya bozuk görünüyor; xl/sharedStrings.xml okunamadı (satır 2)."));
    EXPECT_EQ(
        failure([&] { XlsxBook::read(bomb, tiny).rows(kSheet1); }),
        QStringLiteral("Dosya çok büyük ya da bozuk: xl/worksheets/sheet1.xml açıldığında 0 MB sınırını "
                       "aşıyor. Raporu daha kısa bir aralıkla yeniden alın."));
    EXPECT_EQ(failure([&] { XlsxBook::read(book(manyRows), fewCells).rows(kSheet1); }),
              QStringLiteral("Dosya çok büyük ya da bozuk: xl/worksheets/sheet1.xml içinde 3 hücre sınırı "
                             "aşılıyor. Raporu daha kısa bir aralıkla yeniden alın."));
    // Empty rows count towards maxCells too: four of them break a bound of 3 without holding a
    // cell. A row tag is 6 bytes, so left(18) keeps three, which is exactly at the bound and
    // reads.
    EXPECT_EQ(XlsxBook::read(book(manyRows.left(18)), fewCells).rows(kSheet1).size(), 3);
}

TEST(XlsxBook, EachBoundIsNamedWhenPassed) {
    XlsxLimits small;
    // The bound is on the joined text: "abc" and "def" would pass alone, but together they make 6
    // characters.
    small.maxCellChars = 5;
    small.maxSharedStringBytes = 1000;
    small.maxSheetBytes = 2000;
    QByteArray wide;
    for (int i = 0; i < 40; ++i) wide += "<row><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>";
    QByteArray manyStrings;
    // Forty one-letter strings hold 80 bytes of text in UTF-16, far below 1,000, so the bound is
    // passed because more than the characters is counted for a string.
    for (int i = 0; i < 40; ++i) manyStrings += "<si><t>a</t></si>";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"cell text", book("<row><c r=\"A1\" t=\"inlineStr\"><is><t>abcdef</t></is></c></row>"),
         "xl/worksheets/sheet1.xml içinde bir hücrenin metni 5 karakter sınırını aşıyor"},
        {"shared string text", book({}, "<si><t>abc</t><t>def</t></si>"),
         "xl/sharedStrings.xml içinde bir hücrenin metni 5 karakter sınırını aşıyor"},
        {"shared strings held", book({}, manyStrings), "paylaşılan metinler bellekte 0 MB sınırını aşıyor"},
        {"sheet held", book(wide), "xl/worksheets/sheet1.xml bellekte 0 MB sınırını aşıyor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            failure([&] { XlsxBook::read(c.bytes, small).rows(kSheet1); }),
            QStringLiteral("Dosya çok büyük ya da bozuk: %1. Raporu daha kısa bir aralıkla yeniden alın.")
                .arg(QString::fromUtf8(c.said)))
            << c.name;
    // Just under each bound reads.
    EXPECT_EQ(XlsxBook::read(book("<row><c r=\"A1\" t=\"inlineStr\"><is><t>abcde</t></is></c></row>"), small)
                  .rows(kSheet1),
              (CellTable{CellRow{QStringLiteral("abcde")}}));
}

// Bombs of a few hundred KB that inflate to hundreds of MB, each read in a child of its own.
TEST(XlsxBook, CraftedBombsAreRefusedWithinTheMemoryBudget) {
    // Cutting the closing tags off an empty part leaves the head that the repeated pieces follow.
    // This works only while worksheetXml ends in exactly these tags.
    const QByteArray sheetHead = worksheetXml({}).chopped(int(qstrlen("</sheetData></worksheet>")));
    const QByteArray sharedHead = sharedStringsXml({}).chopped(int(qstrlen("</sst>")));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"tiny rows", zipOfRepeated(kSheet1, sheetHead, "<row/>", 10'000'000, "</sheetData></worksheet>"),
         "xl/worksheets/sheet1.xml bellekte 128 MB sınırını aşıyor"},
        {"one-letter shared strings",
         zipOfRepeated(QStringLiteral("xl/sharedStrings.xml"), sharedHead, "<si><t>a</t></si>", 5'000'000,
                       "</sst>"),
         "paylaşılan metinler bellekte 48 MB sınırını aşıyor"},
        {"one inline text of 400 MB",
         zipOfRepeated(kSheet1, sheetHead + "<row><c r=\"A1\" t=\"inlineStr\"><is><t>", "a", 400'000'000,
                       "</t></is></c></row></sheetData></worksheet>"),
         "sınırını aşıyor"},
    };
    for (const auto& c : cases) {
        // Shows that the file itself is small, so the memory at stake comes from what it inflates
        // to.
        EXPECT_LT(c.bytes.size(), 1 << 20) << c.name;
        const auto outcome = runMeasured([&] {
            const XlsxBook b = XlsxBook::read(c.bytes);
            // The shared strings case has no worksheet, so this loop does nothing for it and read
            // itself has to refuse the file.
            for (const QString& sheet : b.sheetNames()) b.rows(sheet);
        });
        ASSERT_TRUE(outcome) << c.name;
        // Part of the text is enough: the last case names just the common ending, which leaves
        // open which bound stops it.
        EXPECT_TRUE(outcome->message.contains(QString::fromUtf8(c.said)))
            << c.name << ": " << outcome->message.toStdString();
        EXPECT_LT(outcome->peakGrowth, kPeakBudgetBytes) << c.name;
    }
}

TEST(XlsxBook, AYearOfSalesReadsWithinTheBounds) {
    // 60,000 rows of ten columns: names through the shared strings, amounts and dates as numbers.
    QByteArray shared;
    for (int i = 0; i < 5000; ++i) shared += "<si><t>Ürün " + QByteArray::number(i) + " 20 tablet</t></si>";
    QByteArray rows;
    for (int r = 1; r <= 60000; ++r) {
        const QByteArray n = QByteArray::number(r);
        // r % 5000 stays within the 5,000 shared strings, and 60,000 rows use each of them twelve
        // times.
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 5000) +
                "</v></c>";
        for (const char* col : {"B", "C", "D", "E", "F", "G", "H", "I", "J"})
            rows += QByteArray("<c r=\"") + col + n + "\"><v>" + QByteArray::number(r * 37 % 100000) +
                    ".25</v></c>";
        rows += "</row>";
    }
    const QByteArray bytes = book(rows, shared);
    const auto outcome = runMeasured([&] {
        const CellTable t = XlsxBook::read(bytes).rows(kSheet1);
        if (t.size() != 60000 || t.back().size() != 10) throw std::runtime_error("size");
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, QString());
    EXPECT_LT(outcome->peakGrowth, kPeakBudgetBytes);
}
