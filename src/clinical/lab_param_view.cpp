/*
 * Prepares a note's labelled fields for display: it forms segments and value blocks with or
 * without tables, splits text into images and paragraphs, and picks the segment to open at for a
 * search. The same tables flag should go to labSegments and labValueBlocks, so that both treat a
 * note alike.
 */
#include "clinical/lab_param_view.h"

#include "utils/search_text.h"

namespace davo {

QList<FieldSegment> labSegments(const QList<LabelledField>& fields, bool tables) {
    if (tables) return segmentFields(fields);
    QList<FieldSegment> segments;
    segments.reserve(fields.size());
    for (const LabelledField& f : fields) segments.append({f, std::nullopt});
    return segments;
}

QList<ValueBlock> labValueBlocks(const QString& value, bool tables) {
    if (tables) return splitValueBlocks(value);
    return {ValueBlock{value.split(QLatin1Char('\n')), std::nullopt}};
}

QList<LabTextPiece> labTextPieces(const QStringList& lines) {
    QList<LabTextPiece> pieces;
    QStringList pending;
    // Formats the waiting lines together, so that neighbouring lines can form one paragraph.
    const auto flush = [&] {
        if (pending.isEmpty()) return;
        for (const FormattedParagraph& p : autoFormatParagraphs(pending.join(QLatin1Char('\n'))))
            pieces.append({std::nullopt, p});
        pending.clear();
    };
    for (const QString& line : lines) {
        if (std::optional<NoteImageLine> image = parseNoteImageLine(line)) {
            // Must come before the image is added, or the text above it would end up below it.
            flush();
            pieces.append({std::move(image), std::nullopt});
        } else {
            pending << line;
        }
    }
    // Text after the last image is still waiting here.
    flush();
    return pieces;
}

int labStartSegment(const QList<FieldSegment>& segments, const QStringList& words) {
    if (words.isEmpty()) return 0;
    for (int i = 0; i < segments.size(); ++i) {
        const FieldSegment& s = segments[i];
        if (s.field) {
            if (!highlightRanges(s.field->label + QLatin1Char('\n') + s.field->value, words).isEmpty())
                return i;
        } else if (s.table) {
            // Rows are searched one by one, so words are not matched across two rows.
            for (const QStringList& row : s.table->rows)
                if (!highlightRanges(row.join(QLatin1Char(' ')), words).isEmpty()) return i;
        }
    }
    return 0;
}

bool labValueFolds(const QString& value, const QStringList& words) {
    return words.isEmpty() && value.size() > kLabFoldLength;
}

}  // namespace davo
