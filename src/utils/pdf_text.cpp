#include "utils/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace davo {

namespace {
void quiet(const std::string&, void*) {}
}  // namespace

QStringList extractPdfPages(const QByteArray& bytes) {
    // Poppler talks about damaged files on stderr; the caller gets the message instead.
    poppler::set_debug_error_function(&quiet, nullptr);
    try {
        std::unique_ptr<poppler::document> doc(
            poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
        if (!doc) throw std::runtime_error("belge açılamadı");
        if (doc->is_locked()) throw std::runtime_error("belge parolalı");
        QStringList pages;
        const int count = doc->pages();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<poppler::page> page(doc->create_page(i));
            if (!page) throw std::runtime_error("sayfa açılamadı: " + std::to_string(i + 1));
            const poppler::byte_array utf8 =
                page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
            pages << QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        }
        return pages;
    } catch (const PdfTextException&) {
        throw;
    } catch (const std::exception& e) {
        throw PdfTextException(QStringLiteral("PDF okunamadı: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace davo
