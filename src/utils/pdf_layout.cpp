/*
 * Builds a PDF in memory from one long text document. The constructor ties the document's layout
 * to the PDF writer, paragraph (or the exposed cursor) appends blocks, and finish lays the text
 * out, cuts it into slices of equal height and paints one slice per page with its header and
 * footer. finish comes last and once, because it destroys the writer that it and contentWidthPt
 * need.
 */
#include "utils/pdf_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <stdexcept>

namespace davo {

namespace {
// A letter spacing too small to see (1/50 of a device unit) makes the shaper leave out
// ligatures, so "fl" and "fi" come back as two letters when the text is read or copied.
constexpr double kNoLigatures = 0.02;

void withoutLigatures(QFont& font) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, kNoLigatures);
}

// Fine enough that text positions do not snap to a coarse grid when justified.
constexpr int kResolution = 1200;
}  // namespace

PdfFlow::PdfFlow(const DilekceFonts& fonts, const QMarginsF& marginsPt, const QString& runningHeader,
                 const PdfPageStyle& style)
    : fonts_(fonts), margins_(marginsPt), header_(runningHeader), style_(style), cursor_(&doc_) {
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(kResolution);
    // The writer's own margins are zero, so its width and height span the whole sheet; margins_ is
    // taken off by hand in contentWidthPt and finish.
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       style.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer_->setCreator(QStringLiteral("DAVO"));
    // Device units per point: 1200 / 72, about 16.67, so 6 pt is 100 units.
    unitsPerPoint_ = kResolution / 72.0;
    // Makes the layout measure text at the writer's resolution, so line breaks and page heights
    // agree with what finish paints.
    doc_.documentLayout()->setPaintDevice(writer_.get());
    doc_.setDocumentMargin(0);
    QFont base = fonts_.regular;
    base.setFamilies(fonts_.families());
    base.setPointSizeF(10);
    withoutLigatures(base);
    doc_.setDefaultFont(base);
}

double PdfFlow::contentWidthPt() const {
    return writer_->width() / unitsPerPoint_ - margins_.left() - margins_.right();
}

QTextCharFormat PdfFlow::text(double sizePt, bool bold, const QColor& color, bool italic) const {
    QTextCharFormat f;
    QStringList families = fonts_.families();
    // Only the first family changes, so characters the bold face lacks still reach the fallback
    // when there is one.
    if (bold) families.replace(0, fonts_.bold.family());
    f.setFontFamilies(families);
    f.setFontPointSize(sizePt);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    f.setForeground(color);
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(kNoLigatures);
    return f;
}

QTextBlockFormat PdfFlow::block(double spaceAfterPt, Qt::Alignment align, double lineGapPt, double indentPt,
                                double spaceBeforePt) const {
    QTextBlockFormat b;
    b.setAlignment(align);
    b.setBottomMargin(len(spaceAfterPt));
    b.setTopMargin(len(spaceBeforePt));
    if (lineGapPt > 0) b.setLineHeight(len(lineGapPt), QTextBlockFormat::LineDistanceHeight);
    // Unlike the vertical margins, the layout takes a block's indent in device units.
    if (indentPt > 0) b.setLeftMargin(pt(indentPt));
    return b;
}

void PdfFlow::paragraph(const QString& text, const QTextCharFormat& chars, const QTextBlockFormat& block) {
    // A new QTextDocument already holds one empty block. The first paragraph formats that block;
    // inserting another would leave a blank line at the top of page one.
    if (first_) {
        cursor_.setBlockFormat(block);
        cursor_.setBlockCharFormat(chars);
        first_ = false;
    } else {
        cursor_.insertBlock(block, chars);
    }
    QString t = text;
    // insertText would start a new block at "\n"; a line separator keeps the text in one block, so
    // the spacing before and after applies once.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    cursor_.insertText(t, chars);
}

QByteArray PdfFlow::finish(const QString& title) {
    writer_->setTitle(title);
    const double pageW = writer_->width();
    const double pageH = writer_->height();

    QFont small = fonts_.regular;
    small.setFamilies(fonts_.families());
    small.setPointSizeF(style_.footerPt);
    withoutLigatures(small);
    // Measured against the writer, so heights and widths come out in the device units used for
    // painting.
    const QFontMetricsF metrics(small, writer_.get());
    const double smallLine = metrics.height();
    // Reserved on page one too, though no header is drawn there, because the slices must share one
    // height.
    const double headerSpace = header_.isEmpty() ? 0 : smallLine + pt(10);
    const double footerSpace = smallLine + pt(6);

    const QRectF content(pt(margins_.left()), pt(margins_.top()) + headerSpace,
                         pageW - pt(margins_.left() + margins_.right()),
                         pageH - pt(margins_.top() + margins_.bottom()) - headerSpace - footerSpace);
    if (content.width() <= 0 || content.height() <= 0) throw std::runtime_error("PDF sayfa alanı geçersiz");
    // The page size drives the layout, so it must be set before the page count is asked for.
    doc_.setPageSize(content.size());
    const int pages = doc_.pageCount();

    QPainter painter;
    if (!painter.begin(writer_.get())) throw std::runtime_error("PDF yazılamadı");
    for (int i = 0; i < pages; ++i) {
        // The writer begins on its first page, so a new one is needed only from the second on.
        if (i > 0 && !writer_->newPage()) throw std::runtime_error("PDF sayfası eklenemedi");
        painter.setFont(small);
        painter.setPen(kPdfGrey);
        if (i > 0 && !header_.isEmpty()) {
            painter.drawText(QRectF(content.left(), pt(margins_.top()), content.width(), smallLine),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(header_, Qt::ElideRight, content.width()));
        }
        if (pages > 1 || style_.footerOnSinglePage) {
            const QRectF footer(content.left(), content.bottom() + pt(6), content.width(), smallLine);
            const QString number = QStringLiteral("%1 / %2").arg(i + 1).arg(pages);
            painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, number);
            if (!footerLeft_.isEmpty()) {
                // What the page number leaves free, less a 12 pt gap, so that the two texts in the
                // same rectangle do not meet.
                const double room = footer.width() - metrics.horizontalAdvance(number) - pt(12);
                painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 metrics.elidedText(footerLeft_, Qt::ElideRight, room));
            }
        }
        // The shift and clip below hold for the document text alone; restore puts back page
        // coordinates for the next header and footer.
        painter.save();
        painter.translate(content.left(), content.top() - i * content.height());
        const QRectF slice(0, i * content.height(), content.width(), content.height());
        // Set after the shift, so it is in document coordinates; it keeps the neighbouring slices
        // out of the margins.
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = slice;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc_.documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    // The painter must end before the writer it paints on is destroyed below.
    if (!painter.end()) throw std::runtime_error("PDF yazılamadı");
    writer_.reset();  // flushes the file into the buffer
    return buffer_.data();
}

}  // namespace davo
