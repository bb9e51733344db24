/*
 * Lays out a petition as a PDF: the body is parsed into blocks, the widest table row decides page
 * shape and margins, and a Renderer writes the blocks in order through the flow's one cursor. Text
 * lines pass through addLine and startBlock, while tables are inserted directly and fill their
 * cells through cursors of their own. Both paths share two pieces of state: the vertical space
 * requested so far, and whether the cursor stands in an empty block to be filled. Space is laid
 * down only when the next block begins, so whatever the last block asks for is never written.
 */
#include "kb/pdf_dilekce.h"

#include <QTextTable>
#include <algorithm>

#include "kb/dilekce_template.h"
#include "utils/pdf_layout.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

const QColor kDots(0x42, 0x42, 0x42);
const QColor kSmallGrey(0x61, 0x61, 0x61);
const QColor kBorder(0x75, 0x75, 0x75);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QString kBox = QStringLiteral("☐");

// Rows are counted as parsed, before table() pads the shorter ones, so a single ragged row of
// seven cells changes page, margins and font sizes for the whole document. Six cells still stay
// portrait.
bool isWide(const QList<DilekceBlock>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [](const DilekceBlock& b) {
        return std::any_of(b.rows.begin(), b.rows.end(),
                           [](const QStringList& row) { return row.size() > 6; });
    });
}

class Renderer {
public:
    Renderer(PdfFlow& flow, bool wide) : flow_(flow), wide_(wide) {}

    // Each case ends by requesting the space below it. This adds to the gap() that addLine has
    // already requested after the line: a portrait paragraph ends with 3 + 10 = 13 points pending.
    void block(const DilekceBlock& b) {
        using K = DilekceBlockKind;
        switch (b.kind) {
            case K::heading:
                for (const QString& line : b.lines)
                    addLine(line, base(true), flow_.block(0, Qt::AlignCenter, gap()));
                space(18);
                break;
            case K::paragraph: {
                QStringList lines;
                for (const QString& l : b.lines) lines << splitDilekceFieldLine(l);
                // Tested after splitting: the paragraph must still be one line, longer than 90
                // characters and without "[". Exactly 90 characters stay left-aligned, and so do
                // several short lines.
                const bool justify = lines.size() == 1 && lines[0].size() > 90 && !lines[0].contains('[');
                for (int i = 0; i < lines.size(); ++i) {
                    // A party line is set off from the line before it, in portrait by 3 + 10 = 13
                    // points. The first line is exempt because the previous block has already
                    // requested its space.
                    if (i > 0 && isDilekcePartyLine(lines[i])) space(10);
                    addLine(lines[i], base(),
                            flow_.block(0, justify ? Qt::AlignJustify : Qt::AlignLeft, gap()));
                }
                space(wide_ ? 6 : 10);
                break;
            }
            case K::signature: {
                space(8);
                // Leaves a column 280 points wide at the right edge: a content width of 467 gives
                // an indent of 187. The clamp keeps the indent from going negative on a narrower
                // page.
                const double indent = std::max(0.0, flow_.contentWidthPt() - 280);
                for (const QString& l : b.lines)
                    for (const QString& line : splitDilekceFieldLine(l)) {
                        addLine(line, sized(10), flow_.block(0, Qt::AlignLeft, gap(), indent));
                        space(2);
                    }
                space(30);
                break;
            }
            case K::attachmentsTitle:
                space(6);
                // The title is passed as the literal, so it bypasses the parser, and the block's
                // own lines are not printed.
                addLine(QString(), sized(10, true), flow_.block(), QStringLiteral("EKLER:"));
                space(4);
                break;
            case K::list:
                for (const QString& line : b.lines)
                    addLine(line, sized(10), flow_.block(0, Qt::AlignLeft, gap(), 12));
                space(10);
                break;
            case K::table:
                table(b.rows);
                break;
        }
    }

private:
    double baseSize() const { return wide_ ? 9.5 : 11; }
    double gap() const { return wide_ ? 1.5 : 3; }
    QTextCharFormat base(bool bold = false) const { return flow_.text(baseSize(), bold); }
    QTextCharFormat sized(double size, bool bold = false) const { return flow_.text(size, bold); }

    // Space between the last block and the next one. The layout lets a block's top margin
    // overlap the bottom margin above it, so all space is gathered and put below the block above.
    void space(double pt) { pending_ += pt; }

