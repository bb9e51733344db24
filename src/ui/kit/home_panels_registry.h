#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace davo {

// Panels of the home screen below the menu grid, brought by the areas. Each area registers its
// panels with an order; the home screen stacks them top to bottom without knowing the areas.
struct HomePanel {
    QString key;
    int order = 0;
    std::function<QWidget*(QWidget* parent)> build;
    int spacingAfter = 0;
    // The panel takes every colour from the palette and the theme's roles when it paints, so a
    // theme switch needs no new build (a panel that bakes colours in is built again).
    bool followsTheme = false;
};

class HomePanels {
public:
    static void add(HomePanel panel);
    // Every panel in its order (registration order among equals).
    static QList<HomePanel> all();
    static void clear();
};

}  // namespace davo
