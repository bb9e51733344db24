#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <functional>
#include <memory>

#include "kb/note_links.h"
#include "kb/note_outline.h"
#include "utils/text_span.h"

namespace davo {

// What the note viewer computes once per text: the display lines with their offsets, the folded
// text find-in-note scans, the outline and each line's links.
struct NoteViewIndex {
    QString display;                          // the text with links shown as their labels
    QStringList lines;                        // display split at "\n"
    QList<qsizetype> lineStarts;              // offset of each line in the display text
    QString folded;                           // searchLower of the display text (same length)
    QList<NoteOutlineEntry> outline;          // empty below 120 lines
    QHash<int, QList<NoteLink>> linksByLine;  // offsets relative to the line's start

    static NoteViewIndex build(const QString& noteText);
};

// Start offsets of the non-overlapping occurrences of the folded query in the folded text,
// ascending; none for an empty query. The query is not trimmed.
QList<qsizetype> findNoteMatches(const QString& folded, const QString& query);

// The last line whose start is not past `offset` (binary search).
int lineIndexForOffset(const QList<qsizetype>& lineStarts, qsizetype offset);

// The counter beside the find field: empty while the field is empty, "0/0" without matches,
// otherwise the current match plus one, "/" and the count.
QString noteMatchCounter(const QString& query, int count, int current);

// Next and previous with wrap-around; -1 without matches.
int nextNoteMatch(int current, int count);
int previousNoteMatch(int current, int count);

// The colours and base style of a line.
struct NoteLineStyle {
    QTextCharFormat base;
    QColor accent;        // clause subheadings and existing link targets
    QColor missingLink;   // links whose target is gone
    QColor match;         // behind a search match
    QColor currentMatch;  // behind the current one
};

// The search highlight within a line: matches in display offsets, the current one in orange.
struct NoteLineHighlight {
    const QList<qsizetype>* matches = nullptr;
    int current = -1;
    qsizetype length = 0;  // length of the folded query
};

// Format of a highlighted stretch: `background` behind black text, keeping the rest of the
// piece's style.
QTextCharFormat noteMatchFormat(const QTextCharFormat& base, const QColor& background);

// One display line as styled runs: a clause subheading bold in the accent colour, an article
// header's prefix bold, matches highlighted, then the links styled on top (`exists` and
// `recognizerFor` as for applyNoteLinks).
QList<TextSpan> noteLineSpans(
    const NoteViewIndex& index, int line, const NoteLineStyle& style, const NoteLineHighlight& highlight,
    const std::function<bool(const NoteLink&)>& exists,
    const std::function<std::shared_ptr<TapRecognizer>(const NoteLink&)>& recognizerFor);

}  // namespace davo
