#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>

#include "utils/cell_table.h"

namespace davo {

// The legacy Excel 97-2003 workbook could not be read; the message is for the user.
class XlsException : public std::runtime_error {
public:
    explicit XlsException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Bounds on what one workbook may make us hold. A real sales report is a few hundred thousand
// cells; a crafted file that sets one cell at row 65,535 of sheet after sheet stops here with the
// "too big" message instead of exhausting memory.
struct XlsLimits {
    qint64 maxCells = 5'000'000;  // row slots of all sheets read, an empty row counts one
};

// True when the bytes begin with the compound-file signature D0 CF 11 E0 A1 B1 1A E1.
bool looksLikeXls(const QByteArray& bytes);

// Local midnight of 30 December 1899 plus the serial's whole days (rounded down), counted as
// calendar days so that a daylight-saving change on the way moves no date. 45292 -> 1 Jan 2024.
QDateTime excelSerialToDate(double serial);

// Reads the cells of an .xls file (compound file holding a BIFF8 "Workbook" stream) into one
// table per worksheet. Only texts, numbers and booleans (as 0.0 / 1.0) are read; every other
// record is skipped. Sheet entries that point at one offset are read once and share the table.
//
// Compound file: 512-byte header, then sectors of 2^shift bytes (sector n at (n + 1) * size);
// the FAT chains sectors into streams, small streams live in 64-byte mini sectors inside the
// root entry's stream. The header is not trusted: only sector shifts 9 and 12 and mini shift 6
// are taken, chains are capped by the number of sectors the file really has, and nothing is
// reserved from a count read in the file.
class XlsBook {
public:
    static XlsBook read(const QByteArray& bytes, const XlsLimits& limits = {});
    // Only the first worksheet that has any row (what firstRows() gives), reading no sheet after
    // it; empty when none has.
    static CellTable readFirstRows(const QByteArray& bytes, const XlsLimits& limits = {});

    // Worksheets in the order the workbook lists them; charts and macro sheets are left out.
    const QList<CellTable>& sheets() const { return sheets_; }
    // The first worksheet that has any row; empty when none has.
    CellTable firstRows() const;

    // BIFF8 has 256 columns; cells beyond them only come from damaged or crafted files.
    static constexpr int kMaxColumns = 256;

private:
    QList<CellTable> sheets_;
};

}  // namespace davo
