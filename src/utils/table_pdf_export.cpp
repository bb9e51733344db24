/*
 * Builds a PDF with a title, an optional subtitle and one table. buildTablePdf loads the fonts
 * first, packs everything into one TablePdfInput and gives it to renderTablePdf through runHeavy,
 * on a worker or in place depending on the row count. Column widths come from tableColumnWidths as
 * character counts, and the renderer turns them into percentages of the table's width.
 */
#include "utils/table_pdf_export.h"

#include <qcoro/qcorofuture.h>

#include <QTextTable>
#include <algorithm>

#include "utils/pdf_layout.h"
#include "utils/run_heavy.h"

namespace davo {

namespace {
const QMarginsF kTableMargins(32, 32, 32, 40);
const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kHeaderFill(0x45, 0x5A, 0x64);
}  // namespace

bool tablePdfInBackground(int rowCount) {
    return rowCount > 40;
}

QList<int> tableColumnWidths(const QStringList& headers, const QList<QStringList>& rows) {
    QList<int> widths;
    for (int c = 0; c < headers.size(); ++c) {
        qsizetype longest = headers[c].size();
        for (const QStringList& row : rows)
            if (c < row.size()) longest = qMax(longest, row[c].size());
        // The lower bound of 8 also keeps the sum of the widths above zero, so the renderer can
        // divide by it whenever there is a column.
        widths << int(std::clamp<qsizetype>(longest, 8, 40));
    }
    return widths;
}

QByteArray renderTablePdf(const TablePdfInput& input) {
    PdfFlow flow(toFonts(input.fonts), kTableMargins, QString());
    // Without a subtitle the title's block gets 16: its own 4 plus the 12 that the subtitle's
    // block would have brought.
    flow.paragraph(input.title, flow.text(16, true), flow.block(input.subtitle ? 4 : 4 + 12));
    if (input.subtitle) flow.paragraph(*input.subtitle, flow.text(10, false, kPdfGrey), flow.block(12));
    const int columns = int(input.headers.size());
    // Without headers no table is made, even if there are rows; the PDF then ends after the title
    // and subtitle.
    if (columns == 0) return flow.finish(input.title);

    const QList<int> widths = tableColumnWidths(input.headers, input.rows);
    int total = 0;
    for (int w : widths) total += w;
    QList<QTextLength> constraints;
    // Widths of 8, 12 and 20 add up to 40 and become 20, 30 and 50 percent.
    for (int w : widths) constraints << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);

    QTextTableFormat table;
    table.setHeaderRowCount(1);
    table.setBorderCollapse(true);
    // Thinner than one pixel at 96 dpi the layout drops the lines, so this is the thinnest it draws.
    table.setBorder(PdfFlow::len(0.75));
    table.setBorderBrush(kBorder);
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setCellSpacing(0);
    table.setCellPadding(0);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table.setColumnWidthConstraints(constraints);
    flow.cursor().movePosition(QTextCursor::End);
    // One edit block: the layout runs once at its end instead of after every cell.
    flow.cursor().beginEditBlock();

    // The extra row is the header, so data row r lands in table row r + 1.
    QTextTable* t = flow.cursor().insertTable(int(input.rows.size()) + 1, columns, table);

    auto fillCell = [&](int r, int c, const QString& text, const QTextCharFormat& chars, const QColor* fill) {
        QTextTableCell cell = t->cellAt(r, c);
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        f.setLeftPadding(PdfFlow::len(6));
        f.setRightPadding(PdfFlow::len(6));
        f.setTopPadding(PdfFlow::len(4));
        f.setBottomPadding(PdfFlow::len(4));
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        if (fill) f.setBackground(*fill);
        cell.setFormat(f);
        // Only the text gets the character format: the cell's own format sits on its first
        // block's character format, which must keep the fill and padding.
        QTextCursor at = cell.firstCursorPosition();
        at.insertText(text, chars);
    };
    const QTextCharFormat head = flow.text(9, true, Qt::white);
    const QTextCharFormat data = flow.text(9);
    for (int c = 0; c < columns; ++c) fillCell(0, c, input.headers[c], head, &kHeaderFill);
    for (int r = 0; r < input.rows.size(); ++r) {
        // A row shorter than the headers is filled up with empty cells, and cells beyond the last
        // header are left out.
        const QStringList& row = input.rows[r];
        for (int c = 0; c < columns; ++c)
            fillCell(r + 1, c, c < row.size() ? row[c] : QString(), data, nullptr);
    }

    flow.cursor().endEditBlock();
    return flow.finish(input.title);
}

// The arguments are taken by value, because the coroutine has to keep them alive across its first
// co_await.
QCoro::Task<QByteArray> buildTablePdf(QStringList headers, QList<QStringList> rows,
                                      std::optional<QString> subtitle, QString title) {
    PdfFontBytes fonts = co_await loadPdfFontBytes();
    // The rows are counted before they are moved into the input below, since the moved-from list
    // no longer tells how many there were.
    const bool background = tablePdfInBackground(int(rows.size()));
    // A named local: temporaries inside a co_await expression are destroyed twice by GCC 12.
    TablePdfInput input{std::move(fonts), std::move(headers), std::move(rows), std::move(subtitle),
                        std::move(title)};
    QFuture<QByteArray> done = runHeavy(&renderTablePdf, std::move(input), background);
    co_return co_await done;
}

}  // namespace davo
