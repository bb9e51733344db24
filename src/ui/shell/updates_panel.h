#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/nav_history.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// "Son Güncellemeler": every release note.
class UpdatesPanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdatesPanel(QWidget* parent = nullptr);
};

}  // namespace davo
