#include "kb/note_pdf.h"

#include "core/document_store.h"

namespace davo {

namespace {
constexpr qsizetype kMaxNameLength = 100;
}

QString titleFileName(const QString& title, const QString& extension) {
    QString name = title;
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    name = safeFileName(name);
    if (name.size() > kMaxNameLength) {
        name.truncate(kMaxNameLength);
        // Never leave half of a character, nor the trailing dot or blank that the system drops.
        if (name.back().isHighSurrogate()) name.chop(1);
        name = safeFileName(name);
    }
    return name + extension;
}

QString notePdfFileName(const QString& title) {
    return titleFileName(title, QStringLiteral(".pdf"));
}

}  // namespace davo
