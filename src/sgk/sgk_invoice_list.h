#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "sgk/sgk_parsed.h"
#include "utils/cell_table.h"

// Invoice lists as the e-invoice portal offers them for download (CSV or an .xlsx workbook), and
// any table of the same shape: the header row is found among the first ten rows, its columns are
// recognised by Turkish header names, and every data row with an invoice number and a positive
// total becomes a ParsedInvoice marked `fromList` (identifiers and the total only).

namespace davo {

// The fields a list column can serve, under the names the header map uses.
struct SgkListField {
    static inline const QString invoiceNo = QStringLiteral("invoiceNo");
    static inline const QString fileNo = QStringLiteral("fileNo");
    static inline const QString period = QStringLiteral("period");
    static inline const QString date = QStringLiteral("date");
    static inline const QString total = QStringLiteral("total");
    static inline const QString group = QStringLiteral("group");
    static inline const QString count = QStringLiteral("count");
    static inline const QString ettn = QStringLiteral("ettn");
};

// Field name -> column index (0 is the first column).
using SgkHeaderMap = QMap<QString, int>;

// The header map of one row: each field takes the leftmost column whose normalised text equals
// or begins with one of its names, and each column serves at most one field (fields tried in the
// order invoiceNo, fileNo, period, date, total, group, count, ettn). An absent cell is empty.
SgkHeaderMap mapSgkCsvHeader(const CellRow& row);
SgkHeaderMap mapSgkCsvHeader(const QStringList& row);

// The invoices of CSV text: a leading byte-order mark is skipped, a first line "sep=X" names the
// delimiter, otherwise it is guessed among ",", ";", tab and "|". Empty when no usable table is
// found.
QList<ParsedInvoice> parseSgkCsv(const QString& text);

// The invoices of an .xlsx workbook: the first worksheet (in text order of their part names) that
// yields any. Throws XlsxException when the bytes are no workbook or hold no worksheet.
QList<ParsedInvoice> parseSgkXlsx(const QByteArray& bytes);

// The invoices of a table whose header row is one of its first ten rows.
QList<ParsedInvoice> parseSgkRows(const CellTable& table);

// A header text reduced to "a"-"z" and "0"-"9" after Turkish letters lose their marks:
// "Toplam Ödenecek Tutar" -> "toplamodenecektutar".
QString normalizeSgkHeader(const QString& text);

// The period of a list row: "2024/3" or "2024-03" anywhere in the period text gives "2024-03";
// otherwise the year and month of the date; none without either.
std::optional<QString> sgkListPeriod(const QString& periodText, const std::optional<QDateTime>& date);

// A date as lists write it: day, month and a four-digit year separated by ".", "/" or "-" at the
// start (a day or month out of range rolls over), or an ISO-8601 date or date and time. None for
// anything else, spreadsheet serial numbers included.
std::optional<QDateTime> parseFlexibleDate(const QString& text);

}  // namespace davo
