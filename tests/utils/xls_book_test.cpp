/*
 * Builds .xls files byte by byte in memory and checks what XlsBook makes of them: the cells it
 * returns, the message it fails with and, for crafted files, how much memory it takes. Cell
 * records are joined into sheets, sheets and workbook globals into a workbook stream, and that
 * into a compound file handed to the reader as a QByteArray. Some damaged files start from a good
 * one whose header or FAT bytes are overwritten. The date test changes the process's time zone for
 * a moment and puts it back.
 */
#include "utils/xls_book.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstdlib>
#include <ctime>

#include "support/peak_memory.h"
#include "support/spreadsheet_writers.h"

using namespace davo;
using namespace davo::testing;

namespace {

// Gives the text of the failure, or "(okundu)" when the bytes read without one, so a file that is
// wrongly accepted shows up as a mismatch of texts.
QString message(const QByteArray& bytes) {
    try {
        XlsBook::read(bytes);
    } catch (const XlsException& e) {
        return e.message();
    }
    return QStringLiteral("(okundu)");
}

QByteArray oneSheet(const QByteArray& records, const QByteArray& globals = {}) {
    return compoundFile(workbookStream({BiffSheet{records}}, globals));
}

// Packs an integer RK value: bit 0 asks for a division by 100, bit 1 marks an integer, and the
// number sits in the upper 30 bits. rk(12345, true) is 49380 | 3 = 49383 and reads as 123.45. The
// cast comes before the shift so that -7 is shifted as an unsigned value.
quint32 rk(qint32 integer, bool hundredths) {
    return (quint32(integer) << 2) | 2u | (hundredths ? 1u : 0u);
}

// Position of FAT entry `sector` in a file our writer made (its FAT sectors follow each other).
qint64 fatEntryOffset(const QByteArray& file, quint32 sector) {
    const quint32 firstFat = qFromLittleEndian<quint32>(file.constData() + 76);
    // Sector 0 starts after the 512-byte header, hence the + 1, and an entry takes four bytes:
    // with the FAT in sector 0, entry 3 is at 512 + 12 = 524.
    return (qint64(firstFat) + 1) * 512 + 4 * qint64(sector);
}

// A workbook whose BOUNDSHEET entries point at the given sheets: `entries[i]` is the index in
// `sheets` the i-th entry names, so one sheet may be listed many times.
QByteArray listedSheets(const QList<QByteArray>& sheets, const QList<int>& entries) {
    auto entry = [](quint32 offset) {
        return biffRecord(0x0085, le32(offset) + QByteArray("\0\0\x01\0S", 5));
    };
    // The sheet offsets depend on the size of the globals, which hold the entries that carry those
    // offsets. An entry has the same size whatever its offset, so entry(0) is enough to measure
    // with.
    const qint64 globals = bofRecord(5).size() + entries.size() * entry(0).size() + eofRecord().size();
    QList<qint64> offsets;
    qint64 at = globals;
    QByteArray body;
    for (const QByteArray& records : sheets) {
        offsets << at;
        const QByteArray sheet = bofRecord(0x0010) + records + eofRecord();
        body += sheet;
        at += sheet.size();
    }
    QByteArray stream = bofRecord(5);
    for (const int i : entries) stream += entry(quint32(offsets[i]));
    return compoundFile(stream + eofRecord() + body);
}

QList<int> repeated(int index, int times) {
    return QList<int>(times, index);
}

}  // namespace