    // Opens the block for the next line and spends the pending space. If the cursor already stands
    // in an empty block, that block takes the format and carries the space as its top margin.
    // Otherwise the space becomes the bottom margin of the block being left.
    void startBlock(QTextBlockFormat format, const QTextCharFormat& chars) {
        QTextCursor& c = flow_.cursor();
        if (reuse_) {
            format.setTopMargin(PdfFlow::len(pending_));
            c.setBlockFormat(format);
            c.setBlockCharFormat(chars);
            reuse_ = false;
        } else {
            // This has to happen before insertBlock moves the cursor on. Merging touches the
            // bottom margin alone, so alignment and indent of the block above survive; the old
            // margin is replaced, not added to.
            QTextBlockFormat below;
            below.setBottomMargin(PdfFlow::len(pending_));
            c.mergeBlockFormat(below);
            c.insertBlock(format, chars);
        }
        pending_ = 0;
    }

    // One line as rich text; `literal` is printed as it stands instead of being parsed.
    void addLine(const QString& line, const QTextCharFormat& chars, const QTextBlockFormat& format,
                 const QString& literal = QString()) {
        startBlock(format, chars);
        if (!literal.isEmpty())
            flow_.cursor().insertText(literal, chars);
        else
            spans(flow_.cursor(), line, chars);
        space(gap());
    }

    // The cursor is a parameter because table cells are filled through their own cursor, not the
    // flow's.
    void spans(QTextCursor& c, const QString& line, const QTextCharFormat& chars, bool inOption = false) {
        for (const DilekcePiece& piece : parseDilekceLine(line)) pieceSpans(c, piece, chars, inOption);
    }

    // Writes one parsed piece at the cursor. Choices recurse with inOption set, so their text gets
    // sentence case while fields inside them still become dotted blanks.
    void pieceSpans(QTextCursor& c, const DilekcePiece& piece, const QTextCharFormat& chars, bool inOption) {
        switch (piece.kind) {
            case DilekcePiece::Kind::text:
                c.insertText(inOption ? dilekceSentenceCase(piece.text) : piece.text, chars);
                break;
            case DilekcePiece::Kind::checkbox:
                c.insertText(kBox, chars);
                break;
            case DilekcePiece::Kind::field: {
                // A date field gets a ready-made pattern and leaves the switch early, without dots
                // or hint.
                if (piece.text == QStringLiteral("TARİH")) {
                    c.insertText(QStringLiteral("..../..../20...."), chars);
                    break;
                }
                // A copy, so the grey of the dots does not spread to the text that follows in
                // `chars`.
                QTextCharFormat dots = chars;
                dots.setForeground(kDots);
                c.insertText(QString(dilekceDotCount(piece.text), '.'), dots);
                // The hint is scaled to its surroundings: 65 percent of 11 points is 7.15. It is
                // left out for a field marked afterColon or without a name.
                if (!piece.afterColon && !piece.text.isEmpty()) {
                    QTextCharFormat hint = flow_.text(chars.fontPointSize() * 0.65, false, kSmallGrey);
                    c.insertText(QStringLiteral(" (") + turkishLower(piece.text) + QStringLiteral(")"), hint);
                }
                break;
            }
            case DilekcePiece::Kind::options:
                // Boxes after the first are preceded by three blanks, so two choices read "☐ A   ☐
                // B" on the same line.
                for (int i = 0; i < piece.options.size(); ++i) {
                    c.insertText(i == 0 ? kBox + QStringLiteral(" ")
                                        : QStringLiteral("   ") + kBox + QStringLiteral(" "),
                                 chars);
                    for (const DilekcePiece& p : piece.options[i]) pieceSpans(c, p, chars, true);
                }
                break;
        }
    }

