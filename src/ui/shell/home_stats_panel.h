#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/nav_history.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// Notices, the life-day banner, the counts of the knowledge base and the agenda panels.
class HomeStatsPanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeStatsPanel(QWidget* parent = nullptr);
};

}  // namespace davo
