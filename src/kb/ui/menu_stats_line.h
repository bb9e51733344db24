#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <optional>

#include "kb/menu_fill.h"

namespace davo {

// The statistics line of a menu for content editors: sub-menus, items and, when asked, the empty
// menus below in bold red. Shown only where MenuFill::adminStats gives statistics.
class MenuStatsLine : public QLabel {
    Q_OBJECT
public:
    MenuStatsLine(const MenuStats& stats, double pointSize, std::optional<QColor> color, bool showEmpty,
                  std::optional<int> maxLines, QWidget* parent = nullptr);
};

// The legend of the red empty-menu marker (key "empty-menu-legend").
class EmptyMenuLegend : public QWidget {
    Q_OBJECT
public:
    explicit EmptyMenuLegend(QWidget* parent = nullptr);
};

}  // namespace davo
