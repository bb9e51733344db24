#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace davo {

// The tables of the pharmacy analysis, as the list screen shows them: tabs, each with an optional
// note and one or more sorts of ready rows. Plain values, never changed once built.

struct AnalysisRow {
    QString title;
    QString subtitle;           // empty for none; may hold a line break
    QString value;              // the right-hand figure
    std::optional<double> bar;  // the part of a bar drawn under the row; drawn clamped to 0..1
    bool warn = false;          // value and bar in the error colour

    bool operator==(const AnalysisRow&) const = default;
};

struct AnalysisSort {
    QString label;            // the chip
    QList<AnalysisRow> rows;  // in display order

    bool operator==(const AnalysisSort&) const = default;
};

struct AnalysisTab {
    QString title;
    std::optional<QString> note;
    QList<AnalysisSort> sorts;

    bool operator==(const AnalysisTab&) const = default;
};

// A count as the nearest whole number, without grouping: "1234".
QString countText(double count);

// The searched text of each row, folded once: foldSearch of title, a blank and subtitle.
QList<QString> foldedRowTexts(const QList<AnalysisRow>& rows);
// Indexes of the rows whose folded text holds the folded query, in order; every row for an
// empty query. One linear pass.
QList<int> matchingRows(const QList<QString>& folded, const QString& foldedQuery);

}  // namespace davo
