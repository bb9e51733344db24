/*
 * Opens PDF bytes with Poppler to count the pages or to draw them one at a time as QImages. Both
 * go through load, which turns an unopened or locked document into a PdfTextException.
 */
#include "utils/pdf_pages.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <memory>

#include "utils/pdf_text.h"

namespace davo {

namespace {

// Replaces Poppler's default handler, which prints its complaints to stderr.
void quiet(const std::string&, void*) {}

std::unique_ptr<poppler::document> load(const QByteArray& bytes) {
    poppler::set_debug_error_function(&quiet, nullptr);
    // Poppler reads from these bytes without copying them, so they must outlive the document; both
    // callers hold them that long.
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!doc) throw PdfTextException(QStringLiteral("PDF okunamadı: belge açılamadı"));
    if (doc->is_locked()) throw PdfTextException(QStringLiteral("PDF okunamadı: belge parolalı"));
    return doc;
}

}  // namespace

int pdfPageCount(const QByteArray& bytes) {
    return load(bytes)->pages();
}

void renderPdfPages(const QByteArray& bytes, int dpi, const std::function<bool(const QImage& page)>& page) {
    const std::unique_ptr<poppler::document> doc = load(bytes);
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    // The same pixel layout as Format_ARGB32 below, so the buffer can be wrapped without
    // conversion.
    renderer.set_image_format(poppler::image::format_argb32);
    const int count = doc->pages();
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<poppler::page> p(doc->create_page(i));
        if (!p) throw PdfTextException(QStringLiteral("PDF okunamadı: sayfa açılamadı: %1").arg(i + 1));
        // Pixel size follows from dpi: an A4 page, 8.27 inches wide, is about 2480 pixels across
        // at 300.
        poppler::image image = renderer.render_page(p.get(), dpi, dpi);
        if (!image.is_valid())
            throw PdfTextException(QStringLiteral("PDF okunamadı: sayfa çizilemedi: %1").arg(i + 1));
        const QImage view(reinterpret_cast<const uchar*>(image.const_data()), image.width(), image.height(),
                          image.bytes_per_row(), QImage::Format_ARGB32);
        // The picture is copied before poppler's buffer goes away with `image`.
        if (!page(view.copy())) return;
    }
}

}  // namespace davo
