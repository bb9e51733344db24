#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "kb/menu_node.h"

namespace davo {

// How a menu is drawn: a Material icon by name and a colour, when the title suggests one.
struct MenuVisual {
    QString ikon;
    std::optional<QColor> renk;
};

// The icon and default colour of a menu from keywords of its title, in table order; titles that
// match no keyword get a fallback that is derived from the title and so stays the same on every run.
MenuVisual visualForMenuTitle(const QString& title);
// The node's own "RRGGBB" colour, else the colour its title suggests (may be none).
std::optional<QColor> colorForNode(const MenuNode& node);
// Six hexadecimal digits "RRGGBB" to an opaque colour; none for any other text.
std::optional<QColor> hexToColor(const std::optional<QString>& hex);
// The stronger colour of bands, dots and highlights drawn from a colour.
QColor vividStripe(const QColor& color);

// HSL with components in 0..1 (hue in degrees), as the visuals compute it.
struct Hsl {
    double h = 0, s = 0, l = 0, a = 1;
};
Hsl toHsl(const QColor& color);
QColor fromHsl(const Hsl& hsl);

}  // namespace davo
