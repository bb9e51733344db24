#include "kb/ui/tool_screens.h"

#include "ui/kit/screen_page.h"

namespace davo {

namespace {

QWidget* orPlaceholder(const ScreenBuilder& builder, const QString& title) {
    if (builder)
        if (QWidget* screen = builder()) return screen;
    return aracHazirDegilScreen(title);
}

}  // namespace

void installToolScreens() {
    // Each area that brings tool screens adds its registration call here, for example
    // registerCalculatorTools() from calculators/ui. Registering again replaces, so the shell
    // may call this each time it is built.
}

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
