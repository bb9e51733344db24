#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// "Son Güncellemeler": every release note.
class UpdatesPanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdatesPanel(QWidget* parent = nullptr);
};

}  // namespace davo
