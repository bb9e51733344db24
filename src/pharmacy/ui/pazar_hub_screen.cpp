/*
 * Lists the market tools as tiles and opens the one tapped. A single fixed list describes the
 * entries; the tiles and the list handed to the tool registry are both taken from it, filtered by
 * the same permission check. Tiles are rebuilt from scratch on every show and theme change, so
 * neither permissions nor colours are kept between builds. A tap counts the visit first and then
 * pushes the screen on the navigator.
 */
#include "pharmacy/ui/pazar_hub_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/usage_service.h"
#include "accounts/user_access.h"
#include "catalogue/tool_keys.h"
#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/market_tiles.h"
#include "pharmacy/ui/pazaryeri_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// The purchase tools are handed in by their own registration under their tool-search titles.
ScreenBuilder registeredTool(const QString& title) {
    // The title is looked up when the entry is opened, not when the list is built, so the tool may
    // be registered after the list was first used. A title with no builder yields null.
    return [title]() -> QWidget* {
        const ScreenBuilder build = ToolScreens::titleScreen(title);
        return build ? build() : nullptr;
    };
}

// Asked afresh on each call, because both the module switches and the login can change while the
// hub exists.
bool personalAllowed() {
    return UserAccess::instance().isEnabledFor(AppFeature::personal,
                                               AuthController::instance().isDeviceOwner());
}

// The entry's icon in the primary colour on a circle of the same colour at 14 %.
QLabel* entryIcon(const QString& icon, QWidget* parent) {
    const QColor primary = currentTheme().scheme.primary;
    QColor tint = primary;
    tint.setAlphaF(0.14);
    auto* label = new QLabel(parent);
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    // A radius of 20 is half of the 40 pixel side, which turns the square label into a circle.
    label->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(tint.name(QColor::HexArgb)));
    label->setPixmap(MaterialIcons::pixmap(icon, primary, 22, label->devicePixelRatioF()));
    return label;
}

}  // namespace

// Built on the first call and shared from then on, so references to its elements stay valid. The
// position in this list becomes the number in the tile's key, so reordering entries changes those
// keys.
const QList<PazarEntry>& PazarHubScreen::allEntries() {
    static const QList<PazarEntry> entries{
        {QStringLiteral("Pazaryeri"), QStringLiteral("İlaç dışı ürünlerde firma tekliflerini karşılaştırın"),
         QStringLiteral("storefront"), [] { return new PazaryeriScreen; }, false},
        {QString(tool_titles::kNetCost),
         QStringLiteral("Mal fazlası, iskonto ve vadeyi tek birim maliyete indirin"),
         QStringLiteral("calculate"), registeredTool(QString(tool_titles::kNetCost)), false},
        {QString(tool_titles::kCheapestPurchases),
         QStringLiteral("Kendi alışlarınızda ürün başına en iyi depo ve koşul"),
         QStringLiteral("price_check"), registeredTool(QString(tool_titles::kCheapestPurchases)), true},
    };
    return entries;
}

// rebuild() applies the same condition on its own; a new visibility rule has to go into both
// places.
QList<PazarEntry> PazarHubScreen::visibleEntries() {
    const bool personal = personalAllowed();
    QList<PazarEntry> out;
    for (const PazarEntry& e : allEntries())
        if (!e.needsPersonal || personal) out.append(e);
    return out;
}

QList<AracMaddesi> PazarHubScreen::maddeler() {
    QList<AracMaddesi> out;
    for (const PazarEntry& e : visibleEntries()) out.append({e.title, e.builder});
    return out;
}

PazarHubScreen::PazarHubScreen(QWidget* parent) : ScreenPage(QString(tool_keys::kMarket), parent) {
    setObjectName("pazar-hub-screen");
    column()->setSpacing(8);
    rebuild();
    whenThemeChanges(this, [this] { rebuild(); });
}

void PazarHubScreen::showEvent(QShowEvent* event) {
    // Coming back after a login or a change of the module switches.
    rebuild();
    ScreenPage::showEvent(event);
}

void PazarHubScreen::rebuild() {
    // Removes the old tiles together with the trailing stretch, which is why the stretch is added
    // again at the end.
    clearLayout(column());
    const bool personal = personalAllowed();
    // Runs over all entries, not just the visible ones, so a hidden entry does not shift the keys
    // of the others: the net cost tile is "pazar-entry-1" for every user.
    for (qsizetype i = 0; i < allEntries().size(); ++i) {
        const PazarEntry& entry = allEntries()[i];
        if (entry.needsPersonal && !personal) continue;
        QHBoxLayout* row = nullptr;
        TapCard* card = newMarketTile(body(), QStringLiteral("pazar-entry-%1").arg(i), entry.title, &row);
        row->addWidget(entryIcon(entry.icon, card));
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* title = new QLabel(entry.title, card);
        title->setObjectName("pazar-entry-title");
        title->setWordWrap(true);
        setRelativeFont(title, FontStyle(1.05, QFont::Bold));
        text->addWidget(title);
        auto* subtitle = bodyText(entry.subtitle, card);
        subtitle->setObjectName("pazar-entry-subtitle");
        setRole(subtitle, "muted");
        text->addWidget(subtitle);
        row->addLayout(text, 1);
        // Comes after the icon and texts are in place, because it ends the row and makes the
        // children present at that point pass the mouse through.
        finishMarketTile(card, row);
        const PazarEntry copy = entry;
        connect(card, &TapCard::clicked, this, [this, copy] { openEntry(copy); });
        column()->addWidget(card);
    }
    column()->addStretch(1);
}

void PazarHubScreen::openEntry(const PazarEntry& entry) {
    try {
        UsageService::instance().recordModule(QStringLiteral("arac:pazar/") + entry.title);
    } catch (...) {
        // Counting a visit never stands in the way of opening the tool.
    }
    Navigator* nav = Navigator::of(this);
    // The builder is called only when there is a navigator to take the screen, so no widget is
    // created without a place to go.
    if (nav && entry.builder) nav->push(entry.builder());
}

}  // namespace davo