TEST(XlsBook, ReadsEveryCellRecordIntoItsPlace) {
    const QByteArray sst = sstRecords({QStringLiteral("Barkod"), QStringLiteral("Ürün Adı")});
    QByteArray cells;
    cells += labelSstRecord(4, 0, 0);
    cells += labelSstRecord(4, 1, 1);
    cells += labelSstRecord(4, 2, 99);  // outside the table: an empty cell, no failure
    cells += labelRecord(5, 0, QStringLiteral("ÖRNEK ŞURUP"));
    cells += numberRecord(5, 1, 8690000000001.0);
    cells += rkRecord(5, 2, rk(12345, true));  // 123.45
    cells += rkRecord(5, 3, 0x3FF00000);       // the double 1.0
    cells += rkRecord(5, 4, rk(-7, false));
    cells += rkRecord(5, 5, 0x3FF00000 | 1u);  // 1.0 / 100
    cells += mulrkRecord(6, 2, {rk(1, false), rk(2, false), rk(3, false), rk(4, false)});
    cells += boolErrRecord(7, 0, 1, false);
    cells += boolErrRecord(7, 1, 0x07, true);  // #DIV/0! gives no cell
    cells += formulaNumberRecord(7, 2, 2.5);
    // The STRING record supplies the text result of the formula record before it, so the two must
    // stay next to each other.
    cells += formulaStringRecord(7, 3) + stringRecord(QStringLiteral("toplam"));
    cells += numberRecord(8, 0, 1) + numberRecord(8, 0, 2);  // a later record replaces
    const XlsBook book = XlsBook::read(oneSheet(cells, sst));

    ASSERT_EQ(book.sheets().size(), 1);
    const CellTable& t = book.sheets().front();
    ASSERT_EQ(t.size(), 9);
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(t[r].isEmpty()) << r;
    EXPECT_EQ(t[4], (CellRow{QStringLiteral("Barkod"), QStringLiteral("Ürün Adı"), QVariant()}));
    EXPECT_EQ(t[5], (CellRow{QStringLiteral("ÖRNEK ŞURUP"), 8690000000001.0, 123.45, 1.0, -7.0, 0.01}));
    EXPECT_EQ(t[6], (CellRow{QVariant(), QVariant(), 1.0, 2.0, 3.0, 4.0}));
    // The error cell in column 1 still takes a slot because columns after it are set; it holds an
    // invalid QVariant.
    ASSERT_EQ(t[7].size(), 4);
    EXPECT_EQ(t[7][0], 1.0);
    EXPECT_FALSE(t[7][1].isValid());
    EXPECT_EQ(t[7][2], 2.5);
    EXPECT_EQ(t[7][3], QStringLiteral("toplam"));
    EXPECT_EQ(t[8], CellRow{2.0});
}

TEST(XlsBook, SharedStringContinuedFromEightToSixteenBitCharacters) {
    // "Ürün Adı" starts in the SST body as 8-bit "Ürü" and goes on in a CONTINUE record whose
    // option byte switches to 16-bit for "n Adı" (ı needs 16 bits). A rich-text string with
    // extended data follows, then a plain one.
    QByteArray body = le32(3) + le32(3);
    // The length says 8 characters but the record ends after 3; the other 5 come from the CONTINUE
    // record. Latin-1 gives one byte per character, as option byte 0 demands.
    body += le16(8) + QByteArray(1, '\0') + QString::fromUtf8("Ürü").toLatin1();
    QByteArray cont = QByteArray(1, '\x01');
    for (QChar c : QStringLiteral("n Adı")) cont += le16(c.unicode());
    // Option byte 0x0C announces formatting runs (0x08) and extended data (0x04). One run takes 4
    // bytes and the extended data 2; these 6 bytes after "abc" must be skipped, or the next
    // string's length would be read from them.
    cont += le16(3) + QByteArray(1, '\x0C') + le16(1) + le32(2) + QByteArray("abc") + QByteArray(4, 'r') +
            QByteArray(2, 'x');
    cont += le16(2) + QByteArray(1, '\0') + QByteArray("ok");
    const QByteArray sst = biffRecord(0x00FC, body) + biffRecord(0x003C, cont);
    const QByteArray cells = labelSstRecord(0, 0, 0) + labelSstRecord(0, 1, 1) + labelSstRecord(0, 2, 2);
    const CellTable t = XlsBook::read(oneSheet(cells, sst)).firstRows();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0], (CellRow{QStringLiteral("Ürün Adı"), QStringLiteral("abc"), QStringLiteral("ok")}));
}

TEST(XlsBook, ChartSubstreamInsideASheetIsSkipped) {
    QByteArray cells = numberRecord(0, 0, 1);
    // The 99 between the nested BOF and EOF must not reach the sheet, and the nested EOF must not
    // end the sheet, or row 1 would be missing.
    cells += bofRecord(0x0020) + numberRecord(0, 1, 99) + eofRecord();
    cells += numberRecord(1, 1, 2);
    const CellTable t = XlsBook::read(oneSheet(cells)).firstRows();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0], CellRow{1.0});
    EXPECT_EQ(t[1], (CellRow{QVariant(), 2.0}));
}

TEST(XlsBook, SheetsInWorkbookOrderChartsLeftOutFirstRowsSkipsEmpty) {
    const QByteArray bytes = compoundFile(workbookStream(
        {BiffSheet{{}}, BiffSheet{numberRecord(0, 0, 5), 2}, BiffSheet{numberRecord(1, 0, 7)}}));
    const XlsBook book = XlsBook::read(bytes);
    ASSERT_EQ(book.sheets().size(), 2);
    EXPECT_TRUE(book.sheets()[0].isEmpty());
    // The first table is empty, so firstRows moves on to the next, which counts as filled although
    // its row 0 is empty.
    EXPECT_EQ(book.firstRows(), (CellTable{CellRow{}, CellRow{7.0}}));
    EXPECT_TRUE(XlsBook::read(compoundFile(workbookStream({}))).firstRows().isEmpty());
}

