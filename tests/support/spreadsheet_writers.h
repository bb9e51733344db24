#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "utils/cell_table.h"

// Small writers of the two spreadsheet formats, for edge files the fixture writer cannot make
// (continued strings, RK forms, password records, mini streams, crafted headers) and for the
// import benchmark's large files.
namespace davo::testing {

// ---- BIFF8 records -------------------------------------------------------------------------
QByteArray le16(quint16 v);
QByteArray le32(quint32 v);
QByteArray le64(double v);
QByteArray biffRecord(quint16 type, const QByteArray& body);
QByteArray bofRecord(quint16 substream);  // 0x0005 globals, 0x0010 worksheet, 0x0020 chart
QByteArray eofRecord();
QByteArray numberRecord(quint16 row, quint16 col, double value);
QByteArray rkRecord(quint16 row, quint16 col, quint32 rk);
QByteArray mulrkRecord(quint16 row, quint16 firstCol, const QList<quint32>& rks);
QByteArray labelRecord(quint16 row, quint16 col, const QString& text);  // 16-bit characters
QByteArray labelSstRecord(quint16 row, quint16 col, quint32 index);
QByteArray boolErrRecord(quint16 row, quint16 col, quint8 value, bool isError);
QByteArray formulaNumberRecord(quint16 row, quint16 col, double value);
QByteArray formulaStringRecord(quint16 row, quint16 col);  // its text follows in a STRING record
QByteArray stringRecord(const QString& text);
// The SST and CONTINUE records of `strings`; a string never spans two records.
QByteArray sstRecords(const QStringList& strings);

struct BiffSheet {
    QByteArray records;  // between the sheet's BOF and EOF
    quint8 type = 0;     // 0 worksheet, 2 chart, ...
    QString name = QStringLiteral("Sayfa");
};
// Globals (BOF, `globalsExtra`, one BOUNDSHEET per sheet, EOF), then each sheet in its BOF/EOF.
QByteArray workbookStream(const QList<BiffSheet>& sheets, const QByteArray& globalsExtra = {});

// ---- compound file -----------------------------------------------------------------------
struct CompoundOptions {
    QString streamName = QStringLiteral("Workbook");
    int headerFatSlots = 109;  // fewer moves FAT sector numbers into DIFAT sectors
    quint32 miniCutoff = 4096;
    bool withRoot = true;
};
QByteArray compoundFile(const QByteArray& stream, const CompoundOptions& options = {});

// A one-sheet .xls of a table: texts through the shared-string table, numbers as NUMBER.
QByteArray xlsFromTable(const CellTable& table);

// ---- XLSX ------------------------------------------------------------------------------
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries);
// One entry `head` + `count` times `unit` + `tail`, deflated as it is made, so that an entry of
// hundreds of MB (a zip bomb) never sits in memory whole.
QByteArray zipOfRepeated(const QString& name, const QByteArray& head, const QByteArray& unit, qint64 count,
                         const QByteArray& tail);
// One entry of pieces, each repeated its number of times, made the same way.
QByteArray zipOfPieces(const QString& name, const QList<QPair<QByteArray, qint64>>& pieces);
// A one-sheet .xlsx of a table: texts as shared strings, numbers as values.
QByteArray xlsxFromTable(const CellTable& table);
// A worksheet part around `sheetData` (the <row> elements).
QByteArray worksheetXml(const QByteArray& sheetData);
QByteArray sharedStringsXml(const QByteArray& items);  // around <si> elements

}  // namespace davo::testing
