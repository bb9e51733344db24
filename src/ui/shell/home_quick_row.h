#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/nav_history.h"
#include "kb/menu_node.h"
#include "kb/quick_entries.h"

class QVBoxLayout;

namespace davo {

// Opens a quick entry: a menu through `openNode`, a content item on the navigator of `context`.
void openQuickEntry(QWidget* context, const QuickEntry& entry,
                    const std::function<void(const MenuNode&)>& openNode);

// Favourites and recent places: no space while none of them resolves. The quick-access card
// comes with the knowledge-base screens; until then the row says so.
class HomeQuickRow : public QWidget {
    Q_OBJECT
public:
    explicit HomeQuickRow(std::function<void(const MenuNode&)> openNode, QWidget* parent = nullptr);
};

}  // namespace davo
