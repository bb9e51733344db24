#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

namespace davo {

// Draws every page of a PDF as a picture at `dpi`, in page order, handing each to `page` (which
// may stop the walk by answering false). Throws PdfTextException ("PDF okunamadı: …") when the
// document or a page cannot be read. Printing goes through these pictures, so what prints is
// exactly the PDF the program made.
void renderPdfPages(const QByteArray& bytes, int dpi, const std::function<bool(const QImage& page)>& page);

// The number of pages; throws like renderPdfPages.
int pdfPageCount(const QByteArray& bytes);

}  // namespace davo
