#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The tables of a web page as plain cell texts: the portal shows its invoice list only as an HTML
// table, and this turns the page into CSV text for the same reader as a downloaded list.
//
// The reading is deliberately simple and pattern based: script and style elements are removed,
// a table runs from its opening tag to the first closing table tag after it (so a table nested
// in a layout table is read as rows of the outer one), header and data cells count alike, tags
// inside a cell become blanks and only a handful of entities are decoded.

namespace davo {

// Rows of cell texts; every row has at least one cell.
using HtmlTable = QList<QStringList>;

// The tables of `html` in document order; only tables of at least 2 rows of which at least one
// has 2 cells or more.
QList<HtmlTable> parseHtmlTables(const QString& html);

// The first table with a header row (its row 0, 1 or 2, and only a row that has a row after it)
// whose header map holds every one of `fields`, cut to start at that header row; none when no
// table has one.
std::optional<HtmlTable> findTableWith(const QList<HtmlTable>& tables, const QSet<QString>& fields);

// ";" between cells, "\n" between rows; a cell holding ";", a double quote or a line break is
// quoted with its quotes doubled.
QString tableToCsv(const HtmlTable& table);

}  // namespace davo
