#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/note_format.h"

namespace davo {

// Runs of labelled fields, or of bullet lines in one value, that carry the same small set of
// "name: value" properties read better as tables.

struct NoteTable {
    QStringList header;
    QList<QStringList> rows;  // a row may be shorter than the header; missing cells show empty
    bool operator==(const NoteTable&) const = default;
};

// One field shown on its own, or a table made of several fields.
struct FieldSegment {
    std::optional<LabelledField> field;
    std::optional<NoteTable> table;
};

// A run of a value's lines shown as text, or a table made of bullet lines.
struct ValueBlock {
    std::optional<QStringList> lines;
    std::optional<NoteTable> table;
};

// Three or more consecutive fields whose values are each two or more "name: value" lines with the
// same names in the same order become a table headed "Konu" and the names; every field is covered
// once, in order.
QList<FieldSegment> segmentFields(const QList<LabelledField>& fields);

// Three or more consecutive bullet lines "• a: x — b: y" with the same names become a table of
// those names; the other lines stay in their places as line blocks.
QList<ValueBlock> splitValueBlocks(const QString& value);

// The properties of one bullet line, or none (no bullet, fewer than two, a piece of another form).
std::optional<QList<std::pair<QString, QString>>> bulletPairs(const QString& line);

bool fieldsHaveTables(const QList<LabelledField>& fields);

// How a table of `columns` columns lies in an area `available` wide (none when the width is not
// known): it is as wide as the larger of the area and its natural width 150 + 190 × (n − 1); the
// first column is 150 wide and the others share the rest, each at least 150.
struct NoteTableLayout {
    int tableWidth = 0;
    int naturalWidth = 0;
    QList<int> columnWidths;
    bool scrolls = false;  // the natural width exceeds the area
};
NoteTableLayout noteTableLayout(std::optional<double> available, int columns);

}  // namespace davo
