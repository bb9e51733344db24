#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "utils/cell_table.h"

struct zip;

namespace davo {

// The .xlsx workbook could not be read; the message is for the user. Callers reading other
// spreadsheets may raise it with messages of their own.
class XlsxException : public std::runtime_error {
public:
    explicit XlsxException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Bounds on what one workbook may make us hold or read, sized well above a year of a pharmacy's
// sales (a few MB of .xlsx, about a million cells) and together well inside the 300 MB any
// outside file may take. Over a bound the reader stops with a message naming it.
struct XlsxLimits {
    qint64 maxEntryBytes = qint64(200) << 20;        // inflated bytes of one ZIP entry (streamed)
    qint64 maxTokenBytes = qint64(4) << 20;          // XML of one tag or one run of text
    qint64 maxCellChars = 32767;                     // text of one cell, the format's own limit
    qint64 maxSharedStringBytes = qint64(48) << 20;  // memory the shared-string table holds
    qint64 maxCells = 4'000'000;                     // row slots of one sheet, an empty row counts one
    qint64 maxSheetBytes = qint64(128) << 20;        // memory one sheet's rows hold
};

// Reads the cells of an .xlsx file as the texts stored in it: shared strings and worksheet
// parts only (no styles, number formats, formulas or sheet names), so a date cell arrives as
// its serial number's text. Entries are inflated in chunks straight into the XML reader; no
// external entity is ever resolved.
class XlsxBook {
public:
    static XlsxBook read(const QByteArray& bytes, const XlsxLimits& limits = {});

    // ZIP entries "xl/worksheets/sheet*.xml" in plain text order (sheet10 before sheet2).
    QStringList sheetNames() const;
    // Rows of one worksheet part in file order; rows the file leaves out are not represented.
    // Each cell is a QString or an invalid QVariant; cells beyond column XFD are skipped.
    CellTable rows(const QString& entryName) const;
    // The same rows handed to `take` one at a time as each is read, under the same limits (counted
    // as if they were all held): `take` may move the row away.
    void readRows(const QString& entryName, const std::function<void(CellRow&)>& take) const;

    const QStringList& sharedStrings() const { return sharedStrings_; }

    static constexpr int kMaxColumns = 16384;  // A .. XFD

private:
    QByteArray bytes_;  // the ZIP reader reads from this buffer
    std::shared_ptr<::zip> zip_;
    QStringList sharedStrings_;
    XlsxLimits limits_;
};

}  // namespace davo
