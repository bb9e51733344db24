#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"
#include "kb/quick_entries.h"
#include "kb/ui/quick_access.h"

class QVBoxLayout;

namespace davo {

// Favourites and recent places: the quick-access card, and no space while none of them resolves.
class HomeQuickRow : public QWidget {
    Q_OBJECT
public:
    explicit HomeQuickRow(std::function<void(const MenuNode&)> openNode, QWidget* parent = nullptr);
};

}  // namespace davo
