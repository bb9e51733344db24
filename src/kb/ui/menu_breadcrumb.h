#pragma once

#include <QFrame>
#include <functional>
#include <optional>

#include "kb/menu_node.h"

class QScrollArea;

namespace davo {

// The path of a menu screen: "Ana sayfa", then the chain from the top menu down to the node.
// The row scrolls sideways and starts at its end, so the current node stays in view; the current
// node is not a button.
class MenuBreadcrumb : public QFrame {
    Q_OBJECT
public:
    MenuBreadcrumb(const std::optional<QString>& nodeId, std::function<void(const MenuNode&)> onNode,
                   std::function<void()> onHome, QWidget* parent = nullptr);
    // Empty when the node has no chain (no node, or a node that is gone).
    bool isEmpty() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scrollToEnd();
    QScrollArea* scroll_ = nullptr;
    bool empty_ = true;
};

}  // namespace davo