TEST(XlsBook, StreamsFromMiniStreamRegularSectorsAndDifat) {
    // The same sheet below the mini-stream cutoff, above it, and with every FAT sector number
    // moved out of the header into DIFAT sectors.
    QByteArray small = numberRecord(0, 0, 42) + labelRecord(0, 1, QStringLiteral("küçük"));
    QByteArray big = small;
    for (int r = 1; r < 400; ++r) big += numberRecord(quint16(r), 0, r);
    const QByteArray miniFile = compoundFile(workbookStream({BiffSheet{small}}));
    const QByteArray bigStream = workbookStream({BiffSheet{big}});
    // Streams shorter than 4096 bytes live in the mini stream, others in regular sectors. These
    // asserts stop the test if the generated sizes no longer fall on both sides of the cutoff.
    ASSERT_LT(workbookStream({BiffSheet{small}}).size(), 4096);
    ASSERT_GE(bigStream.size(), 4096);

    EXPECT_EQ(XlsBook::read(miniFile).firstRows(), (CellTable{CellRow{42.0, QStringLiteral("küçük")}}));
    CompoundOptions difat;
    difat.headerFatSlots = 0;
    for (const QByteArray& file : {compoundFile(bigStream), compoundFile(bigStream, difat)}) {
        const CellTable t = XlsBook::read(file).firstRows();
        ASSERT_EQ(t.size(), 400);
        EXPECT_EQ(t[0][1], QStringLiteral("küçük"));
        EXPECT_EQ(t[399][0], 399.0);
    }
    CompoundOptions book;
    book.streamName = QStringLiteral("Book");
    EXPECT_EQ(XlsBook::read(compoundFile(bigStream, book)).firstRows().size(), 400);
}

TEST(XlsBook, FailuresCarryTheirMessages) {
    const QByteArray good = oneSheet(numberRecord(0, 0, 1));
    QByteArray bigRecords;
    for (int r = 0; r < 400; ++r) bigRecords += numberRecord(quint16(r), 0, r);
    const QByteArray big = oneSheet(bigRecords);

    CompoundOptions other;
    other.streamName = QStringLiteral("Other");
    CompoundOptions noRoot;
    noRoot.withRoot = false;

    QByteArray shift = good;
    shift[30] = 10;  // 1024-byte sectors do not exist in the format
    QByteArray loop = big;
    // Offset 48 holds the first directory sector. Its FAT entry is then made to name that same
    // sector, so following the chain would go round without end if the repeat were not noticed.
    const quint32 dirSector = qFromLittleEndian<quint32>(big.constData() + 48);
    loop.replace(fatEntryOffset(big, dirSector), 4, le32(dirSector));
    // The table promises two strings; "abcde" is whole, but the second stops after its length
    // field, before the option byte.
    QByteArray sstCut =
        biffRecord(0x00FC, le32(2) + le32(2) + le16(5) + QByteArray(1, '\0') + "abcde" + le16(3));

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"no signature", QByteArray("PK\x03\x04 not a compound file"),
         "Dosya açılamadı; geçerli bir .xls değil."},
        {"signature only", good.left(8), "Dosya açılamadı; geçerli bir .xls değil."},
        {"no workbook stream", compoundFile(workbookStream({}), other),
         "Dosyada Excel çalışma kitabı bulunamadı."},
        {"mini stream without root", compoundFile(workbookStream({}), noRoot),
         "Dosya bozuk görünüyor (kök giriş yok)."},
        {"directory chain loops", loop, "Dosya bozuk görünüyor (sektör zinciri döngüde)."},
        {"password", oneSheet({}, biffRecord(0x002F, QByteArray(6, '\0'))),
         "Dosya parola korumalı; korumayı kaldırıp yeniden kaydedin."},
        {"string table cut in a header", oneSheet({}, sstCut), "Dosya bozuk görünüyor (dize tablosu eksik)."},
        {"odd sector shift", shift, "Dosya bozuk görünüyor; .xls içeriği okunamadı."},
        {"truncated after the header", big.left(600), "Dosya bozuk görünüyor; .xls içeriği okunamadı."},
    };
    for (const Case& c : cases) EXPECT_EQ(message(c.bytes), QString::fromUtf8(c.message)) << c.name;
}

TEST(XlsBook, CraftedCountsStayBoundedByTheFile) {
    // A FAT count and a DIFAT start far beyond the file: refused, never a huge allocation.
    QByteArray fat = oneSheet(numberRecord(0, 0, 1));
    fat.replace(44, 4, le32(0x7FFFFFFF));
    fat.replace(68, 4, le32(0x00FFFFFF));
    EXPECT_EQ(message(fat), QStringLiteral("Dosya bozuk görünüyor; .xls içeriği okunamadı."));
    // A cell past the 256 columns of the format is not a cell.
    EXPECT_EQ(XlsBook::read(oneSheet(numberRecord(0, 0, 1) + numberRecord(1, 60000, 2))).firstRows(),
              CellTable{CellRow{1.0}});
}

