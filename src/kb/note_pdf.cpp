#include "kb/note_pdf.h"

#include "kb/dilekce_template.h"
#include "kb/document_store.h"
#include "kb/menu_repository.h"
#include "utils/pdf_export.h"

namespace davo {

namespace {
constexpr qsizetype kMaxNameLength = 100;
}

bool isDilekceItem(const ContentItem& item) {
    try {
        QStringList titles;
        for (const MenuNode& n : menuAncestors(item.menuNodeId, MenuRepository::byId())) titles << n.title;
        return isDilekceTemplate(titles, item.title);
    } catch (...) {
        return false;
    }
}

QCoro::Task<QByteArray> notePdfBytes(ContentItem item, QString text) {
    if (isDilekceItem(item)) {
        QCoro::Task<QByteArray> building = buildDilekcePdfFromAssets(std::move(text), item.title);
        co_return co_await std::move(building);
    }
    QCoro::Task<QByteArray> building = buildNotePdf(std::move(text), item.title);
    co_return co_await std::move(building);
}

QString notePdfFileName(const QString& title) {
    QString name = title;
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    name = safeFileName(name);
    if (name.size() > kMaxNameLength) {
        name.truncate(kMaxNameLength);
        // Never leave half of a character, nor the trailing dot or blank that the system drops.
        if (name.back().isHighSurrogate()) name.chop(1);
        name = safeFileName(name);
    }
    return name + QStringLiteral(".pdf");
}

}  // namespace davo
