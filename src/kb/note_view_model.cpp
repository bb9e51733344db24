/*
 * Prepares a note for display line by line and finds search matches in it. NoteViewIndex::build
 * makes the shown text, its lines and their start offsets once; noteLineSpans then styles one line
 * at a time from that index. Match positions count from the start of the whole text, while links
 * are stored relative to their line, so lineStarts is what ties the two together.
 */
#include "kb/note_view_model.h"

#include <algorithm>

#include "kb/note_format.h"
#include "utils/turkish_text.h"

namespace davo {

NoteViewIndex NoteViewIndex::build(const QString& noteText) {
    NoteViewIndex index;
    ParsedNoteLinks parsed = parseNoteLinks(noteText);
    index.display = std::move(parsed.text);
    index.lines = index.display.split(QLatin1Char('\n'));
    index.lineStarts.reserve(index.lines.size());
    qsizetype start = 0;
    for (const QString& line : std::as_const(index.lines)) {
        // The extra 1 is the line break that split() removed: "ab\ncde\nf" gives the starts 0, 3
        // and 7.
        index.lineStarts.append(start);
        start += line.size() + 1;
    }
    int line = 0;
    for (const NoteLink& link : std::as_const(parsed.links)) {
        while (line + 1 < index.lineStarts.size() && index.lineStarts[line + 1] <= link.start) ++line;
        NoteLink local = link;
        local.start -= index.lineStarts[line];
        local.end -= index.lineStarts[line];
        index.linksByLine[line].append(local);
    }
    index.folded = searchLower(index.display);
    index.outline = buildNoteOutline(index.lines);
    return index;
}

// `folded` must already be in searchLower form, as only the query is folded here. Matches do not
// overlap: "aa" in "aaaa" is found at 0 and 2. The result is ascending, which appendPiece needs
// for its binary search.
QList<qsizetype> findNoteMatches(const QString& folded, const QString& query) {
    QList<qsizetype> out;
    if (query.isEmpty()) return out;
    const QString q = searchLower(query);
    // An empty needle would be found at the same place forever, so the loop must not start with
    // one.
    if (q.isEmpty()) return out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = folded.indexOf(q, from);
        if (at < 0) break;
        out.append(at);
        from = at + q.size();
    }
    return out;
}

int lineIndexForOffset(const QList<qsizetype>& lineStarts, qsizetype offset) {
    const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return std::max(0, int(it - lineStarts.begin()) - 1);
}

// `current` counts from 0, the shown number from 1: current 1 of 5 reads "2/5".
QString noteMatchCounter(const QString& query, int count, int current) {
    if (query.isEmpty()) return {};
    if (count == 0) return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(current + 1).arg(count);
}

// Wraps from the last match to the first; a `current` of -1 moves to match 0.
int nextNoteMatch(int current, int count) {
    return count == 0 ? -1 : (current + 1) % count;
}

// Adding `count` keeps the dividend from going negative at match 0, as % keeps the sign in C++: 0
// of 5 gives 4.
int previousNoteMatch(int current, int count) {
    return count == 0 ? -1 : (current - 1 + count) % count;
}

QTextCharFormat noteMatchFormat(const QTextCharFormat& base, const QColor& background) {
    QTextCharFormat f = base;
    f.setBackground(background);
    f.setForeground(QColor(Qt::black));
    return f;
}

namespace {

// Appends one piece of a line, cut at the matches that overlap it.
void appendPiece(QList<TextSpan>& out, const QString& text, qsizetype pieceStart,
                 const QTextCharFormat& format, const NoteLineHighlight& h, const NoteLineStyle& style) {
    if (text.isEmpty()) return;
    const qsizetype pieceEnd = pieceStart + text.size();
    if (!h.matches || h.matches->isEmpty() || h.length <= 0) {
        out.append({text, format, nullptr, std::nullopt, {}});
        return;
    }
    const QList<qsizetype>& m = *h.matches;
    // The first match whose end lies after the piece's start.
    auto it = std::upper_bound(m.begin(), m.end(), pieceStart - h.length);
    // Everything before `c` has been appended. Positions are those of the whole text, so
    // pieceStart is subtracted to index `text`.
    qsizetype c = pieceStart;
    for (; it != m.end() && *it < pieceEnd; ++it) {
        // A match may begin before the piece or run past it. For "abcdef" at 10, a match at 8 of
        // length 4 is clipped to 10 to 12: "ab" is highlighted and "cdef" follows plain.
        const qsizetype from = std::max(*it, c);
        const qsizetype to = std::min(*it + h.length, pieceEnd);
        if (to <= from) continue;
        if (from > c) out.append({text.mid(c - pieceStart, from - c), format, nullptr, std::nullopt, {}});
        const bool current = int(it - m.begin()) == h.current;
        out.append({text.mid(from - pieceStart, to - from),
                    noteMatchFormat(format, current ? style.currentMatch : style.match),
                    nullptr,
                    std::nullopt,
                    {}});
        c = to;
    }
    if (c < pieceEnd) out.append({text.mid(c - pieceStart), format, nullptr, std::nullopt, {}});
}

}  // namespace

QList<TextSpan> noteLineSpans(
    const NoteViewIndex& index, int line, const NoteLineStyle& style, const NoteLineHighlight& highlight,
    const std::function<bool(const NoteLink&)>& exists,
    const std::function<std::shared_ptr<TapRecognizer>(const NoteLink&)>& recognizerFor) {
    const QString& text = index.lines.at(line);
    const qsizetype start = index.lineStarts.at(line);
    QTextCharFormat bold = style.base;
    bold.setFontWeight(700);
    QList<TextSpan> spans;
    const LegislationLineStyle kind = legislationLineStyle(text);
    if (kind.kind == LegislationLineStyle::clauseSubheading) {
        QTextCharFormat accent = bold;
        accent.setForeground(style.accent);
        appendPiece(spans, text, start, accent, highlight, style);
    } else if (kind.kind == LegislationLineStyle::articleHeader) {
        // The header and the rest are separate pieces, the second with its start moved on, so a
        // match across the boundary is highlighted in both.
        appendPiece(spans, text.left(kind.headerLength), start, bold, highlight, style);
        appendPiece(spans, text.mid(kind.headerLength), start + kind.headerLength, style.base, highlight,
                    style);
    } else {
        appendPiece(spans, text, start, style.base, highlight, style);
    }
    // Links go on last, over spans that together still hold the whole line, so their line-relative
    // offsets fit.
    const QList<NoteLink> links = index.linksByLine.value(line);
    if (links.isEmpty()) return spans;
    return applyNoteLinks(spans, links, exists, style.accent, style.missingLink, recognizerFor);
}

}  // namespace davo