TEST(XlsBook, CraftedSheetListsStayWithinTheCellBudget) {
    const QString tooBig =
        QStringLiteral("Dosya çok büyük ya da bozuk; raporu daha kısa bir aralıkla yeniden alın.");
    const QByteArray farCell = numberRecord(65535, 255, 1);  // one record, 65,536 rows x 256 slots
    QList<int> distinct;
    for (int i = 0; i < 200; ++i) distinct << i;

    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype sheets;  // when it is read
        const char* message;
    } cases[] = {
        // Read once per distinct offset: the 2,000 entries share one table.
        {"one sheet listed 2000 times", listedSheets({numberRecord(65535, 0, 1)}, repeated(0, 2000)), 2000,
         nullptr},
        {"200 distinct sheets each with a far cell", listedSheets(QList<QByteArray>(200, farCell), distinct),
         0, "too big"},
        {"one sheet's cells over the budget",
         listedSheets({[] {
                          QByteArray rows;
                          // Every second row gets one cell in the last column, so 32,768 small
                          // records ask for 32,768 x 256 = 8,388,608 slots in those rows alone.
                          for (int r = 0; r < 65536; r += 2) rows += numberRecord(quint16(r), 255, 1);
                          return rows;
                      }()},
                      {0}),
         0, "too big"},
    };
    for (const Case& c : cases) {
        const auto outcome = runMeasured([&] {
            const XlsBook book = XlsBook::read(c.bytes);
            // For a file that is refused, read throws before this check, so the 0 in `sheets` is
            // not compared.
            if (book.sheets().size() != c.sheets) throw std::runtime_error("sheet count");
        });
        ASSERT_TRUE(outcome) << c.name;
        // `message` serves as a flag here: non-null means the text in tooBig is expected, null
        // means no failure.
        EXPECT_EQ(outcome->message, c.message ? tooBig : QString()) << c.name;
        EXPECT_LT(outcome->peakGrowth, kPeakBudgetBytes) << c.name;
    }
    const XlsBook shared = XlsBook::read(cases[0].bytes);
    EXPECT_EQ(shared.sheets().back().size(), 65536);
    EXPECT_EQ(shared.sheets().back().back(), CellRow{1.0});
}

TEST(XlsBook, FirstRowsReadsNoSheetAfterTheOneItNeeds) {
    // The second sheet alone is over the budget; the import that wants the first never reads it.
    QByteArray over;
    for (int r = 0; r < 65536; r += 2) over += numberRecord(quint16(r), 255, 1);
    // The entries name the empty sheet twice, then the one with a cell in row 1, then the
    // oversized one. readFirstRows passes over the first two and stops at the third; read goes on
    // to the last and is refused.
    const QByteArray book = listedSheets({{}, numberRecord(1, 0, 7), over}, {0, 0, 1, 2});
    EXPECT_EQ(XlsBook::readFirstRows(book), (CellTable{CellRow{}, CellRow{7.0}}));
    EXPECT_EQ(message(book),
              QStringLiteral("Dosya çok büyük ya da bozuk; raporu daha kısa bir aralıkla yeniden alın."));
    EXPECT_TRUE(XlsBook::readFirstRows(listedSheets({QByteArray()}, {0, 0})).isEmpty());
}

TEST(XlsBook, SerialDatesAreCalendarDays) {
    EXPECT_EQ(excelSerialToDate(45292), QDate(2024, 1, 1).startOfDay());
    EXPECT_EQ(excelSerialToDate(45292.75), QDate(2024, 1, 1).startOfDay());
    // Across a daylight-saving change the day stays the day and the time stays midnight.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library picks up a changed TZ through tzset, so it is called again once the old value
    // is back.
    tzset();
    // 45383 is 91 days after 45292 (31 + 29 + 31), so 1 April, when Berlin has summer time.
    // Counting in 24-hour steps from a winter midnight would give 01:00 there instead of 00:00.
    const QDateTime april = excelSerialToDate(45383);
    const QDateTime november = excelSerialToDate(45597);
    // A null value means that TZ was not set at all. It then has to be removed, since an empty TZ
    // is a setting of its own.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
    EXPECT_EQ(april.date(), QDate(2024, 4, 1));
    EXPECT_EQ(april.time(), QTime(0, 0));
    EXPECT_EQ(november.date(), QDate(2024, 11, 1));
    EXPECT_EQ(november.time(), QTime(0, 0));
}