    // Needs at least one row, since the first serves as header. The rows are taken by value
    // because short ones are padded here to the widest row; the loops below index every row,
    // header included, up to `columns`.
    void table(QList<QStringList> rows) {
        qsizetype columns = 0;
        for (const QStringList& r : rows) columns = std::max(columns, r.size());
        for (QStringList& r : rows)
            while (r.size() < columns) r << QString();
        const QStringList& header = rows.first();

        // Narrow numbering columns get 28 points; the others share the rest by their header's
        // length (a weight of 1 to 4).
        QList<double> weights;
        double fixedTotal = 0, weightTotal = 0;
        for (qsizetype i = 0; i < columns; ++i) {
            if (isNarrowDilekceColumn(header[i])) {
                // A negative weight marks a fixed 28-point column when the widths are computed
                // below.
                weights << -1;
                fixedTotal += 28;
            } else {
                // A header of 20 characters weighs 2.5. Up to 8 characters the weight stays 1, and
                // from 32 on it is capped at 4, so one long header cannot squeeze out the others.
                const double w = std::clamp(header[i].trimmed().size() / 8.0, 1.0, 4.0);
                weights << w;
                weightTotal += w;
            }
        }
        const double border = 0.75;  // thinner lines are dropped by the layout
        // n columns have n + 1 border lines. With 467 points and three columns, one of them
        // narrow, 467 - 28 - 4 × 0.75 = 436 remain; weights 1 and 3 then give 109 and 327 points.
        const double flexible =
            std::max(0.0, flow_.contentWidthPt() - fixedTotal - border * double(columns + 1));
        QList<QTextLength> widths;
        for (double w : weights)
            widths << QTextLength(QTextLength::FixedLength,
                                  PdfFlow::len(w < 0             ? 28
                                               : weightTotal > 0 ? flexible * w / weightTotal
                                                                 : 0));

        QTextTableFormat format;
        format.setHeaderRowCount(1);
        format.setBorderCollapse(true);
        format.setBorder(PdfFlow::len(border));
        format.setBorderBrush(kBorder);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setColumnWidthConstraints(widths);
        format.setAlignment(Qt::AlignLeft);
        // A table does not go through startBlock, so it takes the pending space as its own top
        // margin and resets it here.
        format.setTopMargin(PdfFlow::len(pending_));
        pending_ = 0;

        QTextCursor& c = flow_.cursor();
        c.movePosition(QTextCursor::End);
        // Groups all cell changes into one edit, so the document is not laid out again after each
        // cell. It must be closed by the endEditBlock below.
        c.beginEditBlock();
        QTextTable* t = c.insertTable(int(rows.size()), int(columns), format);
        const double cellSize = wide_ ? 8.5 : 9;
        // Blank cells set the writing height of a row. Up to 20 rows get 18 points; from 21 on,
        // rows shrink to 13, or 12 in landscape, to keep long forms compact.
        const double emptyHeight = rows.size() <= 20 ? 18 : (wide_ ? 12 : 13);
        for (int r = 0; r < rows.size(); ++r) {
            const QTextCharFormat chars = flow_.text(cellSize, r == 0);
            for (int col = 0; col < columns; ++col) {
                QTextTableCell cell = t->cellAt(r, col);
                QTextTableCellFormat f = cell.format().toTableCellFormat();
                f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                if (r == 0) f.setBackground(kHeaderFill);
                const QString text = rows[r][col];
                // A blank cell gets no padding, so its fixed line height alone decides how tall it
                // is. Filled cells are padded and grow with their text.
                const bool blank = text.trimmed().isEmpty();
                f.setLeftPadding(PdfFlow::len(blank ? 0 : 3));
                f.setRightPadding(PdfFlow::len(blank ? 0 : 3));
                f.setTopPadding(PdfFlow::len(blank ? 0 : 2));
                f.setBottomPadding(PdfFlow::len(blank ? 0 : 2));
                cell.setFormat(f);
                QTextCursor at = cell.firstCursorPosition();
                QTextBlockFormat b;
                if (blank)
                    b.setLineHeight(PdfFlow::len(emptyHeight), QTextBlockFormat::FixedHeight);
                else
                    b.setLineHeight(PdfFlow::len(1), QTextBlockFormat::LineDistanceHeight);
                at.setBlockFormat(b);
                if (!blank) spans(at, text, chars);
            }
        }
        c.endEditBlock();
        // insertTable leaves the cursor in the first cell. Moving to the end takes it out of the
        // table into the empty block that follows.
        c.movePosition(QTextCursor::End);
        // Without this the next line would open a second block and leave an empty line under the
        // table.
        reuse_ = true;
        space(12);
    }

    // Borrowed, not owned: the flow has to outlive the renderer.
    PdfFlow& flow_;
    bool wide_;
    // Points requested but not yet laid down; startBlock and table() both spend them and reset
    // this to zero.
    double pending_ = 0;
    bool reuse_ = true;  // the cursor stands in an empty block to fill (start, after a table)
};

}  // namespace

QByteArray buildDilekcePdf(const QString& body, const DilekceFonts& fonts, const QString& title) {
    const QList<DilekceBlock> blocks = parseDilekce(body);
    const bool wide = isWide(blocks);
    // Landscape pages also get smaller margins, which leaves more width for tables with many
    // columns.
    const QMarginsF margins = wide ? QMarginsF(36, 32, 36, 32) : QMarginsF(64, 56, 64, 56);
    PdfFlow flow(fonts, margins, QString(), {wide, 7, false});
    Renderer renderer(flow, wide);
    for (const DilekceBlock& b : blocks) renderer.block(b);
    return flow.finish(title);
}

}  // namespace davo
