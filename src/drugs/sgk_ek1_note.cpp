/*
 * Scans the items in the order given and returns the first whose title opens with the code.
 */
#include "drugs/sgk_ek1_note.h"

#include "kb/content_repository.h"

namespace davo {

std::optional<ContentItem> findSgkEk1Note(const QString& code, const QList<ContentItem>& items) {
    if (code.isEmpty()) return std::nullopt;
    // With the separator included, code "A1" does not match "A10 - text".
    const QString prefix = code + QStringLiteral(" - ");
    for (const ContentItem& item : items)
        if (item.title.startsWith(prefix)) return item;
    return std::nullopt;
}

std::optional<ContentItem> findSgkEk1Note(const QString& code) {
    return findSgkEk1Note(code, ContentRepository::boxItems());
}

}  // namespace davo
