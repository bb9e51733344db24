#pragma once

#include <QBuffer>
#include <QColor>
#include <QMarginsF>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "utils/pdf_fonts.h"

namespace davo {

inline const QColor kPdfGrey{0x61, 0x61, 0x61};

// How the pages of a flow look beyond their margins.
struct PdfPageStyle {
    bool landscape = false;
    double footerPt = 8;             // size of the "n / N" footer
    bool footerOnSinglePage = true;  // false: a one-page document has no footer
};

// One flowing A4 document: blocks go into a text document, which is cut into pages of the
// content area; each page gets the running header (from page 2 on, when given) and the footer
// "n / N" in grey, with a line of text at its left end when one is set. All lengths here are in points.
class PdfFlow {
public:
    PdfFlow(const DilekceFonts& fonts, const QMarginsF& marginsPt, const QString& runningHeader,
            const PdfPageStyle& style = {});

    QTextCharFormat text(double sizePt, bool bold = false, const QColor& color = Qt::black,
                         bool italic = false) const;
    QTextBlockFormat block(double spaceAfterPt = 0, Qt::Alignment align = Qt::AlignLeft, double lineGapPt = 0,
                           double indentPt = 0, double spaceBeforePt = 0) const;
    // A paragraph; "\n" inside `text` breaks the line without starting a new paragraph.
    void paragraph(const QString& text, const QTextCharFormat& chars, const QTextBlockFormat& block);
    QTextCursor& cursor() { return cursor_; }
    // A line at the left end of every footer, beside "n / N"; shortened when it does not fit.
    void setFooterLeft(const QString& text) { footerLeft_ = text; }
    // Width of the content area in points.
    double contentWidthPt() const;
    // Device units of `points`, for drawing on the page.
    double pt(double points) const { return points * unitsPerPoint_; }
    // The same length for text formats (margins, line gaps, borders, padding): the document
    // layout reads those as pixels at 96 dpi and scales them to the device itself.
    static double len(double points) { return points * 96.0 / 72.0; }

    // Lays out the pages and gives the bytes of the PDF file.
    QByteArray finish(const QString& title);

private:
    const DilekceFonts fonts_;
    QMarginsF margins_;
    QString header_;
    QString footerLeft_;
    PdfPageStyle style_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    double unitsPerPoint_;
    QTextDocument doc_;
    QTextCursor cursor_;
    bool first_ = true;
};

}  // namespace davo
