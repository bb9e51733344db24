#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/nav_history.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// The court cases panel of the agenda module, not built yet; the duty and chamber panels are in
// home_agenda_panels.h.
class HomeCasesPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeCasesPanel(QWidget* parent = nullptr);
};

}  // namespace davo
