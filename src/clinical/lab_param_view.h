#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/auto_format_text.h"
#include "kb/note_field_tables.h"
#include "kb/note_format.h"

namespace davo {

// How the labelled-field viewer lays out one note: its fields as segments (a field, or a table
// formed from several), each field's value as blocks, each text block as images and paragraphs.

inline constexpr int kLabFoldLength = 900;

// The segments: tables formed by segmentFields only when table view is on and the note has
// tables, otherwise one segment per field.
QList<FieldSegment> labSegments(const QList<LabelledField>& fields, bool tables);
// A value's blocks: splitValueBlocks when tables are formed, otherwise all lines as one block.
QList<ValueBlock> labValueBlocks(const QString& value, bool tables);

// One piece of a text block: an image line, or a paragraph of the lines around it.
struct LabTextPiece {
    std::optional<NoteImageLine> image;
    std::optional<FormattedParagraph> paragraph;
};
QList<LabTextPiece> labTextPieces(const QStringList& lines);

// The index of the first segment with a match of the words (a field in its label, a line feed
// and its value; a table in any row with its cells joined by blanks); 0 when nothing matches.
int labStartSegment(const QList<FieldSegment>& segments, const QStringList& words);

// A value folds when no words are highlighted and it is longer than 900 characters.
bool labValueFolds(const QString& value, const QStringList& words);

}  // namespace davo
