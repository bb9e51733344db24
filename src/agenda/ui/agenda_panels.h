#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/nav_history.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// Agenda panels (duty pharmacies, chambers) of the agenda module, not built yet.
class HomeDutyPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeDutyPanel(QWidget* parent = nullptr);
};
class HomeChamberPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeChamberPanel(QWidget* parent = nullptr);
};

}  // namespace davo
