#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "kb/arac_tanimi.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// The side menu of the shell. Until the knowledge-base screens land it offers the home row, the
// published root menus and the registered tools, and says that the full menu is still to come.
class YanMenu : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const MenuNode& root, const std::optional<MenuNode>& child)> goToMenu;
        std::function<void(const AracTanimi& tool)> goToTool;
        std::function<void(const AracTanimi& tool, const AracMaddesi& sub)> goToToolSub;
        std::function<void()> goHome;
    };

    explicit YanMenu(Actions actions, QWidget* parent = nullptr);

    // The shell's current place: the menu id after "menu:", the tool (and sub-screen) after "arac:".
    void setSelection(const std::optional<QString>& menuId, const std::optional<QString>& tool);
    std::optional<QString> selectedMenuId() const { return menuId_; }
    std::optional<QString> selectedTool() const { return tool_; }
    // Reads the roots and tools again.
    void reload();

private:
    Actions actions_;
    std::optional<QString> menuId_;
    std::optional<QString> tool_;
    QWidget* rows_ = nullptr;
    QVBoxLayout* outer_;
};

}  // namespace davo
