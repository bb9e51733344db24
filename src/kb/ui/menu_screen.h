#pragma once

#include <QFuture>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// The knowledge base's menu browser. Its home form (no node) is the first screen of the shell:
// the home panels under the root menus. A node's own screen comes with the knowledge-base
// screens; until then it names the node and says so.
class MenuScreen : public QWidget {
    Q_OBJECT
public:
    explicit MenuScreen(std::optional<MenuNode> node = std::nullopt, QWidget* parent = nullptr);
    bool isHome() const { return !node_; }

private:
    void reload();
    std::optional<MenuNode> node_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};

// The root menus on the home screen. The full grid of menus and tools comes with the
// knowledge-base screens; until then the roots are listed as plain buttons.
class HomeMenuGrid : public QWidget {
    Q_OBJECT
public:
    explicit HomeMenuGrid(QWidget* parent = nullptr);
};

// Records the visit and pushes the node's screen on the navigator of `context` under
// "menu:" and the node id; the future ends when that screen is closed.
QFuture<QVariant> openMenuNode(QWidget* context, const MenuNode& node);

}  // namespace davo
