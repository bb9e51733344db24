#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace davo {

// One heading of a long note's table of contents.
struct NoteOutlineEntry {
    int line = 0;   // index into the display lines
    QString text;   // the heading as shown (the trimmed line, or a clause's first words)
    int level = 0;  // 0 part, 1 chapter or title, 2 article or subsection, 3 deeper
    bool operator==(const NoteOutlineEntry&) const = default;
};

inline constexpr int kOutlineMinLines = 120;
inline constexpr int kOutlineMaxEntries = 300;

// The headings of a note of at least 120 display lines (links already shown as their labels):
// parts, chapters, numbered sections, articles and capitalised titles; when fewer than two are
// found, its numbered clauses instead. Empty for short notes.
QList<NoteOutlineEntry> buildNoteOutline(const QStringList& lines);

}  // namespace davo
