/*
 * Builds the screen of a tool, a sub-entry or a search entry through its own builder, with the
 * placeholder page as the common fallback.
 */
#include "kb/ui/tool_screens.h"

#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// An entry without a builder and a builder that returns null both end at the placeholder, under
// the entry's own title, so callers need not tell the two apart.
QWidget* orPlaceholder(const ScreenBuilder& builder, const QString& title) {
    if (builder)
        if (QWidget* screen = builder()) return screen;
    return aracHazirDegilScreen(title);
}

}  // namespace

QWidget* aracEkrani(const AracTanimi& tool) {
    return orPlaceholder(tool.ekran, tool.baslik);
}

QWidget* aracMaddeEkrani(const AracMaddesi& entry) {
    return orPlaceholder(entry.builder, entry.title);
}

QWidget* toolSearchScreen(const ToolSearchEntry& entry) {
    return orPlaceholder(entry.opener, entry.title);
}

QWidget* aracHazirDegilScreen(const QString& title) {
    return messagePage(title, QStringLiteral("construction"),
                       QStringLiteral("Bu araç henüz kullanıma hazır değil. Programın sonraki bir sürümüyle "
                                      "gelecek; o zamana dek burada bir işlem yapılamaz."),
                       QStringLiteral("arac-hazir-degil"));
}

}  // namespace davo
