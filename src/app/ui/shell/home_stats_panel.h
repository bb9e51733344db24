#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// Notices, the life-day banner, the counts of the knowledge base and the agenda panels.
class HomeStatsPanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeStatsPanel(QWidget* parent = nullptr);
};

}  // namespace davo
