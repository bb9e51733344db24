/*
 * Produces PDFs of a single note, a whole menu branch or a petition. The build coroutines first
 * await the font bytes, move text, fonts and title into a plain input struct, and pass it with a
 * matching render function to runHeavy, whose last argument says whether to use a background
 * worker. Note and branch rendering share chunkTextForPdf, which keeps paragraphs short; petitions
 * are handed on to buildDilekcePdf.
 */
#include "kb/pdf_export.h"

#include <qcoro/qcorofuture.h>

#include "kb/note_links.h"
#include "kb/pdf_dilekce.h"
#include "utils/pdf_layout.h"
#include "utils/run_heavy.h"

namespace davo {

namespace {

constexpr int kChunkChars = 800;
constexpr int kChunkLines = 30;
const QMarginsF kNoteMargins(40, 40, 40, 48);

// Packs words greedily into pieces of at most kChunkChars; the blank at a cut is dropped. A word
// longer than that is sliced on its own, 1700 characters giving 800, 800 and 100, and the
// following word starts a new piece instead of joining the last slice.
QStringList splitLongLine(const QString& line) {
    QStringList pieces;
    QString piece;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        if (word.size() <= kChunkChars) {
            // The extra 1 is the joining blank: 500 + 299 + 1 = 800 still fits, while a word of
            // 300 starts a new piece.
            if (!piece.isEmpty() && piece.size() + word.size() + 1 > kChunkChars) {
                pieces << piece;
                piece.clear();
            }
            piece += piece.isEmpty() ? word : QStringLiteral(" ") + word;
        } else {
            if (!piece.isEmpty()) pieces << piece;
            piece.clear();
            for (qsizetype at = 0; at < word.size(); at += kChunkChars) pieces << word.mid(at, kChunkChars);
        }
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces;
}

}  // namespace

int exportContentCount(const QList<BranchExportEntry>& entries) {
    int n = 0;
    for (const BranchExportEntry& e : entries)
        if (e.body) ++n;
    return n;
}

bool notePdfInBackground(const QString& body) {
    return body.size() > 2000;
}

QStringList chunkTextForPdf(const QString& text) {
    QStringList chunks;
    QStringList current;
    qsizetype currentLength = 0;  // length of current joined with "\n"
    auto close = [&] {
        if (current.isEmpty()) return;
        chunks << current.join(QLatin1Char('\n'));
        current.clear();
        currentLength = 0;
    };
    // Links are replaced before anything is measured, so the limits apply to the text as printed.
    for (const QString& line : stripNoteLinks(text).split(QLatin1Char('\n'))) {
        if (line.size() > kChunkChars) {
            // The gathered lines must go out first, or the long line would overtake them.
            close();
            chunks << splitLongLine(line);
            continue;
        }
        // The 1 counts the line break: with 500 gathered, a line of 299 makes exactly 800 and
        // stays, one of 300 closes the chunk. The line limit catches runs of short or empty lines.
        if (!current.isEmpty() &&
            (currentLength + line.size() + 1 > kChunkChars || current.size() >= kChunkLines))
            close();
        currentLength += current.isEmpty() ? line.size() : line.size() + 1;
        current << line;
    }
    close();
    // One chunk with visible text keeps them all, blank ones included. Text that is nothing but
    // white space collapses to a single empty chunk.
    for (const QString& c : chunks)
        if (!c.trimmed().isEmpty()) return chunks;
    return {QString()};
}

QByteArray renderNotePdf(const NotePdfInput& input) {
    PdfFlow flow(toFonts(input.fonts), kNoteMargins, input.title);
    flow.paragraph(input.title, flow.text(16, true), flow.block(14));
    const QTextCharFormat body = flow.text(10);
    const QTextBlockFormat paragraph = flow.block(4, Qt::AlignJustify, 1.6);
    for (const QString& chunk : chunkTextForPdf(input.body)) flow.paragraph(chunk, body, paragraph);
    return flow.finish(input.title);
}

// Walks the entries twice: first the headings alone as table of contents, then headings and
// contents in their given order.
QByteArray renderBranchPdf(const BranchPdfInput& input) {
    PdfFlow flow(toFonts(input.fonts), kNoteMargins, input.title);
    flow.paragraph(input.title, flow.text(18, true), flow.block(4));
    flow.paragraph(QStringLiteral("%1 içerik").arg(exportContentCount(input.entries)),
                   flow.text(9, false, kPdfGrey), flow.block(16));
    flow.paragraph(QStringLiteral("İçindekiler"), flow.text(12, true), flow.block(6));
    const QTextCharFormat tocText = flow.text(9);
    for (const BranchExportEntry& e : input.entries) {
        // Each level is indented by 12 points, so depth 2 starts at 24.
        if (!e.body) flow.paragraph(e.title, tocText, flow.block(2, Qt::AlignLeft, 0, 12.0 * e.depth));
    }
    // 18 points after the contents, on top of the space the last line already has.
    QTextBlockFormat afterContents;
    // The margin read back is already in layout units, so only the added points go through
    // PdfFlow::len.
    afterContents.setBottomMargin(flow.cursor().blockFormat().bottomMargin() + PdfFlow::len(18));
    flow.cursor().mergeBlockFormat(afterContents);

    const QTextCharFormat body = flow.text(10);
    const QTextBlockFormat paragraph = flow.block(4, Qt::AlignJustify, 1.5);
    for (const BranchExportEntry& e : input.entries) {
        if (!e.body) {
            // The layout overlaps a block's top margin with the bottom margin before it, so the
            // heading's 10 points are added below the block that precedes it instead.
            QTextBlockFormat before;
            before.setBottomMargin(flow.cursor().blockFormat().bottomMargin() + PdfFlow::len(10));
            flow.cursor().mergeBlockFormat(before);
            // Heading sizes fall from 15 to 13 and 12 points; depth 3 and deeper share 11.
            const double size = e.depth == 0 ? 15 : e.depth == 1 ? 13 : e.depth == 2 ? 12 : 11;
            flow.paragraph(e.title, flow.text(size, true), flow.block(6));
            continue;
        }
        flow.paragraph(e.title, flow.text(11, true), flow.block(4));
        const QStringList chunks = chunkTextForPdf(*e.body);
        for (int i = 0; i < chunks.size(); ++i) {
            // The wider gap of 14 points belongs under the entry's final paragraph. When a source
            // line follows, that line carries it and the last chunk keeps its normal 4.
            const bool last = i == chunks.size() - 1 && !e.source;
            QTextBlockFormat b = paragraph;
            if (last) b.setBottomMargin(PdfFlow::len(4 + 10));
            flow.paragraph(chunks[i], body, b);
        }
        if (e.source)
            flow.paragraph(QStringLiteral("Kaynak: ") + *e.source, flow.text(8, false, kPdfGrey, true),
                           flow.block(4 + 10));
    }
    return flow.finish(input.title);
}

QByteArray renderDilekcePdf(const DilekcePdfInput& input) {
    return buildDilekcePdf(input.body, toFonts(input.fonts), input.title);
}

// Inputs are built as named locals before awaiting: temporaries inside a co_await expression
// are destroyed twice by the compiler in use.
QCoro::Task<QByteArray> buildNotePdf(QString body, QString title) {
    PdfFontBytes fonts = co_await loadPdfFontBytes();
    // Has to be decided before the body is moved into the input on the next line.
    const bool background = notePdfInBackground(body);
    NotePdfInput input{std::move(body), std::move(fonts), std::move(title)};
    QFuture<QByteArray> done = runHeavy(&renderNotePdf, std::move(input), background);
    co_return co_await done;
}

QCoro::Task<QByteArray> buildBranchPdf(QList<BranchExportEntry> entries, QString title) {
    PdfFontBytes fonts = co_await loadPdfFontBytes();
    BranchPdfInput input{std::move(entries), std::move(fonts), std::move(title)};
    // A branch goes to the background whatever its size, unlike a single note.
    QFuture<QByteArray> done = runHeavy(&renderBranchPdf, std::move(input), true);
    co_return co_await done;
}

QCoro::Task<QByteArray> buildDilekcePdfFromAssets(QString body, QString title) {
    PdfFontBytes fonts = co_await loadPdfFontBytes();
    DilekcePdfInput input{std::move(body), std::move(fonts), std::move(title)};
    QFuture<QByteArray> done = runHeavy(&renderDilekcePdf, std::move(input), true);
    co_return co_await done;
}

}  // namespace davo
