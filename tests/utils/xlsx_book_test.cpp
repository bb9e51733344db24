#include "utils/xlsx_book.h"

#include <gtest/gtest.h>

#include "support/spreadsheet_writers.h"

using namespace davo;
using namespace davo::testing;

namespace {

const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");

QByteArray book(const QByteArray& sheetData, const QByteArray& sharedItems = {}) {
    QList<QPair<QString, QByteArray>> entries{{kSheet1, worksheetXml(sheetData)}};
    if (!sharedItems.isNull())
        entries.append({QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(sharedItems)});
    return zipOf(entries);
}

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
    EXPECT_EQ(b.sheetNames(), (QStringList{kSheet1, QStringLiteral("xl/worksheets/sheet10.xml"),
                                           QStringLiteral("xl/worksheets/sheet2.xml")}));
    EXPECT_TRUE(b.sharedStrings().isEmpty());
}

TEST(XlsxBook, CellsLandInTheirColumnsWithTheirStoredTexts) {
    QByteArray shared;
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
    EXPECT_EQ(t[0], (CellRow{QStringLiteral("s3"), QVariant(), QVariant(), QVariant(),
                             QStringLiteral("Ürün Adıx")}));
    EXPECT_EQ(t[1], (CellRow{QStringLiteral("45292"), QStringLiteral("12.5"), QStringLiteral("satır içi"),
                             QStringLiteral(" a & b "), QVariant()}));
    ASSERT_EQ(t[2].size(), 27);
    EXPECT_EQ(t[2][26], QStringLiteral("8690000000001"));
    EXPECT_TRUE(t[3].isEmpty());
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
    EXPECT_EQ(t[1],
              (CellRow{QStringLiteral("z"), QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("y")}));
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
    EXPECT_EQ(failure([&] { XlsxBook::read(book({}, "<si><t>a</si>")); }),
              QStringLiteral("Dosya bozuk görünüyor; xl/sharedStrings.xml okunamadı (satır 2)."));
    const QString tooBig =
        QStringLiteral("Dosya çok büyük ya da bozuk; raporu daha kısa bir aralıkla yeniden alın.");
    EXPECT_EQ(failure([&] { XlsxBook::read(bomb, tiny).rows(kSheet1); }), tooBig);
    EXPECT_EQ(failure([&] { XlsxBook::read(book(manyRows), fewCells).rows(kSheet1); }), tooBig);
    EXPECT_EQ(XlsxBook::read(book(manyRows.left(18)), fewCells).rows(kSheet1).size(), 3);
}
